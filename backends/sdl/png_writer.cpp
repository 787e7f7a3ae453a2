#include "backends/sdl/png_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace septet {

namespace {

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16), (unsigned char)(v >> 8), (unsigned char)v};
    out.insert(out.end(), b, b + 4);
}

// One chunk: length, type, data and the CRC of type and data.
void Chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t size) {
    Put32(out, (uint32_t)size);
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, out.data() + start, (uInt)(out.size() - start));
    Put32(out, (uint32_t)crc);
}

}  // namespace

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "cannot write '" + path + "': " + why;
        return false;
    };
    const int w = surface->w, h = surface->h;
    const size_t rowBytes = (size_t)w * 4 + 1;
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return fail("cannot start the compressor");
    // Rows are deflated one at a time as they are made: no copy of the whole picture is kept.
    std::vector<unsigned char> compressed(std::max<size_t>(4096, rowBytes * (size_t)h / 16));
    z.next_out = compressed.data();
    z.avail_out = (uInt)compressed.size();
    auto deflateSome = [&](int flush) {
        while (true) {
            int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return false;
            if (flush == Z_FINISH && rc == Z_STREAM_END) return true;
            if (z.avail_out > 0 && (flush != Z_FINISH) && z.avail_in == 0) return true;
            size_t used = compressed.size() - z.avail_out;
            compressed.resize(compressed.size() * 2);
            z.next_out = compressed.data() + used;
            z.avail_out = (uInt)(compressed.size() - used);
        }
    };
    // Each row in RGBA order, led by its filter byte: 2, "up", the difference to the row above.
    std::vector<unsigned char> previous((size_t)w * 4, 0), current((size_t)w * 4), line(rowBytes);
    if (SDL_LockSurface(surface) != 0) {
        deflateEnd(&z);
        return fail(SDL_GetError());
    }
    const bool argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        const Uint32* in = (const Uint32*)((const Uint8*)surface->pixels + (size_t)y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            Uint8 r, g, b, a;
            if (argb) {
                r = (Uint8)(in[x] >> 16);
                g = (Uint8)(in[x] >> 8);
                b = (Uint8)in[x];
                a = (Uint8)(in[x] >> 24);
            } else {
                SDL_GetRGBA(in[x], surface->format, &r, &g, &b, &a);
            }
            unsigned char* p = &current[(size_t)x * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
        line[0] = 2;
        for (size_t i = 0; i < current.size(); ++i) line[1 + i] = (unsigned char)(current[i] - previous[i]);
        previous.swap(current);
        z.next_in = line.data();
        z.avail_in = (uInt)line.size();
        ok = deflateSome(Z_NO_FLUSH);
    }
    SDL_UnlockSurface(surface);
    ok = ok && deflateSome(Z_FINISH);
    size_t compressedSize = z.total_out;
    deflateEnd(&z);
    if (!ok) return fail("the compressor failed");

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(header, (uint32_t)w);
    Put32(header, (uint32_t)h);
    const unsigned char rest[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    header.insert(header.end(), rest, rest + 5);
    Chunk(file, "IHDR", header.data(), header.size());
    Chunk(file, "IDAT", compressed.data(), compressedSize);
    Chunk(file, "IEND", nullptr, 0);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail(std::strerror(errno));
    bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    int savedErrno = errno;
    written = std::fclose(f) == 0 && written;
    if (!written) return fail(std::strerror(savedErrno ? savedErrno : errno));
    return true;
}

}  // namespace septet

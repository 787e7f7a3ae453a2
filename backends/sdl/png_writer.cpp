#include "backends/sdl/png_writer.h"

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
    // Rows in RGBA order, each led by its filter byte: 2, "up", the difference to the row above.
    std::vector<unsigned char> rows(rowBytes * (size_t)h);
    std::vector<unsigned char> previous((size_t)w * 4, 0), current((size_t)w * 4);
    if (SDL_LockSurface(surface) != 0) return fail(SDL_GetError());
    for (int y = 0; y < h; ++y) {
        const Uint32* in = (const Uint32*)((const Uint8*)surface->pixels + (size_t)y * surface->pitch);
        const bool argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888;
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
        unsigned char* row = &rows[(size_t)y * rowBytes];
        row[0] = 2;
        for (size_t i = 0; i < current.size(); ++i) row[1 + i] = (unsigned char)(current[i] - previous[i]);
        previous.swap(current);
    }
    SDL_UnlockSurface(surface);

    std::vector<unsigned char> compressed(compressBound((uLong)rows.size()));
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return fail("cannot start the compressor");
    z.next_in = rows.data();
    z.avail_in = (uInt)rows.size();
    z.next_out = compressed.data();
    z.avail_out = (uInt)compressed.size();
    int rc = deflate(&z, Z_FINISH);
    size_t compressedSize = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return fail("the compressor failed");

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
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    int savedErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return fail(std::strerror(savedErrno ? savedErrno : errno));
    return true;
}

}  // namespace septet

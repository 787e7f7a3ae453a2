#include "backends/sdl/png_writer.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "backends/sdl/data_paths.h"
#include "backends/sdl/side_by_side.h"

namespace septet {

namespace {

// Rows a strip has at least: each strip starts a fresh dictionary and ends with a flush marker, so
// strips much smaller than this compress worse for no gain in time.
constexpr int kStripRows = 128;
constexpr int kMostStrips = 8;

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

// The four bytes of two pixels subtracted byte by byte, no borrow crossing from one into the next.
inline uint32_t ByteDifference(uint32_t a, uint32_t b) {
    constexpr uint32_t kHigh = 0x80808080u;
    return ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
}

// A strip's rows deflated as a raw stream that the next strip's continues: flushed to a byte boundary
// and not final, except in the last strip.
struct Strip {
    int first = 0, end = 0;  // rows
    bool last = false;
    std::vector<unsigned char> deflated;
    uLong adler = 1;  // of the strip's filtered bytes
    bool ok = false;
};

class Encoder {
public:
    explicit Encoder(SDL_Surface* surface)
        : surface_(surface), width_(surface->w), rowBytes_((size_t)surface->w * 4 + 1),
          fast_(surface->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_BYTEORDER == SDL_LIL_ENDIAN) {}

    void Deflate(Strip& strip) const {
        z_stream z{};
        if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        strip.deflated.resize(std::max<size_t>(4096, rowBytes_ * (size_t)(strip.end - strip.first) / 16));
        z.next_out = strip.deflated.data();
        z.avail_out = (uInt)strip.deflated.size();
        auto deflateSome = [&](int flush) {
            while (true) {
                int rc = deflate(&z, flush);
                if (rc == Z_STREAM_ERROR) return false;
                if (flush == Z_FINISH && rc == Z_STREAM_END) return true;
                if (z.avail_out > 0 && flush != Z_FINISH && z.avail_in == 0) return true;
                size_t used = strip.deflated.size() - z.avail_out;
                strip.deflated.resize(strip.deflated.size() * 2);
                z.next_out = strip.deflated.data() + used;
                z.avail_out = (uInt)(strip.deflated.size() - used);
            }
        };
        std::vector<unsigned char> line(rowBytes_);
        bool ok = true;
        for (int y = strip.first; y < strip.end && ok; ++y) {
            Filter(y, line.data());
            strip.adler = adler32(strip.adler, line.data(), (uInt)line.size());
            z.next_in = line.data();
            z.avail_in = (uInt)line.size();
            ok = deflateSome(Z_NO_FLUSH);
        }
        ok = ok && deflateSome(strip.last ? Z_FINISH : Z_SYNC_FLUSH);
        strip.deflated.resize(strip.deflated.size() - z.avail_out);
        deflateEnd(&z);
        strip.ok = ok;
    }

private:
    const Uint32* Row(int y) const { return (const Uint32*)((const Uint8*)surface_->pixels + (size_t)y * surface_->pitch); }

    // Row y in RGBA order, led by its filter byte: 2, "up", the difference to the row above (the
    // first row's is to a row of zeros).
    void Filter(int y, unsigned char* line) const {
        line[0] = 2;
        const Uint32* in = Row(y);
        const Uint32* above = y > 0 ? Row(y - 1) : nullptr;
        if (fast_) {
            // The difference of the pixels as they lie (blue, green, red, alpha in memory), its red and
            // blue bytes then swapped: the byte-wise difference commutes with moving bytes. Four
            // pixels at a time in vector registers where the compiler has them.
            typedef uint8_t Bytes __attribute__((vector_size(16)));
            typedef uint32_t Words __attribute__((vector_size(16)));
            int x = 0;
            for (; x + 4 <= width_; x += 4) {
                Bytes c, p = {};
                std::memcpy(&c, in + x, 16);
                if (above) std::memcpy(&p, above + x, 16);
                Words d = (Words)(c - p);
                d = (d & 0xFF00FF00u) | ((d >> 16) & 0xFFu) | ((d & 0xFFu) << 16);
                std::memcpy(line + 1 + (size_t)x * 4, &d, 16);
            }
            for (; x < width_; ++x) {
                uint32_t d = above ? ByteDifference(in[x], above[x]) : in[x];
                d = (d & 0xFF00FF00u) | ((d >> 16) & 0xFFu) | ((d & 0xFFu) << 16);
                std::memcpy(line + 1 + (size_t)x * 4, &d, 4);
            }
            return;
        }
        for (int x = 0; x < width_; ++x) {
            Uint8 c[4], p[4] = {0, 0, 0, 0};
            SDL_GetRGBA(in[x], surface_->format, &c[0], &c[1], &c[2], &c[3]);
            if (above) SDL_GetRGBA(above[x], surface_->format, &p[0], &p[1], &p[2], &p[3]);
            for (int k = 0; k < 4; ++k) line[1 + (size_t)x * 4 + k] = (unsigned char)(c[k] - p[k]);
        }
    }

    SDL_Surface* surface_;
    int width_;
    size_t rowBytes_;
    bool fast_;
};

}  // namespace

struct PngStrips::Parts {
    explicit Parts(SDL_Surface* s) : surface(s), encoder(s) {}
    SDL_Surface* surface;
    Encoder encoder;
    std::vector<Strip> strips;
};

PngStrips::PngStrips(SDL_Surface* surface, const std::vector<int>& tops) : parts_(std::make_unique<Parts>(surface)) {
    for (size_t i = 0; i + 1 < tops.size(); ++i) {
        Strip strip;
        strip.first = tops[i];
        strip.end = tops[i + 1];
        strip.last = i + 2 == tops.size();
        parts_->strips.push_back(std::move(strip));
    }
}

PngStrips::~PngStrips() = default;

int PngStrips::count() const { return (int)parts_->strips.size(); }

void PngStrips::Deflate(int strip) { parts_->encoder.Deflate(parts_->strips[(size_t)strip]); }

bool PngStrips::Suits(SDL_Surface* surface, std::string& error) {
    const int w = surface->w, h = surface->h;
    if (w > 0 && h > 0 && surface->format->BytesPerPixel == 4) return true;
    error = "cannot make a PNG of a " + std::to_string(w) + " x " + std::to_string(h) + " picture in this format";
    return false;
}

bool PngStrips::Join(std::vector<unsigned char>& png, std::string& error) {
    const int w = parts_->surface->w, h = parts_->surface->h;
    // The zlib stream: its header, the strips one after another, the Adler-32 of all the bytes.
    const unsigned char zlibHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, fastest level
    uLong adler = 1;
    size_t idat = sizeof zlibHeader + 4;
    int rows = 0;
    for (const Strip& s : parts_->strips) {
        if (!s.ok || s.first != rows) {
            error = "the compressor failed";
            return false;
        }
        rows = s.end;
        size_t raw = (size_t)(s.end - s.first) * ((size_t)w * 4 + 1);
        adler = adler32_combine(adler, s.adler, (z_off_t)raw);
        idat += s.deflated.size();
    }
    if (rows != h || parts_->strips.empty()) {
        error = "the compressor failed";
        return false;
    }
    if (idat > 0x7FFFFFFFu) {
        error = "the picture is too large for one PNG chunk";
        return false;
    }

    png.clear();
    png.reserve(8 + 25 + 12 + idat + 12);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.insert(png.end(), signature, signature + 8);
    std::vector<unsigned char> header;
    Put32(header, (uint32_t)w);
    Put32(header, (uint32_t)h);
    const unsigned char rest[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    header.insert(header.end(), rest, rest + 5);
    Chunk(png, "IHDR", header.data(), header.size());

    Put32(png, (uint32_t)idat);
    const size_t typeAt = png.size();
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    png.insert(png.end(), zlibHeader, zlibHeader + 2);
    for (const Strip& s : parts_->strips) png.insert(png.end(), s.deflated.begin(), s.deflated.end());
    Put32(png, (uint32_t)adler);
    Put32(png, (uint32_t)crc32(0, png.data() + typeAt, (uInt)(png.size() - typeAt)));
    Chunk(png, "IEND", nullptr, 0);
    return true;
}

bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& png, std::string& error, int strips, int threads) {
    if (!PngStrips::Suits(surface, error)) return false;
    const int h = surface->h;
    if (strips <= 0) strips = std::clamp(h / kStripRows, 1, kMostStrips);
    strips = std::min(strips, h);
    if (threads <= 0) threads = ScreenshotThreads();
    std::vector<int> tops;
    for (int i = 0; i <= strips; ++i) tops.push_back((int)((long long)h * i / strips));
    if (SDL_LockSurface(surface) != 0) {
        error = SDL_GetError();
        return false;
    }
    PngStrips parts(surface, tops);
    RunSideBySide(strips, threads, [&](int i) { parts.Deflate(i); });
    SDL_UnlockSurface(surface);
    return parts.Join(png, error);
}

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    std::vector<unsigned char> png;
    std::string why;
    if (!EncodePng(surface, png, why)) {
        error = "cannot write '" + path + "': " + why;
        return false;
    }
    return WriteFileAtomically(path, png.data(), png.size(), error);
}

}  // namespace septet

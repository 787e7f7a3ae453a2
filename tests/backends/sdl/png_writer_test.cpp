// The PNG writer: the file decodes to the picture's pixels, alpha included, however the picture is
// cut into strips and whatever its pixel format; a file that cannot be written is named.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL_image.h>
#include <zlib.h>

#include "backends/sdl/png_writer.h"

namespace septet {
namespace {

uint32_t Big32(const unsigned char* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// The image data of a PNG inflated whole, which checks its Adler-32; empty when it does not inflate
// to exactly `expected` bytes or a chunk's CRC is wrong.
std::vector<unsigned char> Inflated(const std::vector<unsigned char>& png, size_t expected) {
    std::vector<unsigned char> idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = Big32(&png[at]);
        if (at + 12 + length > png.size()) return {};
        if (crc32(0, &png[at + 4], length + 4) != Big32(&png[at + 8 + length])) return {};
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &png[at + 8], &png[at + 8 + length]);
        at += 12 + length;
    }
    std::vector<unsigned char> raw(expected + 1);
    uLongf size = (uLongf)raw.size();
    if (uncompress(raw.data(), &size, idat.data(), (uLong)idat.size()) != Z_OK || size != expected) return {};
    raw.resize(size);
    return raw;
}

// Runs of one colour across many rows (long matches over the strips' seams) and rows of noise.
SDL_Surface* Picture(int w, int h, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!s) return nullptr;
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            bool flat = (y / 5) % 3 != 0;
            Uint8 r = flat ? 200 : (Uint8)(noise >> 24), g = flat ? 180 : (Uint8)(x * 7), b = (Uint8)(y * 11);
            Uint8 a = flat ? 255 : (Uint8)(255 - x);
            ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = SDL_MapRGBA(s->format, r, g, b, a);
        }
    return s;
}

long long DifferingPixels(SDL_Surface* picture, SDL_Surface* decoded) {
    long long differing = 0;
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            Uint8 p[4], d[4];
            SDL_GetRGBA(((Uint32*)((Uint8*)picture->pixels + y * picture->pitch))[x], picture->format, &p[0], &p[1], &p[2], &p[3]);
            SDL_GetRGBA(((Uint32*)((Uint8*)decoded->pixels + y * decoded->pitch))[x], decoded->format, &d[0], &d[1], &d[2], &d[3]);
            differing += std::memcmp(p, d, 4) != 0;
        }
    return differing;
}

TEST(PngWriter, EveryCutIntoStripsDecodesToThePicture) {
    struct Case {
        int w, h;
        Uint32 format;
        int strips, threads;  // 0: the writer's own choice
    } cases[] = {
        {37, 23, SDL_PIXELFORMAT_ARGB8888, 1, 1},
        {37, 23, SDL_PIXELFORMAT_ARGB8888, 3, 2},
        {37, 23, SDL_PIXELFORMAT_ARGB8888, 23, 4},  // a strip a row
        {37, 23, SDL_PIXELFORMAT_ARGB8888, 40, 4},  // more strips than rows
        {5, 1, SDL_PIXELFORMAT_ARGB8888, 4, 4},
        {300, 700, SDL_PIXELFORMAT_ARGB8888, 0, 0},
        {300, 700, SDL_PIXELFORMAT_ABGR8888, 0, 0},  // another byte order, converted pixel by pixel
        {64, 300, SDL_PIXELFORMAT_RGB888, 7, 3},      // no alpha: opaque
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", format " << SDL_GetPixelFormatName(c.format)
                                        << ", strips " << c.strips << ", threads " << c.threads);
        SDL_Surface* picture = Picture(c.w, c.h, c.format);
        ASSERT_TRUE(picture);
        std::vector<unsigned char> png;
        std::string error;
        ASSERT_TRUE(EncodePng(picture, png, error, c.strips, c.threads)) << error;
        EXPECT_FALSE(Inflated(png, (size_t)c.h * ((size_t)c.w * 4 + 1)).empty()) << "the stream or a CRC is broken";
        SDL_RWops* rw = SDL_RWFromConstMem(png.data(), (int)png.size());
        SDL_Surface* decoded = IMG_Load_RW(rw, 1);
        ASSERT_TRUE(decoded) << IMG_GetError();
        ASSERT_EQ(decoded->w, c.w);
        ASSERT_EQ(decoded->h, c.h);
        EXPECT_EQ(DifferingPixels(picture, decoded), 0);
        SDL_FreeSurface(decoded);
        SDL_FreeSurface(picture);
    }
}

TEST(PngWriter, WritesTheFileOrNamesIt) {
    SDL_Surface* picture = Picture(37, 23, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(picture);
    std::string file = ::testing::TempDir() + "/septet_png_writer_test.png";
    std::string error;
    ASSERT_TRUE(WritePng(picture, file, error)) << error;
    SDL_Surface* read = IMG_Load(file.c_str());
    ASSERT_TRUE(read) << IMG_GetError();
    EXPECT_EQ(DifferingPixels(picture, read), 0);
    SDL_FreeSurface(read);
    std::remove(file.c_str());

    EXPECT_FALSE(WritePng(picture, "/no/such/folder/x.png", error));
    EXPECT_NE(error.find("/no/such/folder/x.png"), std::string::npos) << error;
    SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace septet

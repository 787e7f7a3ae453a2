#include "backends/sdl/soft_raster.h"

#include <algorithm>
#include <cmath>

namespace septet {

namespace {

constexpr int kSubBits = 8;  // positions keep 1/256 of a pixel
constexpr int kSub = 1 << kSubBits;
// Positions further out than this are not drawn (they would overflow the edge arithmetic); nothing
// the program draws comes near.
constexpr float kFarthest = 1e6f;

// x / 255, rounded to nearest, for x in 0 .. 255 * 255.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t Blend(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return dst;
    if (a == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
    uint32_t keep = 255 - a;
    uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF, da = dst >> 24;
    uint32_t outR = Div255(r * a + dr * keep);
    uint32_t outG = Div255(g * a + dg * keep);
    uint32_t outB = Div255(b * a + db * keep);
    uint32_t outA = a + Div255(da * keep);
    return (outA << 24) | (outR << 16) | (outG << 8) | outB;
}

// Floor and ceiling of n / d for d > 0.
inline int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
inline int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

inline int Channel(float v) {
    int i = (int)(v + 0.5f);
    return i < 0 ? 0 : i > 255 ? 255 : i;
}

struct Edge {
    int64_t ax = 0, ay = 0, dx = 0, dy = 0;
    int64_t bias = 0;  // 1 where a pixel centre exactly on the edge belongs to the neighbour

    Edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) : ax(x0), ay(y0), dx(x1 - x0), dy(y1 - y0) {
        // Of two triangles sharing this edge, each sees it in the other direction: exactly one of them
        // keeps centres lying on it.
        bool keeps = dy > 0 || (dy == 0 && dx < 0);
        bias = keeps ? 0 : 1;
    }
    // Narrows [lo, hi] to the pixels of row `py` whose centres lie inside this edge.
    void Span(int py, int& lo, int& hi) const {
        int64_t yc = (int64_t)py * kSub + kSub / 2;
        // Inside: dx * (y - ay) - dy * (x - ax) >= bias, at x = px * kSub + kSub / 2.
        int64_t a = -dy * kSub;
        int64_t b = dx * (yc - ay) - dy * (kSub / 2 - ax) - bias;
        if (a > 0) {
            int64_t first = CeilDiv(-b, a);
            if (first > lo) lo = first > hi ? hi + 1 : (int)first;
        } else if (a < 0) {
            int64_t last = FloorDiv(b, -a);
            if (last < hi) hi = last < lo ? lo - 1 : (int)last;
        } else if (b < 0) {
            hi = lo - 1;
        }
    }
};

// An attribute's plane over the triangle: its value at a point.
struct Plane {
    float at0 = 0, ddx = 0, ddy = 0;
    float At(float x, float y) const { return at0 + ddx * x + ddy * y; }
};

}  // namespace

SoftRaster::SoftRaster(SDL_Surface* target)
    : pixels_((uint32_t*)target->pixels), pitch_(target->pitch / 4), width_(target->w), height_(target->h),
      clip_{0, 0, target->w, target->h} {}

bool SoftRaster::Accepts(const SDL_Surface* surface) {
    if (!surface || !surface->format || surface->format->BytesPerPixel != 4 || surface->pitch % 4 != 0) return false;
    const SDL_PixelFormat* f = surface->format;
    return f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

void SoftRaster::SetClip(const SDL_Rect* clip) {
    SDL_Rect whole{0, 0, width_, height_};
    if (!clip || !SDL_IntersectRect(clip, &whole, &clip_)) clip_ = clip ? SDL_Rect{0, 0, 0, 0} : whole;
}

void SoftRaster::Fill(const SDL_Rect& rect, SDL_Color color) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&rect, &clip_, &r)) return;
    uint32_t pixel = ((uint32_t)color.a << 24) | ((uint32_t)color.r << 16) | ((uint32_t)color.g << 8) | color.b;
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(pixels_ + (size_t)y * pitch_ + r.x, r.w, pixel);
}

void SoftRaster::Triangles(const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                           const RasterImage* image) {
    if (clip_.w <= 0 || clip_.h <= 0) return;
    if (indices) {
        for (int i = 0; i + 2 < indexCount; i += 3) {
            int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            Triangle(vertices[a], vertices[b], vertices[c], image);
        }
        return;
    }
    for (int i = 0; i + 2 < count; i += 3) Triangle(vertices[i], vertices[i + 1], vertices[i + 2], image);
}

void SoftRaster::Triangle(const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc, const RasterImage* image) {
    const SDL_Vertex* v[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        float x = v[i]->position.x, y = v[i]->position.y;
        if (!(std::fabs(x) < kFarthest && std::fabs(y) < kFarthest)) return;
        X[i] = (int64_t)std::lround(x * kSub);
        Y[i] = (int64_t)std::lround(y * kSub);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int rowFirst = (int)std::max<int64_t>(clip_.y, FloorDiv(minY, kSub));
    int rowLast = (int)std::min<int64_t>(clip_.y + clip_.h - 1, FloorDiv(maxY, kSub));
    int colFirst = (int)std::max<int64_t>(clip_.x, FloorDiv(minX, kSub));
    int colLast = (int)std::min<int64_t>(clip_.x + clip_.w - 1, FloorDiv(maxX, kSub));
    if (rowFirst > rowLast || colFirst > colLast) return;
    const Edge edges[3] = {Edge(X[0], Y[0], X[1], Y[1]), Edge(X[1], Y[1], X[2], Y[2]), Edge(X[2], Y[2], X[0], Y[0])};

    const SDL_Color& c0 = v[0]->color;
    const SDL_Color& c1 = v[1]->color;
    const SDL_Color& c2 = v[2]->color;
    bool uniform = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g && c0.b == c1.b && c0.b == c2.b &&
                   c0.a == c1.a && c0.a == c2.a;
    if (uniform && c0.a == 0) return;

    // Planes of the attributes in pixel units, the pixel centre of (px, py) at (px + 0.5, py + 0.5).
    const float x0 = (float)X[0] / kSub, y0 = (float)Y[0] / kSub;
    const float ex1 = (float)(X[1] - X[0]) / kSub, ey1 = (float)(Y[1] - Y[0]) / kSub;
    const float ex2 = (float)(X[2] - X[0]) / kSub, ey2 = (float)(Y[2] - Y[0]) / kSub;
    const float det = ex1 * ey2 - ex2 * ey1;
    auto plane = [&](float f0, float f1, float f2) {
        Plane p;
        p.ddx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
        p.ddy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
        p.at0 = f0 - p.ddx * x0 - p.ddy * y0;
        return p;
    };
    Plane pr, pg, pb, pa, pu, pv;
    if (!uniform) {
        pr = plane(c0.r, c1.r, c2.r);
        pg = plane(c0.g, c1.g, c2.g);
        pb = plane(c0.b, c1.b, c2.b);
        pa = plane(c0.a, c1.a, c2.a);
    }
    if (image) {
        pu = plane(v[0]->tex_coord.x * (float)image->width, v[1]->tex_coord.x * (float)image->width,
                   v[2]->tex_coord.x * (float)image->width);
        pv = plane(v[0]->tex_coord.y * (float)image->height, v[1]->tex_coord.y * (float)image->height,
                   v[2]->tex_coord.y * (float)image->height);
    }
    const uint32_t solid = 0xFF000000u | ((uint32_t)c0.r << 16) | ((uint32_t)c0.g << 8) | c0.b;

    for (int py = rowFirst; py <= rowLast; ++py) {
        int lo = colFirst, hi = colLast;
        for (const Edge& e : edges) {
            e.Span(py, lo, hi);
            if (lo > hi) break;
        }
        if (lo > hi) continue;
        uint32_t* row = pixels_ + (size_t)py * pitch_;
        const float yc = (float)py + 0.5f;
        if (!image && uniform) {
            if (c0.a == 255) std::fill(row + lo, row + hi + 1, solid);
            else
                for (int px = lo; px <= hi; ++px) row[px] = Blend(row[px], c0.r, c0.g, c0.b, c0.a);
            continue;
        }
        const float xc = (float)lo + 0.5f;
        float r = uniform ? c0.r : pr.At(xc, yc), g = uniform ? c0.g : pg.At(xc, yc);
        float b = uniform ? c0.b : pb.At(xc, yc), a = uniform ? c0.a : pa.At(xc, yc);
        float u = image ? pu.At(xc, yc) : 0, t = image ? pv.At(xc, yc) : 0;
        for (int px = lo; px <= hi; ++px) {
            uint32_t cr = (uint32_t)Channel(r), cg = (uint32_t)Channel(g), cb = (uint32_t)Channel(b);
            uint32_t ca = (uint32_t)Channel(a);
            if (image) {
                int tx = std::clamp((int)std::floor(u), 0, image->width - 1);
                int ty = std::clamp((int)std::floor(t), 0, image->height - 1);
                uint32_t texel = image->pixels[(size_t)ty * image->pitch + tx];
                cr = Div255(cr * ((texel >> 16) & 0xFF));
                cg = Div255(cg * ((texel >> 8) & 0xFF));
                cb = Div255(cb * (texel & 0xFF));
                ca = Div255(ca * (texel >> 24));
                u += pu.ddx;
                t += pv.ddx;
            }
            row[px] = Blend(row[px], cr, cg, cb, ca);
            if (!uniform) {
                r += pr.ddx;
                g += pg.ddx;
                b += pb.ddx;
                a += pa.ddx;
            }
        }
    }
}

}  // namespace septet

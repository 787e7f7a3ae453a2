#include "backends/sdl/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// A colour (0x..RRGGBB) at alpha `a` over a pixel: red and blue worked together in 16-bit lanes, each
// lane rounded as `Div255`.
inline uint32_t Blend(uint32_t dst, uint32_t rgb, uint32_t a) {
    if (a == 0) return dst;
    if (a == 255) return 0xFF000000u | rgb;
    const uint32_t keep = 255 - a;
    uint32_t rb = (rgb & 0xFF00FFu) * a + (dst & 0xFF00FFu) * keep + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t g = (rgb & 0xFF00u) * a + (dst & 0xFF00u) * keep + 0x8000u;
    g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    uint32_t alpha = a + Div255((dst >> 24) * keep);
    return (alpha << 24) | rb | g;
}

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// 16.16 fixed point, for values stepped along a row.
inline int32_t Fixed(float v) { return (int32_t)(v * 65536.0f + (v >= 0 ? 0.5f : -0.5f)); }
inline uint32_t FixedChannel(int32_t v) {
    int32_t i = (v + 0x8000) >> 16;
    return (uint32_t)(i < 0 ? 0 : i > 255 ? 255 : i);
}

// Floor of n / d for d > 0.
inline int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// Floor division with the remainder, for d > 0: n = q * d + r with 0 <= r < d.
inline void DivMod(int64_t n, int64_t d, int64_t& q, int64_t& r) {
    q = FloorDiv(n, d);
    r = n - q * d;
}

// One edge's inside test, dx * (y - ay) - dy * (x - ax) >= bias at a pixel's centre, solved for the
// row's first or last pixel and stepped from row to row in whole numbers: a quotient and remainder
// move by fixed amounts each row, so the rule stays exact with no division per row.
struct Edge {
    int64_t ax = 0, ay = 0, dx = 0, dy = 0;
    int64_t bias = 0;  // 1 where a pixel centre exactly on the edge belongs to the neighbour
    // The test is a * px + b >= 0 along a row; b grows by dx * kSub each row.
    int64_t a = 0, b = 0;
    int64_t step = 0, q = 0, r = 0, stepQ = 0, stepR = 0, divisor = 1;

    Edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) : ax(x0), ay(y0), dx(x1 - x0), dy(y1 - y0) {
        // Of two triangles sharing this edge, each sees it in the other direction: exactly one of them
        // keeps centres lying on it.
        bool keeps = dy > 0 || (dy == 0 && dx < 0);
        bias = keeps ? 0 : 1;
        a = -dy * kSub;
        step = dx * kSub;
    }
    // Moves the test to row `py`; `Next` moves it a row down.
    void Start(int py) {
        int64_t yc = (int64_t)py * kSub + kSub / 2;
        b = dx * (yc - ay) - dy * (kSub / 2 - ax) - bias;
        if (a > 0) {
            // The first pixel inside is ceil(-b / a): kept as -b = q * a + r.
            divisor = a;
            DivMod(-b, a, q, r);
            DivMod(-step, a, stepQ, stepR);
        } else if (a < 0) {
            // The last pixel inside is floor(b / -a): kept as b = q * (-a) + r.
            divisor = -a;
            DivMod(b, -a, q, r);
            DivMod(step, -a, stepQ, stepR);
        }
    }
    void Next() {
        b += step;
        if (a == 0) return;
        q += stepQ;
        r += stepR;
        if (r >= divisor) {
            r -= divisor;
            ++q;
        }
    }
    // Narrows [lo, hi] to the pixels of the row whose centres lie inside this edge.
    void Span(int& lo, int& hi) const {
        if (a > 0) {
            int64_t first = q + (r > 0 ? 1 : 0);
            if (first > lo) lo = first > hi ? hi + 1 : (int)first;
        } else if (a < 0) {
            if (q < hi) hi = q < lo ? lo - 1 : (int)q;
        } else if (b < 0) {
            hi = lo - 1;
        }
    }
};

// An edge of a polygon and the rows it reaches.
struct Bound {
    Edge edge;
    int first, last;
    bool started;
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
    for (int i = 0; i + 2 < count;) {
        if (!image)
            if (int used = Fan(vertices + i, count - i)) {
                i += used;
                continue;
            }
        Triangle(vertices[i], vertices[i + 1], vertices[i + 2], image);
        i += 3;
    }
}

namespace {

bool SamePlace(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y;
}
bool SameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

int SoftRaster::Fan(const SDL_Vertex* v, int count) {
    // A closed fan of one colour round a point: (c, p0, p1), (c, p1, p2), ... (c, pn-1, p0), as a
    // solid convex shape is cut. Its pixels are those of the polygon p0 .. pn-1 when that polygon is
    // convex and every triangle turns its way: drawn as one polygon, each row is worked out once
    // instead of once for every triangle it crosses.
    constexpr int kFewest = 4;
    if (count < 3 * kFewest) return 0;
    const SDL_Vertex& centre = v[0];
    int n = 0;
    for (int i = 0; i + 2 < count; i += 3) {
        const SDL_Vertex* t = v + i;
        if (!SamePlace(t[0], centre) || !SameColour(t[0].color, centre.color) || !SameColour(t[1].color, centre.color) ||
            !SameColour(t[2].color, centre.color))
            break;
        if (i > 0 && !SamePlace(t[1], t[-1])) break;
        ++n;
        if (n >= kFewest && SamePlace(t[2], v[1])) break;
    }
    if (n < kFewest || !SamePlace(v[3 * n - 1], v[1])) return 0;
    if (centre.color.a == 0) return 3 * n;

    std::vector<int64_t>& X = polygonX_;
    std::vector<int64_t>& Y = polygonY_;
    X.clear();
    Y.clear();
    for (int i = 0; i < n; ++i) {
        float x = v[3 * i + 1].position.x, y = v[3 * i + 1].position.y;
        if (!(std::fabs(x) < kFarthest && std::fabs(y) < kFarthest)) return 0;
        const int64_t px = (int64_t)std::floor(x * kSub + 0.5f), py = (int64_t)std::floor(y * kSub + 0.5f);
        // A point repeated (a corner of no radius) makes a triangle of no area, which draws nothing.
        if (!X.empty() && X.back() == px && Y.back() == py) continue;
        X.push_back(px);
        Y.push_back(py);
    }
    const int fanTriangles = n;
    while (X.size() > 1 && X.back() == X.front() && Y.back() == Y.front()) {
        X.pop_back();
        Y.pop_back();
    }
    n = (int)X.size();
    if (n < 3) return 0;
    float cxf = centre.position.x, cyf = centre.position.y;
    if (!(std::fabs(cxf) < kFarthest && std::fabs(cyf) < kFarthest)) return 0;
    const int64_t cx = (int64_t)std::floor(cxf * kSub + 0.5f), cy = (int64_t)std::floor(cyf * kSub + 0.5f);
    // Every triangle and every corner of the polygon must turn the same way, none flat.
    int turn = 0;
    for (int i = 0; i < n; ++i) {
        size_t a = (size_t)i, b = (size_t)((i + 1) % n), c = (size_t)((i + 2) % n);
        int64_t fan = (X[a] - cx) * (Y[b] - cy) - (X[b] - cx) * (Y[a] - cy);
        int64_t corner = (X[b] - X[a]) * (Y[c] - Y[b]) - (X[c] - X[b]) * (Y[b] - Y[a]);
        if (fan == 0) return 0;
        int side = fan > 0 ? 1 : -1;
        if (turn == 0) turn = side;
        if (side != turn || corner * turn < 0) return 0;
    }
    // Taken the way a triangle of the fan is taken once turned to positive area: that gives each
    // edge the direction, and so the tie on it, that the triangle's own edge has.
    if (turn < 0) {
        std::reverse(X.begin(), X.end());
        std::reverse(Y.begin(), Y.end());
    }
    int64_t minX = X[0], maxX = X[0], minY = Y[0], maxY = Y[0];
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, X[(size_t)i]);
        maxX = std::max(maxX, X[(size_t)i]);
        minY = std::min(minY, Y[(size_t)i]);
        maxY = std::max(maxY, Y[(size_t)i]);
    }
    const int rowFirst = (int)std::max<int64_t>(clip_.y, FloorDiv(minY, kSub));
    const int rowLast = (int)std::min<int64_t>(clip_.y + clip_.h - 1, FloorDiv(maxY, kSub));
    const int colFirst = (int)std::max<int64_t>(clip_.x, FloorDiv(minX, kSub));
    const int colLast = (int)std::min<int64_t>(clip_.x + clip_.w - 1, FloorDiv(maxX, kSub));
    if (rowFirst > rowLast || colFirst > colLast) return 3 * fanTriangles;

    // Each edge bounds only the rows it reaches (a row or so more is harmless: the polygon is convex,
    // so an edge's half-plane holds the whole of every row's span).
    // Kept from call to call, so that a polygon allocates nothing once the list has grown.
    static thread_local std::vector<Bound> bounds;
    bounds.clear();
    for (int i = 0; i < n; ++i) {
        size_t a = (size_t)i, b = (size_t)((i + 1) % n);
        int first = (int)std::max<int64_t>(rowFirst, FloorDiv(std::min(Y[a], Y[b]), kSub) - 1);
        int last = (int)std::min<int64_t>(rowLast, FloorDiv(std::max(Y[a], Y[b]), kSub) + 1);
        if (first <= last) bounds.push_back({Edge(X[a], Y[a], X[b], Y[b]), first, last, false});
    }
    const SDL_Color& c = centre.color;
    const uint32_t rgb = Rgb(c.r, c.g, c.b);
    for (int py = rowFirst; py <= rowLast; ++py) {
        int lo = colFirst, hi = colLast;
        for (Bound& bound : bounds) {
            if (py < bound.first || py > bound.last) continue;
            if (!bound.started) {
                bound.edge.Start(py);
                bound.started = true;
            } else {
                bound.edge.Next();
            }
            bound.edge.Span(lo, hi);
        }
        if (lo > hi) continue;
        uint32_t* row = pixels_ + (size_t)py * pitch_;
        if (c.a == 255) std::fill(row + lo, row + hi + 1, 0xFF000000u | rgb);
        else
            for (int px = lo; px <= hi; ++px) row[px] = Blend(row[px], rgb, c.a);
    }
    return 3 * fanTriangles;
}

void SoftRaster::Triangle(const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc, const RasterImage* image) {
    const SDL_Vertex* v[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        float x = v[i]->position.x, y = v[i]->position.y;
        if (!(std::fabs(x) < kFarthest && std::fabs(y) < kFarthest)) return;
        X[i] = (int64_t)std::floor(x * kSub + 0.5f);
        Y[i] = (int64_t)std::floor(y * kSub + 0.5f);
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
    Edge edges[3] = {Edge(X[0], Y[0], X[1], Y[1]), Edge(X[1], Y[1], X[2], Y[2]), Edge(X[2], Y[2], X[0], Y[0])};
    // A triangle whose box meets the clip may still miss it (the long thin triangles of a large
    // shape's fan do): then one of its edges has every pixel centre of the rectangle outside.
    {
        const int64_t left = (int64_t)colFirst * kSub + kSub / 2, right = (int64_t)colLast * kSub + kSub / 2;
        const int64_t top = (int64_t)rowFirst * kSub + kSub / 2, bottom = (int64_t)rowLast * kSub + kSub / 2;
        for (const Edge& e : edges) {
            int64_t y = e.dx > 0 ? bottom : top, x = e.dy < 0 ? right : left;
            if (e.dx * (y - e.ay) - e.dy * (x - e.ax) < e.bias) return;
        }
    }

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
    const uint32_t rgb0 = Rgb(c0.r, c0.g, c0.b);
    // The feathered edges and shadows fade one colour out: only its alpha changes across them.
    const bool oneColour = rgb0 == Rgb(c1.r, c1.g, c1.b) && rgb0 == Rgb(c2.r, c2.g, c2.b);

    for (Edge& e : edges) e.Start(rowFirst);
    for (int py = rowFirst; py <= rowLast; ++py) {
        if (py > rowFirst)
            for (Edge& e : edges) e.Next();
        int lo = colFirst, hi = colLast;
        for (const Edge& e : edges) {
            e.Span(lo, hi);
            if (lo > hi) break;
        }
        if (lo > hi) continue;
        uint32_t* row = pixels_ + (size_t)py * pitch_;
        const float xc = (float)lo + 0.5f, yc = (float)py + 0.5f;
        if (!image && uniform) {
            if (c0.a == 255) std::fill(row + lo, row + hi + 1, 0xFF000000u | rgb0);
            else
                for (int px = lo; px <= hi; ++px) row[px] = Blend(row[px], rgb0, c0.a);
            continue;
        }
        if (!image && oneColour) {
            int32_t alpha = Fixed(pa.At(xc, yc)), step = Fixed(pa.ddx);
            for (int px = lo; px <= hi; ++px, alpha += step) row[px] = Blend(row[px], rgb0, FixedChannel(alpha));
            continue;
        }
        int32_t r = Fixed(uniform ? c0.r : pr.At(xc, yc)), g = Fixed(uniform ? c0.g : pg.At(xc, yc));
        int32_t b = Fixed(uniform ? c0.b : pb.At(xc, yc)), a = Fixed(uniform ? c0.a : pa.At(xc, yc));
        const int32_t dr = uniform ? 0 : Fixed(pr.ddx), dg = uniform ? 0 : Fixed(pg.ddx);
        const int32_t db = uniform ? 0 : Fixed(pb.ddx), da = uniform ? 0 : Fixed(pa.ddx);
        int32_t u = image ? Fixed(pu.At(xc, yc)) : 0, t = image ? Fixed(pv.At(xc, yc)) : 0;
        const int32_t du = image ? Fixed(pu.ddx) : 0, dt = image ? Fixed(pv.ddx) : 0;
        for (int px = lo; px <= hi; ++px, r += dr, g += dg, b += db, a += da) {
            uint32_t cr = FixedChannel(r), cg = FixedChannel(g), cb = FixedChannel(b), ca = FixedChannel(a);
            if (image) {
                int tx = std::clamp(u >> 16, 0, image->width - 1);
                int ty = std::clamp(t >> 16, 0, image->height - 1);
                uint32_t texel = image->pixels[(size_t)ty * image->pitch + tx];
                cr = Div255(cr * ((texel >> 16) & 0xFF));
                cg = Div255(cg * ((texel >> 8) & 0xFF));
                cb = Div255(cb * (texel & 0xFF));
                ca = Div255(ca * (texel >> 24));
                u += du;
                t += dt;
            }
            row[px] = Blend(row[px], Rgb(cr, cg, cb), ca);
        }
    }
}

}  // namespace septet

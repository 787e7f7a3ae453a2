/*
 * Turns lists of draw items into triangles and puts them on an SDL renderer or, through a software
 * rasteriser, into a surface. A frame first fixes the canvas mapping; items then become shapes
 * gathered in one batch, or textured text quads, and the batch is flushed before a textured quad
 * so that painting order holds. The output bounds stored per item let the next frame repaint just
 * what changed. With several threads, one records the triangles and horizontal bands replay them.
 * The offscreen canvas keeps its last list for that comparison and can compress finished bands
 * while others are still being drawn.
 */
#include "backends/sdl/renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "backends/sdl/png_writer.h"
#include "backends/sdl/side_by_side.h"
#include "platform/draw_damage.h"
#include "platform/sprites.h"

namespace septet {

namespace {

constexpr float kPi = 3.14159265358979f;
// A soft limit: TrimCaches drops only entries the current frame did not use, so a frame with more
// texts than this keeps them all until a later one.
constexpr size_t kMaxTextTextures = 512;
constexpr size_t kMaxWidths = 4096;

SDL_Color ToSdl(const Color& c) {
    auto channel = [](float v) { return (Uint8)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Keeps the colour and drops just the alpha, so a feathered edge fades without drifting towards
// black as it is interpolated.
SDL_Color Transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

SDL_Color Shade(SDL_Color c, float factor) {
    auto s = [&](Uint8 v) { return (Uint8)std::clamp((int)std::lround(v * factor), 0, 255); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

SDL_Color WithAlpha(SDL_Color c, float alpha) {
    return {c.r, c.g, c.b, (Uint8)std::clamp((int)std::lround(c.a * alpha), 0, 255)};
}

using Feather = Renderer::Feather;

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// A vector too short to have a direction gives zero instead of a division by almost nothing;
// VertexOffsets relies on this where two normals cancel out.
Vec2 Normalized(Vec2 v) {
    float l = Length(v);
    return l > 1e-9f ? v / l : Vec2{};
}

SDL_Vertex Vertex(Vec2 p, SDL_Color c, Vec2 uv = {}) { return {{p.x, p.y}, c, {uv.x, uv.y}}; }

void Triangle(std::vector<SDL_Vertex>& out, Vec2 a, SDL_Color ca, Vec2 b, SDL_Color cb, Vec2 c, SDL_Color cc) {
    out.push_back(Vertex(a, ca));
    out.push_back(Vertex(b, cb));
    out.push_back(Vertex(c, cc));
}

// The corners must go round the quad in order, since it is split along the diagonal from a to c.
void Quad(std::vector<SDL_Vertex>& out, Vec2 a, SDL_Color ca, Vec2 b, SDL_Color cb, Vec2 c, SDL_Color cc, Vec2 d,
          SDL_Color cd) {
    Triangle(out, a, ca, b, cb, c, cc);
    Triangle(out, a, ca, c, cc, d, cd);
}

// Half the sum of the cross products of neighbouring points, with the last point joined to the
// first. The sign tells the winding: (0,0), (1,0), (1,1), (0,1) gives +1, the reverse order -1.
float SignedArea(const std::vector<Vec2>& pts) {
    float area = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        Vec2 p = pts[i], q = pts[(i + 1) % n];
        area += p.x * q.y - q.x * p.y;
    }
    return area / 2;
}

// Outward offset of every vertex of a closed polygon, scaled so that moving each vertex by it moves
// each edge by one unit. Repeated points take the offset of their neighbours.
std::vector<Vec2> VertexOffsets(const std::vector<Vec2>& pts) {
    size_t n = pts.size();
    std::vector<Vec2> offsets(n);
    float area = SignedArea(pts);
    // An outline without area has no outside; its zero offsets leave it without a feather.
    if (n < 3 || std::fabs(area) < 1e-6f) return offsets;
    // A mirroring transform reverses the winding, so the sign of the area decides which side of an
    // edge is outside.
    float side = area > 0 ? 1.0f : -1.0f;
    auto edgeNormal = [&](Vec2 from, Vec2 to) {
        Vec2 d = to - from;
        return Normalized(Vec2{d.y, -d.x} * side);
    };
    const float eps = 1e-4f;
    for (size_t i = 0; i < n; ++i) {
        size_t prev = (i + n - 1) % n, next = (i + 1) % n;
        // Steps back over points that coincide with this one, as a zero-length edge has no normal.
        // The count stops the search when all the points coincide.
        for (size_t k = 0; k < n && Vec2::Distance(pts[prev], pts[i]) < eps; ++k) prev = (prev + n - 1) % n;
        for (size_t k = 0; k < n && Vec2::Distance(pts[next], pts[i]) < eps; ++k) next = (next + 1) % n;
        Vec2 n1 = edgeNormal(pts[prev], pts[i]);
        Vec2 n2 = edgeNormal(pts[i], pts[next]);
        Vec2 mid = Normalized(n1 + n2);
        // Dividing by the cosine of half the turn makes both edges move by one unit: at a square
        // corner the cosine is 0.707 and the offset (1, 1), 1.41 long. The floor of 0.5 keeps a
        // sharp corner from shooting out further than two units.
        float cosHalf = std::max(Dot(mid, n2), 0.5f);
        offsets[i] = mid / cosHalf;
    }
    return offsets;
}

// The mean of the corners, not the centre of the area; for a convex outline it lies inside, which
// is all the triangle fan and InnerRadius need.
Vec2 Centroid(const std::vector<Vec2>& pts) {
    Vec2 sum;
    for (Vec2 p : pts) sum += p;
    return pts.empty() ? sum : sum / (float)pts.size();
}

// Distance from the centroid to the nearest edge: how far a feather may reach inwards.
float InnerRadius(const std::vector<Vec2>& pts, Vec2 centre) {
    float best = 1e30f;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        Vec2 d = b - a;
        float len = Length(d);
        // Repeated points make edges without a direction, which would divide by zero here.
        if (len < 1e-6f) continue;
        // The cross product over the edge's length is the distance to the edge's whole line, which
        // for the nearest edge of a convex outline is the distance to the edge itself.
        float dist = std::fabs((centre.x - a.x) * d.y - (centre.y - a.y) * d.x) / len;
        best = std::min(best, dist);
    }
    return best;
}

// A convex polygon with feathered edges: the solid fan first, then the feathered band around it (the
// two never share a pixel). Returns where the band begins in `out`.
size_t FillConvex(std::vector<SDL_Vertex>& out, const std::vector<Vec2>& pts, SDL_Color color, Feather feather) {
    if (pts.size() < 3) return out.size();
    std::vector<Vec2> offsets = VertexOffsets(pts);
    Vec2 centre = Centroid(pts);
    // At most half the way to the centre, so a thin shape keeps a solid core: one pixel wide has
    // an inner radius of 0.5 and is feathered inwards by 0.25 at most.
    float in = std::min(feather.in, InnerRadius(pts, centre) * 0.5f);
    SDL_Color clear = Transparent(color);
    const size_t n = pts.size();
    std::vector<Vec2> inner(n);
    for (size_t i = 0; i < n; ++i) inner[i] = pts[i] - offsets[i] * in;
    // The fan from the centre covers the outline without gaps or overlaps only because the outline
    // is convex; an overlap would show in translucent colours.
    for (size_t i = 0; i < n; ++i) Triangle(out, centre, color, inner[i], color, inner[(i + 1) % n], color);
    size_t band = out.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        // The band runs from full colour at the inner outline to zero alpha beyond the true edge,
        // so the shape's edge lies within the fade.
        Vec2 outI = pts[i] + offsets[i] * feather.out, outJ = pts[j] + offsets[j] * feather.out;
        Quad(out, inner[i], color, inner[j], color, outJ, clear, outI, clear);
    }
    return band;
}

// The band between two closed outlines with the same number of points.
void Strip(std::vector<SDL_Vertex>& out, const std::vector<Vec2>& a, SDL_Color ca, const std::vector<Vec2>& b,
           SDL_Color cb) {
    // Point i of one outline is joined to point i of the other, so both must start at the same
    // place and wind the same way.
    for (size_t i = 0, n = std::min(a.size(), b.size()); i < n; ++i) {
        size_t j = (i + 1) % n;
        Quad(out, a[i], ca, a[j], ca, b[j], cb, b[i], cb);
    }
}

// A negative distance moves the outline inwards. The offsets must come from an outline with as
// many points, since they are read by the same index.
std::vector<Vec2> Offset(const std::vector<Vec2>& pts, const std::vector<Vec2>& offsets, float by) {
    std::vector<Vec2> out(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) out[i] = pts[i] + offsets[i] * by;
    return out;
}

// The band between two closed outlines with the same number of points, the outer around the inner,
// with both edges feathered.
void FeatheredBand(std::vector<SDL_Vertex>& out, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                   SDL_Color color, Feather feather) {
    std::vector<Vec2> outerOffsets = VertexOffsets(outer), innerOffsets = VertexOffsets(inner);
    float thickness = 1e30f;
    for (size_t i = 0; i < outer.size() && i < inner.size(); ++i)
        thickness = std::min(thickness, Vec2::Distance(outer[i], inner[i]));
    // Each edge's feather takes a quarter of the thinnest place at most, leaving at least half the
    // band solid there: a thickness of 1 allows 0.25 on each side.
    float in = std::min(feather.in, thickness / 4);
    SDL_Color clear = Transparent(color);
    // The inner edge's outside is towards the centre.
    auto outerIn = Offset(outer, outerOffsets, -in), innerOut = Offset(inner, innerOffsets, in);
    // Three strips: fade in, solid, fade out. The inner outline's own outward direction points
    // into the band, hence the opposite signs for its two offsets.
    Strip(out, Offset(outer, outerOffsets, feather.out), clear, outerIn, color);
    Strip(out, outerIn, color, innerOut, color);
    Strip(out, innerOut, color, Offset(inner, innerOffsets, -feather.out), clear);
}

// Segments for an arc so that its chords stay within a quarter pixel of the curve.
int ArcSegments(float radiusPx, float angle, int minimum) {
    if (radiusPx < 0.5f) return minimum;
    // A chord over angle s strays from the arc by r * (1 - cos(s / 2)); this solves for a quarter
    // pixel. A radius of 50 gives steps of about 0.2, so a full circle needs 31.4, rounded up to
    // 32 segments.
    float step = 2 * std::acos(std::max(-1.0f, 1 - 0.25f / radiusPx));
    int n = (int)std::ceil(angle / std::max(step, 1e-3f));
    return std::clamp(n, minimum, 256);
}

std::vector<Vec2> Ellipse(Vec2 centre, float rx, float ry, int segments, const Affine2& m) {
    std::vector<Vec2> pts(segments);
    for (int i = 0; i < segments; ++i) {
        float t = 2 * kPi * (float)i / (float)segments;
        // The points are laid out in local units and then transformed, so a rotated or skewed
        // ellipse needs no case of its own.
        pts[i] = m.Apply({centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)});
    }
    return pts;
}

// Counter-clockwise in local space, segmentsPerCorner + 1 points per corner, so that outlines of
// different sizes built with the same count pair up point by point.
std::vector<Vec2> RoundedRect(const Rect& r, float radius, int segmentsPerCorner, const Affine2& m) {
    // A corner cannot take more than half the shorter side. With radius 0 the points of a corner
    // coincide, which VertexOffsets allows for.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
    std::vector<Vec2> pts;
    pts.reserve(4 * (segmentsPerCorner + 1));
    const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                             {r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius}};
    // Each corner's quarter turn starts in the direction where the previous one ended, so the step
    // to the next corner draws the straight side between them.
    const float starts[4] = {kPi, 1.5f * kPi, 0, 0.5f * kPi};
    for (int c = 0; c < 4; ++c) {
        // Both ends of the arc are included. The count must be at least 1, because the angle
        // divides by it.
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            float t = starts[c] + 0.5f * kPi * (float)i / (float)segmentsPerCorner;
            pts.push_back(m.Apply({centres[c].x + radius * std::cos(t), centres[c].y + radius * std::sin(t)}));
        }
    }
    return pts;
}

// The size stops at zero, but the origin moves by the full amount; callers keep the inset within
// half the shorter side so that the result stays centred.
Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by)}; }

// Clips triangles against the half-plane a*x + b*y + c <= 0, interpolating colour and texture.
void ClipTriangles(std::vector<SDL_Vertex>& vertices, size_t start, float a, float b, float c) {
    std::vector<SDL_Vertex> kept;
    kept.reserve(vertices.size() - start);
    auto side = [&](const SDL_Vertex& v) { return a * v.position.x + b * v.position.y + c; };
    auto lerp = [](const SDL_Vertex& p, const SDL_Vertex& q, float t) {
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        auto mixByte = [t](Uint8 x, Uint8 y) { return (Uint8)std::lround(x + (y - x) * t); };
        SDL_Vertex v;
        v.position = {mix(p.position.x, q.position.x), mix(p.position.y, q.position.y)};
        v.color = {mixByte(p.color.r, q.color.r), mixByte(p.color.g, q.color.g), mixByte(p.color.b, q.color.b),
                   mixByte(p.color.a, q.color.a)};
        v.tex_coord = {mix(p.tex_coord.x, q.tex_coord.x), mix(p.tex_coord.y, q.tex_coord.y)};
        return v;
    };
    for (size_t i = start; i + 2 < vertices.size(); i += 3) {
        // Cutting a triangle with one line leaves four corners at most.
        SDL_Vertex poly[4];
        int count = 0;
        for (int e = 0; e < 3; ++e) {
            const SDL_Vertex& p = vertices[i + e];
            const SDL_Vertex& q = vertices[i + (e + 1) % 3];
            float sp = side(p), sq = side(q);
            if (sp <= 0) poly[count++] = p;
            // An edge that crosses the line gets a new vertex at the crossing: with sides -3 and 1
            // the fraction is -3 / -4 = 0.75 of the way from p. The sides differ here, so the
            // divisor is not zero.
            if ((sp <= 0) != (sq <= 0) && count < 4) poly[count++] = lerp(p, q, sp / (sp - sq));
        }
        // Three or four corners become one or two triangles; a triangle wholly outside has no
        // corners left and disappears.
        for (int k = 1; k + 1 < count; ++k) {
            kept.push_back(poly[0]);
            kept.push_back(poly[k]);
            kept.push_back(poly[k + 1]);
        }
    }
    vertices.resize(start);
    vertices.insert(vertices.end(), kept.begin(), kept.end());
}

// Code points of a UTF-8 string; malformed bytes are skipped.
std::vector<uint32_t> CodePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A stray byte, or a sequence cut off by the end of the string, is passed over one byte at
        // a time, so the reads below stay inside the string.
        if (extra < 0 || i + (size_t)extra >= text.size()) {
            ++i;
            continue;
        }
        // The mask narrows with the length: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        // Bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : (uint32_t)(c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = (unsigned char)text[i + k];
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += extra + 1;
        if (ok) out.push_back(cp);
    }
    return out;
}

// The result has at least one line: empty text gives one empty line, and "a\n" gives "a" and an
// empty line, which counts in the height of the block.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// In one read of the file's size: byte by byte through a stream iterator, the fonts took several
// milliseconds of start-up.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // An empty file counts as a failure, as does one whose size cannot be told.
    ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize((size_t)size);
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

// Rounds a size up to one of a limited set, so a size that changes smoothly reuses cached
// textures, which are then drawn slightly reduced rather than enlarged.
int TextLadderSize(float pixelSize) {
    // Written as a negation so that NaN also ends up here.
    if (!(pixelSize > 0)) return 1;
    // Up to 24 each whole size is a step; the small slack keeps 13.0005 at 13 instead of 14.
    if (pixelSize <= 24) return std::max(1, (int)std::ceil(pixelSize - 1e-3f));
    // Above 24 there are sixteen steps to a doubling. For 30: log2(30 / 24) * 16 = 5.15, up to 6,
    // and 24 * 2^(6/16) = 31.1 gives 31.
    float steps = std::ceil(std::log2(pixelSize / 24) * 16 - 1e-3f);
    int size = (int)std::lround(24 * std::exp2(steps / 16));
    // Rounding to the nearest whole size could land below the size asked for, so that is the lower
    // limit, with 1024 the limit for all.
    return std::min(std::max(size, (int)std::ceil(pixelSize - 1e-3f)), 1024);
}

Renderer::Renderer(SDL_Renderer* target, SDL_Surface* surface) : target_(target) {
    // Whether raster_ is set decides the path through the whole class: with it the SDL renderer is
    // not used and may be null.
    if (surface) raster_ = std::make_unique<SoftRaster>(surface);
}

int Renderer::TextPixelSize(float pixelSize) const {
    // The rasteriser's text uses the nearest whole size instead of the ladder, so 30.4 is rendered
    // at 30 and hardly scaled when drawn.
    if (raster_) return std::clamp((int)std::lround(pixelSize), 1, 1024);
    return TextLadderSize(pixelSize);
}

void Renderer::Submit(const TextTexture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                      int indexCount) {
    if (!raster_) {
        SDL_RenderGeometry(target_, texture ? texture->texture : nullptr, vertices, count, indices, indexCount);
        return;
    }
    RasterImage image;
    if (texture) {
        SDL_Surface* s = texture->image;
        // The image only points at the cached surface's pixels. Recorded images stay usable
        // because TrimCaches runs after the bands are drawn. The rasteriser counts its pitch in
        // pixels, hence the division by 4.
        image = {(const uint32_t*)s->pixels, s->w, s->h, s->pitch / 4};
    }
    if (recording_) {
        // Positions are stored instead of pointers, since the vectors may move as they grow. The
        // vertices are copied because a text quad's live on its caller's stack.
        recorded_.push_back({image, recordedVertices_.size(), (size_t)count, recordedIndices_.size(), (size_t)indexCount});
        recordedVertices_.insert(recordedVertices_.end(), vertices, vertices + count);
        // Indices stay relative to their own submission's first vertex; the replay passes a
        // pointer to that vertex, so they need no shifting.
        if (indices) recordedIndices_.insert(recordedIndices_.end(), indices, indices + indexCount);
        return;
    }
    raster_->Triangles(vertices, count, indices, indexCount, texture ? &image : nullptr);
}

void Renderer::OutputSize(int& width, int& height) const {
    width = height = 0;
    if (raster_) {
        width = raster_->width();
        height = raster_->height();
    } else {
        SDL_GetRendererOutputSize(target_, &width, &height);
    }
}

void Renderer::SetClip(const SDL_Rect* clip) {
    if (raster_) raster_->SetClip(clip);
    else SDL_RenderSetClipRect(target_, clip);
}

void Renderer::FillOpaque(const SDL_Rect* rect, SDL_Color color) {
    if (raster_) {
        SDL_Rect whole{0, 0, raster_->width(), raster_->height()};
        // The alpha is forced to 255, so the output is opaque whatever the clear colour says.
        raster_->Fill(rect ? *rect : whole, {color.r, color.g, color.b, 255});
        return;
    }
    // Blending is off while filling so the old pixels are replaced, then on again for the drawing
    // that follows.
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, color.r, color.g, color.b, 255);
    if (rect) SDL_RenderFillRect(target_, rect);
    else SDL_RenderClear(target_);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<OpenedFonts> OpenedFonts::Open(const FontFiles& files, std::string& error) {
    std::unique_ptr<OpenedFonts> opened(new OpenedFonts());
    // Renderer::Font indexes the opened fonts by the number of the Face, so this order must match
    // that enumeration.
    const std::string* paths[3] = {&files.sans, &files.sansBold, &files.icons};
    for (int i = 0; i < 3; ++i) {
        // SDL_RWFromConstMem does not copy, so the bytes are read straight into the object that
        // owns the fonts and must live as long as they do.
        std::vector<unsigned char>& data = opened->bytes_[i];
        if (!ReadFile(*paths[i], data)) {
            error = "cannot read font file '" + *paths[i] + "'";
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), (int)data.size());
        // The 1 hands the stream over to SDL_ttf, which closes it even when opening fails.
        // Returning early destroys `opened`, and its destructor closes the fonts opened so far.
        opened->fonts_[i] = rw ? TTF_OpenFontRW(rw, 1, kOpenSize) : nullptr;
        if (!opened->fonts_[i]) {
            error = "cannot use font file '" + *paths[i] + "': " + TTF_GetError();
            return nullptr;
        }
        TTF_SetFontHinting(opened->fonts_[i], TTF_HINTING_LIGHT);
    }
    return opened;
}

// The fonts are closed in the body, before the members holding their bytes are destroyed.
OpenedFonts::~OpenedFonts() {
    for (TTF_Font* font : fonts_)
        if (font) TTF_CloseFont(font);
}

std::unique_ptr<Renderer> Renderer::Create(SDL_Surface* target, std::unique_ptr<OpenedFonts> fonts, std::string& error) {
    if (!SoftRaster::Accepts(target)) {
        error = "cannot draw into a surface of this pixel format";
        return nullptr;
    }
    // The message is already in `error` when the null comes from OpenedFonts::Open in the overload
    // below.
    if (!fonts) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer(nullptr, target));
    r->fonts_ = std::move(fonts);
    return r;
}

std::unique_ptr<Renderer> Renderer::Create(SDL_Surface* target, const FontFiles& fonts, std::string& error) {
    if (!SoftRaster::Accepts(target)) {
        error = "cannot draw into a surface of this pixel format";
        return nullptr;
    }
    return Create(target, OpenedFonts::Open(fonts, error), error);
}

std::unique_ptr<Renderer> Renderer::Create(SDL_Renderer* target, const FontFiles& fonts, std::string& error) {
    std::unique_ptr<OpenedFonts> opened = OpenedFonts::Open(fonts, error);
    if (!opened) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer(target, nullptr));
    r->fonts_ = std::move(opened);
    return r;
}

// The textures belong to the SDL renderer, which must therefore still exist here; the target
// itself is not freed.
Renderer::~Renderer() {
    for (auto& t : texts_) {
        if (t.second.texture) SDL_DestroyTexture(t.second.texture);
        if (t.second.image) SDL_FreeSurface(t.second.image);
    }
}

// One font object per file, set to each size as it is asked for. A fresh object per size meant a
// face of its own, which FreeType's autohinter analysed again and HarfBuzz planned its shaping for
// again: about twice what the text of a first frame cost. The glyphs come out the same.
TTF_Font* Renderer::Font(Face face, int pixelSize) {
    TTF_Font* font = fonts_->fonts_[(int)face];
    // The one object per face is shared, so a returned font keeps its size only until the same
    // face is asked for at another; finish with its metrics before that.
    int& size = fontSizes_[(int)face];
    if (size == pixelSize) return font;
    if (TTF_SetFontSize(font, pixelSize) != 0) {
        // After a failure the size is unknown; 0 matches no request, as callers ask for at least
        // 1, so the next call sets it again.
        size = 0;
        return nullptr;
    }
    size = pixelSize;
    return font;
}

Renderer::TextTexture* Renderer::Texture(Face face, int pixelSize, const std::string& text) {
    auto key = std::make_tuple((int)face, pixelSize, text);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextTexture entry;
        if (TTF_Font* font = Font(face, pixelSize)) {
            // Text is rendered in white and tinted by the vertex colours, so one entry serves
            // every colour and the key needs none.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                entry.width = s->w;
                entry.height = s->h;
                if (raster_) {
                    // Kept as it comes (ARGB, alpha in the top byte) for the rasteriser to sample.
                    if (s->format->format == SDL_PIXELFORMAT_ARGB8888 && s->pitch % 4 == 0) entry.image = s;
                    else entry.image = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                    // When the surface was converted, or the conversion failed, the original is no
                    // longer needed; otherwise the cache now owns it.
                    if (entry.image != s) SDL_FreeSurface(s);
                } else {
                    entry.texture = SDL_CreateTextureFromSurface(target_, s);
                    SDL_FreeSurface(s);
                    if (entry.texture) {
                        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
                    }
                }
            }
        }
        // A text that cannot be rendered is remembered too, so it is not retried every frame.
        it = texts_.emplace(key, entry).first;
    }
    // Marks the entry as used in this frame, which keeps TrimCaches from freeing it before the
    // frame ends.
    it->second.lastUsed = frame_;
    return it->second.texture || it->second.image ? &it->second : nullptr;
}

float Renderer::MeasureWidth(Face face, int pixelSize, const std::string& text) {
    // Shaping a line is most of what text costs a frame that redraws it; the same line at the same
    // size measures the same every time.
    auto key = std::make_tuple((int)face, pixelSize, text);
    auto known = widths_.find(key);
    if (known != widths_.end()) return known->second;
    TTF_Font* font = Font(face, pixelSize);
    int w = 0, h = 0;
    // An empty or unmeasurable text counts as width 0 and is not cached.
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    // The whole cache is emptied when full: the widths cost little memory and are measured again
    // as they are needed.
    if (widths_.size() >= kMaxWidths) widths_.clear();
    widths_[key] = (float)w;
    return (float)w;
}

Renderer::GlyphBox Renderer::Box(Face face, int pixelSize, const std::string& text) {
    GlyphBox box;
    TTF_Font* font = Font(face, pixelSize);
    if (!font) return box;
    int minx, maxx, miny, maxy, advance;
    if (face != Face::Icons) {
        // Words and digits are centred on the capital height, which keeps numbers optically centred.
        if (TTF_GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0) box.top = (float)maxy;
        // The box depends on the font alone for words, so text does not move up or down when its
        // letters change, and descenders hang below the centred part.
        return box;
    }
    bool any = false;
    float pen = 0;
    for (uint32_t cp : CodePoints(text)) {
        // A code point without usable metrics is left out and does not advance the pen.
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        box.top = any ? std::max(box.top, (float)maxy) : (float)maxy;
        box.bottom = any ? std::min(box.bottom, (float)miny) : (float)miny;
        // The box is the union of the glyphs' ink along the line: two glyphs with ink from 1 to 9
        // and an advance of 10 give left 1 and right 19.
        box.left = any ? std::min(box.left, pen + minx) : pen + minx;
        box.right = any ? std::max(box.right, pen + maxx) : pen + maxx;
        pen += (float)advance;
        any = true;
    }
    return box;
}

// Must come before DrawItemAt, which clips the bounds it returns to canvasRect_.
void Renderer::BeginFrame(const DrawList& list) {
    int w = 0, h = 0;
    OutputSize(w, h);
    mapping_ = CanvasMapping::Fit(list.canvasSize, {(float)w, (float)h});
    // Items that leave the canvas stop at its edge, as they would at the edge of a phone's screen.
    canvasRect_ = {(int)std::floor(mapping_.offset.x), (int)std::floor(mapping_.offset.y),
                   (int)std::ceil(list.canvasSize.x * mapping_.scale), (int)std::ceil(list.canvasSize.y * mapping_.scale)};
}

void Renderer::Draw(const DrawList& list) {
    // The band path does everything below on its own, including bounds, cache trimming and the
    // frame count.
    if (raster_ && bandThreads_ > 1) {
        DrawInBands(list);
        return;
    }
    BeginFrame(list);
    // The clear covers the whole output, including any margins around the canvas; the items are
    // then held to the canvas.
    SetClip(nullptr);
    FillOpaque(nullptr, ToSdl(list.clearColor));
    SetClip(&canvasRect_);

    Affine2 canvasToOutput = mapping_.CanvasToOutputTransform();
    bounds_.resize(list.items.size());
    for (size_t i = 0; i < list.items.size(); ++i) bounds_[i] = DrawItemAt(list.items[i], canvasToOutput);
    boundsMapping_ = mapping_;
    // Shapes after the last text are still in the batch and would otherwise be missing.
    Flush();
    SetClip(nullptr);
    // Trimming comes before the count moves on, because entries of this frame are recognised by
    // lastUsed being equal to frame_.
    TrimCaches();
    ++frame_;
}

// DrawInBands and Capture both cut the picture with this, so that band i is PNG strip i. A height
// of 1000 on 4 threads allows 15 bands, limited to 8 of 125 rows each.
std::vector<int> Renderer::BandTops() const {
    int width = 0, height = 0;
    OutputSize(width, height);
    // Twice as many bands as threads, so a thread that drew a plain band takes another.
    const int bands = raster_ && bandThreads_ > 1 ? std::clamp(height / 64, 1, bandThreads_ * 2) : 1;
    std::vector<int> tops;
    // Multiplying before dividing spreads the remainder over the bands, in 64 bits so that it
    // cannot overflow.
    for (int i = 0; i <= bands; ++i) tops.push_back((int)((long long)height * i / bands));
    return tops;
}

// Every item is turned into triangles (text rendered, fonts opened: the caches are touched by one
// thread at a time) while the other threads clear the bands, which is where the canvas's fresh pages
// are faulted in and zeroed; then each band draws all the triangles clipped to itself on a rasteriser
// of its own. A row's pixels do not depend on the rows the clip lets through (edges step exactly
// from row to row, colours and texture coordinates are worked out afresh on each row), so the bands
// together give the pixels of one whole draw.
void Renderer::DrawInBands(const DrawList& list) {
    BeginFrame(list);
    const Affine2 canvasToOutput = mapping_.CanvasToOutputTransform();
    const SDL_Color clear = ToSdl(list.clearColor);
    const int width = raster_->width();
    const std::vector<int> tops = BandTops();
    const int bands = (int)tops.size() - 1;
    auto rowsOf = [&](int band) { return SDL_Rect{0, tops[(size_t)band], width, tops[(size_t)band + 1] - tops[(size_t)band]}; };
    std::mutex lock;
    std::condition_variable done;
    // `failed` starts true and is reset as recording's last step, so an exception in between
    // leaves it set. `recorded` and `cleared` are guarded by the lock.
    bool recorded = false, failed = true;
    int cleared = 0;
    std::atomic<int> nextClear{0}, nextDraw{0};
    RunSideBySide(bandThreads_, bandThreads_, [&](int worker) {
        if (worker == 0) {
            // Whatever happens, recording stops and the others stop waiting.
            struct Announce {
                std::mutex& lock;
                std::condition_variable& done;
                bool& recorded;
                bool& recording;
                ~Announce() {
                    // Recording is switched off before `recorded` is published under the lock, so
                    // a worker that sees it finds the recording finished.
                    recording = false;
                    std::lock_guard<std::mutex> hold(lock);
                    recorded = true;
                    done.notify_all();
                }
            } announce{lock, done, recorded, recording_};
            recorded_.clear();
            recordedVertices_.clear();
            recordedIndices_.clear();
            recording_ = true;
            bounds_.resize(list.items.size());
            for (size_t i = 0; i < list.items.size(); ++i) bounds_[i] = DrawItemAt(list.items[i], canvasToOutput);
            // Moves the last shapes from the batch into the recording, which otherwise ends with
            // the last text.
            Flush();
            failed = false;
        }
        // A copy per worker, because each sets the clip to its own rows while the others are
        // drawing.
        SoftRaster raster(*raster_);
        // The shared counter hands out each band once, so a fast worker takes more of them.
        for (int band = nextClear++; band < bands; band = nextClear++) {
            SDL_Rect rows = rowsOf(band);
            raster.SetClip(&rows);
            raster.Fill(rows, {clear.r, clear.g, clear.b, 255});
            std::lock_guard<std::mutex> hold(lock);
            if (++cleared == bands) done.notify_all();
        }
        {
            // No band is drawn before every band is cleared: another thread may still be clearing it.
            std::unique_lock<std::mutex> hold(lock);
            // Waits for both: the triangles must be complete, and the bands may be drawn by other
            // workers than those that cleared them.
            done.wait(hold, [&] { return recorded && cleared == bands; });
            if (failed) return;
        }
        for (int band = nextDraw++; band < bands; band = nextDraw++) {
            SDL_Rect rows = rowsOf(band), clip;
            // A band wholly outside the canvas has only its clear colour, but is reported all the
            // same because its strip of a PNG waits for it.
            if (!SDL_IntersectRect(&rows, &canvasRect_, &clip)) {
                if (bandDrawn_) bandDrawn_(band);
                continue;
            }
            raster.SetClip(&clip);
            for (const Recorded& r : recorded_)
                raster.Triangles(recordedVertices_.data() + r.firstVertex, (int)r.vertexCount,
                                 r.indexCount ? recordedIndices_.data() + r.firstIndex : nullptr, (int)r.indexCount,
                                 r.image.pixels ? &r.image : nullptr);
            // Called on the worker's thread once the band's pixels are final, so the callback must
            // allow calls from several threads at a time.
            if (bandDrawn_) bandDrawn_(band);
        }
    });
    boundsMapping_ = mapping_;
    raster_->SetClip(nullptr);
    TrimCaches();
    ++frame_;
}

namespace {

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Near or overlapping rectangles become one, and many become their union: each rectangle costs a
// pass over the items and a separate update of the window.
void MergeRects(std::vector<SDL_Rect>& rects) {
    constexpr int kNear = 8;
    constexpr size_t kMaxRects = 8;
    bool merged = true;
    // The search starts again after each merge, as the larger rectangle may now reach ones already
    // passed. It ends because every merge removes one.
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                // Gaps under 8 pixels count as touching: a rectangle ending at x = 10 grows to 18
                // and so takes in one starting at 15.
                SDL_Rect grown{rects[i].x - kNear, rects[i].y - kNear, rects[i].w + 2 * kNear, rects[i].h + 2 * kNear};
                if (SDL_HasIntersection(&grown, &rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + (long)j);
                    merged = true;
                }
            }
    }
    // What remains may be far apart, but beyond eight pieces one large rectangle replaces them
    // all.
    if (rects.size() > kMaxRects) {
        SDL_Rect all = rects[0];
        for (const SDL_Rect& r : rects) all = Union(all, r);
        rects.assign(1, all);
    }
}

}  // namespace

std::vector<SDL_Rect> Renderer::DrawChanges(const DrawList& list, const DrawList* previous) {
    BeginFrame(list);
    SDL_Rect whole{0, 0, 0, 0};
    OutputSize(whole.w, whole.h);
    // The stored bounds describe the list drawn last, so `previous` must be that list; a different
    // item count or mapping makes them useless and forces a full draw.
    bool sameOutput = previous && bounds_.size() == previous->items.size() &&
                      boundsMapping_.scale == mapping_.scale && boundsMapping_.offset == mapping_.offset;
    DrawListChange change;
    if (sameOutput) change = CompareDrawLists(*previous, list);
    if (!sameOutput || change.all) {
        Draw(list);
        return {whole};
    }

    Affine2 canvasToOutput = mapping_.CanvasToOutputTransform();
    std::vector<SDL_Rect> next(list.items.size());
    // An unchanged item keeps its bounds under its new position in the list.
    for (auto [before, after] : change.kept) next[after] = bounds_[before];
    std::vector<SDL_Rect> damage;
    // The place a removed item leaves must be repainted, as must the place an added item takes; a
    // changed item that is neither kept nor matched shows up in both.
    for (size_t i : change.removed)
        if (!Empty(bounds_[i])) damage.push_back(bounds_[i]);
    // While measuring, DrawItemAt works out bounds without submitting anything, though text is
    // already rendered into the cache for the drawing below.
    measuring_ = true;
    for (size_t i : change.added) {
        next[i] = DrawItemAt(list.items[i], canvasToOutput);
        if (!Empty(next[i])) damage.push_back(next[i]);
    }
    measuring_ = false;
    bounds_ = std::move(next);
    if (damage.empty()) return {};
    MergeRects(damage);
    long long area = 0;
    for (const SDL_Rect& r : damage) area += (long long)r.w * r.h;
    // Past half the canvas a full draw is used instead: on 400 x 800 that is more than 160,000
    // damaged pixels.
    if (area * 2 > (long long)canvasRect_.w * canvasRect_.h) {
        Draw(list);
        return {whole};
    }

    SDL_Color clear = ToSdl(list.clearColor);
    for (const SDL_Rect& rect : damage) {
        SetClip(&rect);
        FillOpaque(&rect, clear);
        // Items are redrawn in list order, including unchanged ones that touch the rectangle,
        // since the clear has wiped their part of it too.
        for (size_t i = 0; i < list.items.size(); ++i)
            if (SDL_HasIntersection(&bounds_[i], &rect)) DrawItemAt(list.items[i], canvasToOutput);
        // The batch must go out before the next rectangle changes the clip it is meant for.
        Flush();
    }
    SetClip(nullptr);
    TrimCaches();
    ++frame_;
    return damage;
}

SDL_Rect Renderer::DrawItemAt(const DrawItem& item, const Affine2& canvasToOutput) {
    // Bounds are gathered afresh for each item; if nothing calls Cover, the item counts as empty.
    covered_ = false;
    Affine2 m = canvasToOutput * item.transform;
    // A transform that flattens everything to a line or point shows nothing and has no inverse for
    // the partial fill.
    if (std::fabs(m.Determinant()) < 1e-9f) return {0, 0, 0, 0};
    uint32_t codePoint = 0;
    if (item.kind == DrawItem::Kind::Text) DrawText(item, m);
    else if (ParseIconSprite(item.sprite, codePoint)) DrawIcon(item, m, codePoint);
    else DrawShape(item, m);
    if (!covered_) return {0, 0, 0, 0};
    // A pixel is touched when a triangle reaches into it; one pixel more on every side absorbs the
    // rounding of the rasteriser.
    int x0 = (int)std::floor(coverMin_[0]) - 1, y0 = (int)std::floor(coverMin_[1]) - 1;
    int x1 = (int)std::ceil(coverMax_[0]) + 1, y1 = (int)std::ceil(coverMax_[1]) + 1;
    SDL_Rect box{x0, y0, x1 - x0, y1 - y0}, inside;
    if (!SDL_IntersectRect(&box, &canvasRect_, &inside)) return {0, 0, 0, 0};
    return inside;
}

// Widens the current item's box, so the several lines of one text add up to a single rectangle.
void Renderer::Cover(const SDL_Vertex* vertices, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        float x = vertices[i].position.x, y = vertices[i].position.y;
        if (!covered_) {
            coverMin_[0] = coverMax_[0] = x;
            coverMin_[1] = coverMax_[1] = y;
            covered_ = true;
            continue;
        }
        coverMin_[0] = std::min(coverMin_[0], x);
        coverMin_[1] = std::min(coverMin_[1], y);
        coverMax_[0] = std::max(coverMax_[0], x);
        coverMax_[1] = std::max(coverMax_[1], y);
    }
}

void Renderer::DrawShape(const DrawItem& item, const Affine2& m) {
    const Rect& r = item.rect;
    float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (r.width <= 0 || r.height <= 0 || fill <= 0) return;
    SDL_Color color = ToSdl(item.color);
    if (color.a == 0) return;
    // The larger of the two axis scales, so that curves are smooth enough in the direction that is
    // stretched most.
    float pxScale = std::max(Length({m.a, m.b}), Length({m.c, m.d}));
    // Earlier shapes may still be waiting in the batch; clipping, bounds and measuring below
    // concern the vertices from here on.
    size_t start = batch_.size();
    Vec2 centre = r.center();
    float rx = r.width / 2, ry = r.height / 2;
    auto circleSegments = [&](float radius) { return ArcSegments(radius * pxScale, 2 * kPi, 12); };

    if (item.sprite == "circle") {
        FillConvex(batch_, Ellipse(centre, rx, ry, circleSegments(std::max(rx, ry)), m), color, feather_);
    } else if (item.sprite == "ring") {
        // For a ring the thickness is a fraction of the radius: 0.25 of a radius of 40 leaves a
        // hole of radius 30. At 1 the hole is gone and a disc is drawn, at 0 nothing is.
        float t = std::clamp(item.ringThickness, 0.0f, 1.0f);
        int n = circleSegments(std::max(rx, ry));
        if (t >= 1) {
            FillConvex(batch_, Ellipse(centre, rx, ry, n, m), color, feather_);
        } else if (t > 0) {
            FeatheredBand(batch_, Ellipse(centre, rx, ry, n, m), Ellipse(centre, rx * (1 - t), ry * (1 - t), n, m), color,
                          feather_);
        }
    } else if (item.sprite == "frame") {
        float radius = std::clamp(item.cornerRadius, 0.0f, std::min(rx, ry));
        // For a frame, unlike a ring, the same field is a width in local units.
        float width = std::clamp(item.ringThickness, 0.0f, std::min(rx, ry));
        // Both outlines with the same points per corner, so that the band pairs them up.
        int segments = ArcSegments(radius * pxScale, 0.5f * kPi, 1);
        if (width >= std::min(rx, ry)) {
            FillConvex(batch_, RoundedRect(r, radius, segments, m), color, feather_);
        } else if (width > 0) {
            // The inner corner radius is smaller by the width, which keeps the corners concentric
            // and the frame equally wide around them.
            FeatheredBand(batch_, RoundedRect(r, radius, segments, m),
                          RoundedRect(Inset(r, width), std::max(0.0f, radius - width), segments, m), color, feather_);
        }
    } else if (item.sprite == "coin") {
        int n = circleSegments(std::max(rx, ry));
        // Later layers cover earlier ones: a coin of radius 50 has a dark rim 7 wide, a face of
        // radius 43 and on it a darker ring from 33 to 29.
        FillConvex(batch_, Ellipse(centre, rx, ry, n, m), Shade(color, 0.78f), feather_);
        FillConvex(batch_, Ellipse(centre, rx * 0.86f, ry * 0.86f, n, m), color, feather_);
        FeatheredBand(batch_, Ellipse(centre, rx * 0.66f, ry * 0.66f, n, m), Ellipse(centre, rx * 0.58f, ry * 0.58f, n, m),
                      Shade(color, 0.86f), feather_);
    } else if (item.sprite == "shadow") {
        float band = item.cornerRadius > 0 ? item.cornerRadius : 0.1f * std::min(r.width, r.height);
        // The fade cannot go deeper than the middle of the shorter side, or the outlines would
        // turn inside out.
        band = std::min(band, std::min(r.width, r.height) / 2);
        float coreRadius = band * 0.5f;
        int segments = std::clamp(ArcSegments((band + coreRadius) * pxScale, 0.5f * kPi, 2), 2, 32);
        constexpr int kBands = 8;
        std::vector<Vec2> previous;
        SDL_Color previousColor{};
        for (int j = 0; j <= kBands; ++j) {
            float d = band * (float)j / kBands;
            float u = (float)j / kBands;
            // A smooth step from clear at the outer edge to the full colour inside: a quarter of
            // the way in gives 0.16 of the alpha, half way gives 0.5.
            SDL_Color c = WithAlpha(color, u * u * (3 - 2 * u));
            // The corner radius shrinks as the inset grows, from 1.5 to 0.5 of the band's width,
            // so the outlines stay concentric where the sides leave room for them; the constant
            // segment count pairs their points.
            std::vector<Vec2> outline = RoundedRect(Inset(r, d), coreRadius + band - d, segments, m);
            if (j > 0) Strip(batch_, previous, previousColor, outline, c);
            previous = std::move(outline);
            previousColor = c;
        }
        Vec2 core = m.Apply(centre);
        for (size_t i = 0, n = previous.size(); i < n; ++i)
            Triangle(batch_, core, color, previous[i], color, previous[(i + 1) % n], color);
    } else {
        // Any sprite name not handled above is drawn as a rectangle, rounded when it has a corner
        // radius.
        float radius = std::clamp(item.cornerRadius, 0.0f, std::min(rx, ry));
        if (radius <= 0) {
            FillConvex(batch_, RoundedRect(r, 0, 1, m), color, feather_);
        } else {
            int segments = ArcSegments(radius * pxScale, 0.5f * kPi, 1);
            FillConvex(batch_, RoundedRect(r, radius, segments, m), color, feather_);
        }
    }

    if (fill < 1) {
        Affine2 inv;
        if (!m.TryInverse(inv)) {
            batch_.resize(start);
            return;
        }
        // Keep the output points whose local x lies left of the cut.
        float cut = r.x + r.width * fill;
        // The inverse's x row turns an output point into local x, so the fill follows the item's
        // own rotation. With x 10, width 200 and fill 0.25, points up to local x 60 stay.
        ClipTriangles(batch_, start, inv.a, inv.c, inv.tx - cut);
    }
    // Taken after the clip, so the bounds cover just the part that is filled.
    Cover(batch_.data() + start, batch_.size() - start);
    if (measuring_) batch_.resize(start);
}

void Renderer::DrawTextTexture(TextTexture& tex, Vec2 topLeft, float localPerPixel, const Affine2& m, SDL_Color color) {
    float w = tex.width * localPerPixel, h = tex.height * localPerPixel;
    // Local y points up, so the bottom corners lie at a smaller y, while the texture's v grows
    // downwards.
    Vec2 corners[4] = {m.Apply(topLeft), m.Apply({topLeft.x + w, topLeft.y}), m.Apply({topLeft.x + w, topLeft.y - h}),
                       m.Apply({topLeft.x, topLeft.y - h})};
    SDL_Vertex v[4] = {Vertex(corners[0], color, {0, 0}), Vertex(corners[1], color, {1, 0}),
                       Vertex(corners[2], color, {1, 1}), Vertex(corners[3], color, {0, 1})};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    Cover(v, 4);
    if (measuring_) return;
    // Shapes batched so far lie beneath this text and must reach the target first.
    Flush();
    Submit(&tex, v, 4, indices, 6);
}

void Renderer::DrawText(const DrawItem& item, const Affine2& m) {
    float size = item.fontSize;
    float k = Length({m.c, m.d});  // output pixels per local unit, vertically
    if (!(size > 0) || k < 1e-6f || item.text.empty()) return;
    SDL_Color color = ToSdl(item.color);
    if (color.a == 0) return;
    Face face = item.font == "icons" ? Face::Icons : item.bold ? Face::SansBold : Face::Sans;
    std::vector<std::string> lines = Lines(item.text);

    // The width is measured at the pixel size that will be rendered and scaled back to local
    // units, so hinting is taken into account.
    auto widest = [&](float s, int ladder) {
        float px = 0;
        for (auto& line : lines) px = std::max(px, MeasureWidth(face, ladder, line));
        return px * s / (float)ladder;
    };
    if (item.fitWidth && item.rect.width > 0) {
        // Width grows almost linearly with size; a second pass absorbs the rounding of hinted glyphs.
        for (int pass = 0; pass < 3; ++pass) {
            float w = widest(size, TextPixelSize(size * k));
            if (w <= item.rect.width || w <= 0) break;
            // Text is only ever shrunk: 125 wide in a space of 100 takes size 40 to 32. If that is
            // still too wide, the later passes go 2% below the exact ratio.
            size *= item.rect.width / w * (pass == 0 ? 1.0f : 0.98f);
        }
    }
    float pixelSize = size * k;
    if (pixelSize < 1) return;
    int ladder = TextPixelSize(pixelSize);
    TTF_Font* font = Font(face, ladder);
    if (!font) return;
    // The texture's size differs from the wanted one by the rounding: size 20 at 1.5 pixels a unit
    // wants 30, gets 31 from the ladder, and u is 20 / 31 = 0.645.
    float u = size / (float)ladder;  // local units per texture pixel
    float lineSkip = (float)TTF_FontLineSkip(font) * u;
    float ascent = (float)TTF_FontAscent(font) * u;
    GlyphBox box = Box(face, ladder, item.text);
    float blockHeight = (box.top - box.bottom) * u + lineSkip * (float)(lines.size() - 1);
    // The first baseline, with y pointing up: for one line with capitals 14 high centred on 100 it
    // is 100 + 7 - 14 = 93, so the capitals span 93 to 107.
    float baseline = item.rect.center().y + blockHeight / 2 - box.top * u;
    for (auto& line : lines) {
        if (!line.empty()) {
            if (TextTexture* tex = Texture(face, ladder, line)) {
                float width = tex->width * u;
                float x = item.alignment == TextAlign::Left    ? item.rect.x
                          : item.alignment == TextAlign::Right ? item.rect.x + item.rect.width - width
                                                               : item.rect.center().x - width / 2;
                DrawTextTexture(*tex, {x, baseline + ascent}, u, m, color);
            }
        }
        // Done for empty lines too, so a blank line keeps its height.
        baseline -= lineSkip;
    }
}

void Renderer::DrawIcon(const DrawItem& item, const Affine2& m, uint32_t codePoint) {
    const Rect& r = item.rect;
    float k = Length({m.c, m.d});
    if (r.width <= 0 || r.height <= 0 || k < 1e-6f) return;
    SDL_Color color = ToSdl(item.color);
    if (color.a == 0) return;
    std::string text = IconText(codePoint);
    // The glyph's proportions from a reference size give the size at which its box fits the rectangle.
    constexpr int kReference = 64;
    GlyphBox ref = Box(Face::Icons, kReference, text);
    float boxW = ref.right - ref.left, boxH = ref.top - ref.bottom;
    // An icon without a glyph, or with one that has no ink, ends here, before the divisions by the
    // box.
    if (boxW <= 0 || boxH <= 0) return;
    // The tighter side decides, so the proportions hold: a reference box of 48 x 56 in a 24 x 24
    // rectangle gives 64 * 24 / 56 = 27.4.
    float size = kReference * std::min(r.width / boxW, r.height / boxH);
    int ladder = TextPixelSize(size * k);
    TTF_Font* font = Font(Face::Icons, ladder);
    TextTexture* tex = font ? Texture(Face::Icons, ladder, text) : nullptr;
    if (!tex) return;
    // Measured again at the size drawn, since hinting moves the outline; scaling the reference box
    // could put the icon slightly off centre.
    GlyphBox box = Box(Face::Icons, ladder, text);
    float u = size / (float)ladder;
    Vec2 c = r.center();
    // Centres the ink rather than the advance, because an icon's side bearings may be uneven.
    float left = c.x - (box.left + box.right) / 2 * u;
    float baseline = c.y - (box.top + box.bottom) / 2 * u;
    DrawTextTexture(*tex, {left, baseline + (float)TTF_FontAscent(font) * u}, u, m, color);
}

void Renderer::Flush() {
    if (batch_.empty()) return;
    Submit(nullptr, batch_.data(), (int)batch_.size(), nullptr, 0);
    batch_.clear();
}

void Renderer::TrimCaches() {
    if (texts_.size() <= kMaxTextTextures) return;
    std::vector<std::pair<long long, decltype(texts_)::iterator>> byAge;
    // Entries of the current frame are not candidates, so the cache may stay above its limit when
    // they make up most of it.
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        if (it->second.lastUsed < frame_) byAge.push_back({it->second.lastUsed, it});
    std::sort(byAge.begin(), byAge.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Goes down to three quarters of the limit, so trimming does not recur every frame: 600
    // entries lose the 216 oldest, leaving 384.
    size_t excess = texts_.size() - kMaxTextTextures * 3 / 4;
    for (size_t i = 0; i < byAge.size() && i < excess; ++i) {
        if (byAge[i].second->second.texture) SDL_DestroyTexture(byAge[i].second->second.texture);
        if (byAge[i].second->second.image) SDL_FreeSurface(byAge[i].second->second.image);
        texts_.erase(byAge[i].second);
    }
}

// ---------------------------------------------------------------------------------------------------

namespace {

// An ARGB surface whose pixels lie in an anonymous mapping of their own, asked to be backed by 2 MB
// pages. A screenshot's frame first touches 8 MB: in 4 KB pages that is two thousand page faults,
// and SDL's own allocation zeroes the pixels in a pass that a fresh mapping makes needless. Elsewhere, or when the mapping fails, SDL allocates the surface.
SDL_Surface* CreateSurface(int width, int height, void*& mapping, size_t& mapped) {
    // Both stay zero when SDL allocates the pixels, which tells FreeSurface that there is nothing
    // to unmap.
    mapping = nullptr;
    mapped = 0;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t kHuge = size_t(2) << 20;
    const size_t pitch = (size_t)width * 4;
    const size_t bytes = pitch * (size_t)height;
    if (width > 0 && height > 0 && bytes >= kHuge) {
        // Rounded up to whole 2 MB pages: 1080 x 1920 pixels take 8,294,400 bytes, so four pages.
        const size_t length = (bytes + kHuge - 1) / kHuge * kHuge;
        // One page more than needed, since the mapping may start anywhere and an aligned start
        // must fit with the full length after it.
        void* raw = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            // Trim the mapping to a 2 MB boundary at both ends.
            uintptr_t start = ((uintptr_t)raw + kHuge - 1) / kHuge * kHuge;
            size_t head = start - (uintptr_t)raw;
            // The spare page is returned as a head and a tail; a zero length is skipped because
            // munmap rejects it.
            if (head) ::munmap(raw, head);
            if (kHuge - head) ::munmap((void*)(start + length), kHuge - head);
            ::madvise((void*)start, length, MADV_HUGEPAGE);
            // SDL does not own pixels given to it this way, so the mapping must be kept and
            // released separately.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom((void*)start, width, height, 32, (int)pitch,
                                                                      SDL_PIXELFORMAT_ARGB8888);
            if (surface) {
                mapping = (void*)start;
                mapped = length;
                return surface;
            }
            ::munmap((void*)start, length);
        }
    }
#endif
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

// The surface goes first, as its pixels lie in the mapping. The ordinary case has no mapping and
// ends with SDL's own free.
void FreeSurface(SDL_Surface* surface, void* mapping, size_t mapped) {
    if (surface) SDL_FreeSurface(surface);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (mapping) ::munmap(mapping, mapped);
#else
    (void)mapping;
    (void)mapped;
#endif
}

}  // namespace

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::Create(int width, int height, const FontFiles& fonts,
                                                         std::string& error) {
    std::unique_ptr<OpenedFonts> opened = OpenedFonts::Open(fonts, error);
    return opened ? Create(width, height, std::move(opened), error) : nullptr;
}

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::Create(int width, int height, std::unique_ptr<OpenedFonts> fonts,
                                                         std::string& error) {
    std::unique_ptr<OffscreenCanvas> c(new OffscreenCanvas());
    c->surface_ = CreateSurface(width, height, c->surfaceMapping_, c->surfaceMapped_);
    if (!c->surface_) {
        error = std::string("cannot create an offscreen surface: ") + SDL_GetError();
        // Returning early destroys the canvas, whose destructor frees whatever was created so far.
        return nullptr;
    }
    c->renderer_ = Renderer::Create(c->surface_, std::move(fonts), error);
    if (!c->renderer_) return nullptr;
    c->renderer_->SetBandThreads(ScreenshotThreads());
    return c;
}

OffscreenCanvas::~OffscreenCanvas() {
    // The renderer draws into the surface, so it is destroyed before the memory beneath it.
    renderer_.reset();
    FreeSurface(surface_, surfaceMapping_, surfaceMapped_);
}

void OffscreenCanvas::Draw(const DrawList& list) {
    // The first call has no last list, which makes DrawChanges draw everything.
    renderer_->DrawChanges(list, last_.get());
    // A copy, so the comparison next time still holds after the caller changes its own list. It
    // must match what is on the surface, so nothing else should draw there.
    last_ = std::make_unique<DrawList>(list);
}

bool OffscreenCanvas::SavePng(const std::string& path, std::string& error) { return WritePng(surface_, path, error); }

bool OffscreenCanvas::Capture(const DrawList& list, std::vector<unsigned char>& png, std::string& error) {
    if (!PngStrips::Suits(surface_, error)) return false;
    const std::vector<int> tops = renderer_->BandTops();
    PngStrips strips(surface_, tops);
    const int count = strips.count();
    // A strip's "up" filter reads the row above it, the last of the band before: a strip is deflated
    // once its band and the one above are drawn, by whichever of the two threads finishes second.
    std::vector<std::atomic<bool>> drawn((size_t)count), taken((size_t)count);
    auto deflate = [&](int strip) {
        // Called for a band and the one below it, so the index may be one past the end, and either
        // neighbour may still be undrawn.
        if (strip >= count || !drawn[(size_t)strip] || (strip > 0 && !drawn[(size_t)strip - 1])) return;
        // Both neighbours' threads can arrive here together; the exchange lets exactly one of them
        // deflate the strip.
        if (!taken[(size_t)strip].exchange(true)) strips.Deflate(strip);
    };
    renderer_->SetBandDrawn([&](int band) {
        // The flag is set before either strip is tested, so of two threads finishing neighbouring
        // bands at once, at least one sees both flags.
        drawn[(size_t)band] = true;
        deflate(band);
        deflate(band + 1);
    });
    // The callback refers to locals of this method, so it is removed on the way out even when
    // drawing throws.
    struct Forget {
        Renderer& renderer;
        ~Forget() { renderer.SetBandDrawn(nullptr); }
    } forget{*renderer_};
    Draw(list);
    // A partial redraw (or one on a single thread) leaves the strips to deflate now.
    std::vector<int> left;
    for (int i = 0; i < count; ++i)
        if (!taken[(size_t)i]) left.push_back(i);
    // Strips already taken were deflated inside the drawing's callbacks, so just the rest remain
    // before Join, which needs them all.
    RunSideBySide((int)left.size(), ScreenshotThreads(), [&](int i) { strips.Deflate(left[(size_t)i]); });
    return strips.Join(png, error);
}

uint32_t OffscreenCanvas::PixelAt(int x, int y) {
    // Outside the surface the answer is 0, the same as for a black pixel.
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    SDL_LockSurface(surface_);
    Uint32 pixel = *(const Uint32*)((const Uint8*)surface_->pixels + y * surface_->pitch + x * 4);
    SDL_UnlockSurface(surface_);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, surface_->format, &r, &g, &b);
    // Packed as 0xRRGGBB without alpha: red 255, green 128 and blue 0 give 0xFF8000.
    return ((uint32_t)r << 16) | ((uint32_t)g << 8) | b;
}

}  // namespace septet

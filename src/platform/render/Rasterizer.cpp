/*
 * Turns closed contours into antialiased pixels by summing signed areas. Fill sends the contours'
 * sides to Edge, which cuts them into rows, and Deposit notes in area_ how much each piece changes
 * the coverage from one column to the next. Fill then adds up each row from left to right, blends
 * the colour from ColorAt into canvas_ and zeroes area_ for the next call. canvas_ keeps
 * premultiplied colour between calls, so later fills lie over earlier ones until Take converts it
 * to bytes.
 */
#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Sizes below 1 become 1. A row has two cells more than pixels because an edge clamped to x =
// width_ makes Deposit write to columns width_ and width_ + 1.
Rasterizer::Rasterizer(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      stride_(width_ + 2),
      area_(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0.0f),
      canvas_(static_cast<size_t>(width_) * static_cast<size_t>(height_), glm::vec4(0.0f)) {}

// The shares written add up to d, so the running sum carries the whole d to the pixels right of
// the edge. With xa = 2.25, xb = 2.75 and d = 1, columns 2 and 3 get 0.5 each: pixel 2 ends half
// covered, pixel 3 fully.
void Rasterizer::Deposit(int row, float xa, float xb, float d) {
    float* a = &area_[static_cast<size_t>(row) * stride_];
    float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    float x0floor = std::floor(x0);
    int x0i = static_cast<int>(x0floor);
    float x1ceil = std::ceil(x1);
    int x1i = static_cast<int>(x1ceil);
    if (x1i <= x0i + 1) {
        // The edge stays within one pixel column in this row.
        float xmf = 0.5f * (xa + xb) - x0floor;
        a[x0i] += d - d * xmf;
        a[x0i + 1] += d * xmf;
        return;
    }
    float s = 1.0f / (x1 - x0);
    float x0f = x0 - x0floor;
    float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
    float x1f = x1 - x1ceil + 1.0f;
    float am = 0.5f * s * x1f * x1f;
    a[x0i] += d * a0;
    if (x1i == x0i + 2) {
        a[x0i + 1] += d * (1.0f - a0 - am);
    } else {
        float a1 = s * (1.5f - x0f);
        a[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) a[xi] += d * s;
        float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        a[x1i - 1] += d * (1.0f - a2 - am);
    }
    a[x1i] += d * am;
}

void Rasterizer::Edge(glm::vec2 p0, glm::vec2 p1) {
    if (p0.y == p1.y) return;
    float dir = 1.0f;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        // Sides going up count negative, so the two sides of a shape cancel to 0 to the right of
        // it.
        dir = -1.0f;
    }
    float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
    int yEnd = std::min(height_, static_cast<int>(std::ceil(p1.y)));
    for (int y = yStart; y < yEnd; ++y) {
        float top = std::max(static_cast<float>(y), p0.y);
        float bottom = std::min(static_cast<float>(y + 1), p1.y);
        if (bottom <= top) continue;
        float xa = p0.x + (top - p0.y) * dxdy;
        float xb = p0.x + (bottom - p0.y) * dxdy;
        Deposit(y, std::clamp(xa, 0.0f, static_cast<float>(width_)), std::clamp(xb, 0.0f, static_cast<float>(width_)),
                (bottom - top) * dir);
    }
}

glm::vec4 Rasterizer::ColorAt(const Paint& p, float x, float y) const {
    if (p.gradient == Gradient::None) return p.from;
    // Keeps a box without width or height from dividing by zero.
    glm::vec2 size = glm::max(p.boxMax - p.boxMin, glm::vec2(1e-3f));
    float t = 0;
    if (p.gradient == Gradient::Vertical) t = (y - p.boxMin.y) / size.y;
    else if (p.gradient == Gradient::Horizontal) t = (x - p.boxMin.x) / size.x;
    else t = glm::length((glm::vec2(x, y) - (p.boxMin + p.boxMax) * 0.5f) / (size * 0.5f));
    return glm::mix(p.from, p.to, std::clamp(t, 0.0f, 1.0f));
}

void Rasterizer::Fill(const std::vector<Contour>& contours, const Paint& paint) {
    const float w = static_cast<float>(width_);
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto& c : contours)
        for (auto& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    // Without a single point the bounds are still inverted.
    if (lo.x > hi.x) return;
    int rowStart = std::max(0, static_cast<int>(std::floor(lo.y)));
    int rowEnd = std::min(height_, static_cast<int>(std::ceil(hi.y)) + 1);
    if (rowStart >= rowEnd || hi.x < 0 || lo.x > w) return;

    for (auto& c : contours) {
        if (c.size() < 3) continue;
        for (size_t i = 0; i < c.size(); ++i) {
            glm::vec2 a = c[i], b = c[(i + 1) % c.size()];
            // Split where the edge leaves the picture sideways: outside parts become
            // vertical edges on the border, which cover the same pixels inside.
            float tLeft = 2, tRight = 2;  // where it crosses x = 0 and x = w; 2: nowhere
            // With w = 100, a side from x = -50 to x = 150 gives 0.25 and 0.75, hence three
            // pieces.
            if (a.x * b.x < 0) tLeft = -a.x / (b.x - a.x);
            if ((a.x - w) * (b.x - w) < 0) tRight = (w - a.x) / (b.x - a.x);
            // The pieces are cut in order along the side, which may run right to left.
            if (tLeft > tRight) std::swap(tLeft, tRight);
            float t0 = 0;
            for (float t : {tLeft, tRight})
                if (t < 1) {
                    Edge(glm::mix(a, b, t0), glm::mix(a, b, t));
                    t0 = t;
                }
            Edge(glm::mix(a, b, t0), b);
        }
    }

    int colStart = std::clamp(static_cast<int>(std::floor(lo.x)), 0, width_);
    for (int y = rowStart; y < rowEnd; ++y) {
        float* a = &area_[static_cast<size_t>(y) * stride_];
        float sum = 0;
        // Everything left of colStart was clamped onto column 0..colStart.
        for (int x = 0; x < colStart; ++x) {
            sum += a[x];
            a[x] = 0;
        }
        for (int x = colStart; x < stride_; ++x) {
            sum += a[x];
            a[x] = 0;
            if (x >= width_) continue;
            // Overlapping contours of the same direction add up to 2 and are capped at 1; opposite
            // ones cancel to 0, which leaves a hole.
            float cover = std::min(1.0f, std::abs(sum));
            // So little cover would round to 0 in an 8-bit alpha: 255 / 512 is just under 0.5.
            if (cover < 1.0f / 512.0f) continue;
            glm::vec4 c = ColorAt(paint, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float alpha = c.a * cover;
            glm::vec4& dst = canvas_[static_cast<size_t>(y) * width_ + x];
            dst = glm::vec4(glm::vec3(c) * alpha, alpha) + dst * (1.0f - alpha);
        }
    }
}

Bitmap Rasterizer::Take() const {
    Bitmap out(width_, height_);
    for (size_t i = 0; i < canvas_.size(); ++i) {
        const glm::vec4& c = canvas_[i];
        uint8_t* px = &out.pixels[i * 4];
        float a = std::clamp(c.a, 0.0f, 1.0f);
        // Undoes the premultiplying: half-covered white, stored as 0.5 with alpha 0.5, comes out
        // as 1. Zero alpha gives black instead of a division by zero.
        glm::vec3 rgb = a > 0 ? glm::clamp(glm::vec3(c) / a, 0.0f, 1.0f) : glm::vec3(0.0f);
        px[0] = static_cast<uint8_t>(std::lround(rgb.r * 255));
        px[1] = static_cast<uint8_t>(std::lround(rgb.g * 255));
        px[2] = static_cast<uint8_t>(std::lround(rgb.b * 255));
        px[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
    return out;
}

}  // namespace platform

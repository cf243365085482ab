#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A picture in memory: 8-bit red, green, blue, alpha (straight, not premultiplied),
// rows from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A bitmap kept small until it is shown: its pixels as ARGB words (the order textures
// take), with runs of one pixel written once, then deflated. Drawn pictures are mostly
// clear space and flat fills, so they shrink twenty times over or more.
struct PackedBitmap {
    int width = 0;
    int height = 0;
    bool opaque = false;          // no see-through pixel
    // The runs: a count, then its one pixel; or a count with the top bit and that many
    // pixels. Deflated into `deflated` (words then empty) unless zlib is not to be had.
    std::vector<uint32_t> words;
    std::vector<uint8_t> deflated;
    size_t runWords = 0;  // words before deflating

    static PackedBitmap Pack(const Bitmap& bmp);
    std::vector<uint32_t> UnpackArgb() const;  // width * height pixels, rows from the top
    size_t Bytes() const { return words.size() * sizeof(uint32_t) + deflated.size(); }
};

// A pixel as a texture takes it: alpha, red, green, blue from the top byte down.
inline uint32_t ArgbAt(const Bitmap& bmp, size_t i) {
    const uint8_t* p = &bmp.pixels[i * 4];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

}  // namespace platform

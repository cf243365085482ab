#include "platform/render/Bitmap.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {
constexpr uint32_t kLiteral = 0x80000000u;
constexpr size_t kMostCount = 0x7fffffffu;
}  // namespace

PackedBitmap PackedBitmap::Pack(const Bitmap& bmp) {
    PackedBitmap out;
    out.width = bmp.width;
    out.height = bmp.height;
    const size_t n = static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height);
    out.opaque = n > 0;
    size_t literal = SIZE_MAX;  // the count word of the open literal
    for (size_t i = 0; i < n;) {
        const uint32_t px = ArgbAt(bmp, i);
        out.opaque = out.opaque && (px >> 24) == 255;
        size_t run = 1;
        while (i + run < n && run < kMostCount && ArgbAt(bmp, i + run) == px) ++run;
        if (run >= 3) {  // shorter runs cost no less than writing the pixels out
            out.words.push_back(static_cast<uint32_t>(run));
            out.words.push_back(px);
            literal = SIZE_MAX;
        } else {
            for (size_t k = 0; k < run; ++k) {
                if (literal == SIZE_MAX || (out.words[literal] & ~kLiteral) == kMostCount) {
                    literal = out.words.size();
                    out.words.push_back(kLiteral);
                }
                out.words.push_back(px);
                ++out.words[literal];
            }
        }
        i += run;
    }
    out.words.shrink_to_fit();
    return out;
}

std::vector<uint32_t> PackedBitmap::UnpackArgb() const {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> argb(n);
    size_t at = 0;
    for (size_t w = 0; w < words.size() && at < n;) {
        const uint32_t head = words[w++];
        const size_t count = std::min<size_t>(head & ~kLiteral, n - at);
        if (head & kLiteral) {
            const size_t have = std::min(count, words.size() - w);
            std::copy_n(words.begin() + static_cast<std::ptrdiff_t>(w), have, argb.begin() + static_cast<std::ptrdiff_t>(at));
            w += count;
        } else if (w < words.size()) {
            std::fill_n(argb.begin() + static_cast<std::ptrdiff_t>(at), count, words[w++]);
        }
        at += count;
    }
    return argb;
}

}  // namespace platform

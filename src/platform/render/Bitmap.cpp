/*
 * Turns a picture into run-length words and deflates those, then does the reverse to give ARGB
 * pixels for a texture. Pack reads the pixels as one long row, so a run may cross from one row
 * into the next. Once a deflated copy exists the words are dropped, and UnpackArgb inflates them
 * again before decoding. Both directions reach zlib through the same set of function pointers, and
 * without it the words themselves stay as the stored form.
 */
#include "platform/render/Bitmap.h"

#include <algorithm>
#include <cstddef>

#include <dlfcn.h>
#include <zlib.h>

namespace platform {

namespace {
constexpr uint32_t kLiteral = 0x80000000u;
// The largest count that leaves the marker bit clear; longer runs and literals are split.
constexpr size_t kMostCount = 0x7fffffffu;

// zlib, opened when a picture is first packed: headless runs that draw nothing never
// load it, and without it pictures are kept as runs alone.
struct Zlib {
    decltype(&::compressBound) bound = nullptr;
    decltype(&::compress2) deflate = nullptr;
    decltype(&::uncompress) inflate = nullptr;
    bool Usable() const { return bound && deflate && inflate; }
};

// A local static is filled once even when several packing threads arrive together. A library or
// symbol that is not found leaves null pointers, so Usable stays false from then on.
const Zlib& Z() {
    static const Zlib z = [] {
        Zlib found;
        if (void* lib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL)) {
            found.bound = reinterpret_cast<decltype(&::compressBound)>(dlsym(lib, "compressBound"));
            found.deflate = reinterpret_cast<decltype(&::compress2)>(dlsym(lib, "compress2"));
            found.inflate = reinterpret_cast<decltype(&::uncompress)>(dlsym(lib, "uncompress"));
        }
        return found;
    }();
    return z;
}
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
            // The pixels A A A A B C C become 4, A, 0x80000003, B, C, C: the two Cs join the
            // literal that B opened. The open literal is held as an index because push_back may
            // move the words.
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
    // Kept because the deflated bytes do not tell UnpackArgb how much room to make.
    out.runWords = out.words.size();
    if (const Zlib& z = Z(); z.Usable()) {
        // The quickest level: most of the gain, and unpacking a shown picture stays well
        // under a millisecond.
        const uLong from = static_cast<uLong>(out.words.size() * sizeof(uint32_t));
        // The worst-case size, so the output cannot run out of room; deflate then sets size to
        // what it used.
        uLongf size = z.bound(from);
        std::vector<uint8_t> deflated(size);
        if (z.deflate(deflated.data(), &size, reinterpret_cast<const Bytef*>(out.words.data()), from, 1) == Z_OK) {
            deflated.resize(size);
            deflated.shrink_to_fit();
            out.deflated = std::move(deflated);
            out.words = {};
        }
    }
    out.words.shrink_to_fit();
    return out;
}

std::vector<uint32_t> PackedBitmap::UnpackArgb() const {
    if (!deflated.empty()) {
        PackedBitmap runs;
        runs.width = width;
        runs.height = height;
        runs.words.resize(runWords);
        uLongf size = static_cast<uLongf>(runWords * sizeof(uint32_t));
        if (!Z().Usable() || Z().inflate(reinterpret_cast<Bytef*>(runs.words.data()), &size, deflated.data(),
                                         static_cast<uLong>(deflated.size())) != Z_OK)
            runs.words.clear();  // cannot happen with what Pack made: a clear picture then
        // The inner copy has no deflated bytes, so this goes one level deep.
        return runs.UnpackArgb();
    }
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> argb(n);
    size_t at = 0;
    for (size_t w = 0; w < words.size() && at < n;) {
        const uint32_t head = words[w++];
        // Cut to the pixels still missing, so no count writes past the end; pixels that no run
        // reaches stay 0, which is clear.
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

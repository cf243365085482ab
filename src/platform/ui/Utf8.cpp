/*
 * Works on UTF-8 by telling the bytes that begin a character from those that continue one. Count,
 * Head and PopBack rely on that distinction alone and do not validate, while Clean decodes each
 * sequence and keeps just the well-formed ones.
 */
#include "platform/ui/Utf8.h"

#include <cstdint>

namespace platform {

namespace {
// Continuation bytes have the form 10xxxxxx.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t Utf8::Count(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!Continuation(c)) ++n;
    return n;
}

std::string Utf8::Head(const std::string& s, size_t count) {
    size_t i = 0, n = 0;
    while (i < s.size()) {
        if (!Continuation(static_cast<unsigned char>(s[i]))) {
            // Stops at the start of the next character, not right after counting the last, so that
            // one keeps its continuation bytes.
            if (n == count) break;
            ++n;
        }
        ++i;
    }
    return s.substr(0, i);
}

void Utf8::PopBack(std::string& s) {
    while (!s.empty() && Continuation(static_cast<unsigned char>(s.back()))) s.pop_back();
    if (!s.empty()) s.pop_back();
}

std::string Utf8::Clean(const std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = Continuation(static_cast<unsigned char>(s[i + k]));
        // Line breaks are dropped as well; tab is the one exception.
        if (ok && len == 1 && c < 0x20 && c != '\t') ok = false;  // control characters
        if (ok && len > 1) {
            // The shortest form only, no surrogate halves, nothing past U+10FFFF: what
            // every reader of the profile takes for UTF-8.
            uint32_t code = c & (0x7F >> len);
            // For C3 A9 the lead byte leaves 3, and (3 << 6) | 0x29 gives 0xE9.
            for (size_t k = 1; k < len; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = code >= kShortest[len] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        if (ok) out.append(s, i, len);
        // A bad sequence costs one byte, so a valid character right after a stray lead byte
        // survives.
        i += ok ? len : 1;
    }
    return out;
}

}  // namespace platform

#include "platform/ui/Utf8.h"

namespace platform {

namespace {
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
        if (ok && len == 1 && c < 0x20 && c != '\t') ok = false;  // control characters
        if (ok) out.append(s, i, len);
        i += ok ? len : 1;
    }
    return out;
}

}  // namespace platform

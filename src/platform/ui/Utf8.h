#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Character-wise handling of UTF-8 texts (a character is one code point).
class Utf8 {
public:
    static size_t Count(const std::string& s);
    // The first `count` characters.
    static std::string Head(const std::string& s, size_t count);
    // Removes the last character, if any.
    static void PopBack(std::string& s);
    // Drops bytes that do not form valid UTF-8 (typed or pasted text).
    static std::string Clean(const std::string& s);
};

}  // namespace platform

/*
 * Checks JSON text in one forward pass without building values: its grammar, its nesting depth and
 * the size of its numbers. Run keeps the open containers on a stack of its own, so deep input
 * costs no recursion, and alternates between reading a value, closing what has ended and reading a
 * key. The token helpers share the position p_: each starts at its token and on success leaves p_
 * just past it. In the same pass Run records where the members of one chosen top-level object lie.
 */
#include "platform/engine/JsonScan.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

class Scanner {
public:
    Scanner(std::string_view text, int mostDepth, double mostNumber)
        : t_(text), mostDepth_(mostDepth), mostNumber_(mostNumber) {}

    bool Run(const std::string& outer, JsonOutline* outline);

private:
    bool End() const { return p_ >= t_.size(); }
    unsigned char At() const { return static_cast<unsigned char>(t_[p_]); }
    void SkipSpace() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t')) ++p_;
    }
    bool Hex4(uint32_t& v);
    bool String(std::string* out);
    bool Number();
    bool Literal(std::string_view word);

    // A view of the caller's text, which must outlive the scan. Recorded ranges are byte offsets
    // into it, counting a byte order mark if there is one.
    std::string_view t_;
    size_t p_ = 0;
    int mostDepth_;
    double mostNumber_;
};

// Encodes a code point in one to four bytes, with six bits in each trailing byte: 0x20AC gives E2
// 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool Scanner::Hex4(uint32_t& v) {
    if (p_ + 4 > t_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = t_[p_++];
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
        else return false;
    }
    return true;
}

// At the opening quote; leaves past the closing one. Escapes, control characters and
// UTF-8 are held to the same rules as the parser's.
bool Scanner::String(std::string* out) {
    // With a null out the string is checked just as strictly, but nothing is copied.
    ++p_;
    while (p_ < t_.size()) {
        const unsigned char c = At();
        if (c == '"') {
            ++p_;
            return true;
        }
        if (c < 0x20) return false;
        if (c == '\\') {
            if (++p_ >= t_.size()) return false;
            const char e = t_[p_++];
            char plain = 0;
            switch (e) {
                case '"': plain = '"'; break;
                case '\\': plain = '\\'; break;
                case '/': plain = '/'; break;
                case 'b': plain = '\b'; break;
                case 'f': plain = '\f'; break;
                case 'n': plain = '\n'; break;
                case 'r': plain = '\r'; break;
                case 't': plain = '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low half alone
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (p_ + 2 > t_.size() || t_[p_] != '\\' || t_[p_ + 1] != 'u') return false;
                        p_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    if (out) AppendUtf8(*out, cp);
                    continue;
                }
                default: return false;
            }
            if (out) *out += plain;
            continue;
        }
        if (c < 0x80) {
            if (out) *out += static_cast<char>(c);
            ++p_;
            continue;
        }
        // A multi-byte UTF-8 sequence, well formed (no overlong forms, no surrogates).
        int more = 0;
        // These bounds hold for the first continuation byte, and some lead bytes narrow them. E0
        // needs at least A0, so the overlong E0 80 80 is refused; ED stops at 9F, short of the
        // surrogates; F4 stops at 8F, so nothing exceeds 0x10FFFF. Later bytes get the full range
        // back.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c == 0xE0) more = 2, lo = 0xA0;
        else if (c >= 0xE1 && c <= 0xEC) more = 2;
        else if (c == 0xED) more = 2, hi = 0x9F;
        else if (c >= 0xEE && c <= 0xEF) more = 2;
        else if (c == 0xF0) more = 3, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) more = 3;
        else if (c == 0xF4) more = 3, hi = 0x8F;
        else return false;
        const size_t begin = p_++;
        for (int i = 0; i < more; ++i, ++p_) {
            if (p_ >= t_.size()) return false;
            const unsigned char n = At();
            if (n < lo || n > hi) return false;
            lo = 0x80, hi = 0xBF;
        }
        if (out) out->append(t_.substr(begin, p_ - begin));
    }
    return false;
}

// Checks the form and then the magnitude, leaving the sign out of the comparison. It stops at the
// first character that cannot continue the number: for 01 it accepts the 0, and Run then refuses
// the 1 because it is no separator.
bool Scanner::Number() {
    const size_t begin = p_;
    if (t_[p_] == '-') ++p_;
    if (End()) return false;
    const size_t digits = p_;
    if (t_[p_] == '0') {
        ++p_;
    } else if (t_[p_] >= '1' && t_[p_] <= '9') {
        while (!End() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
    } else {
        return false;
    }
    const size_t whole = p_ - digits;
    bool fraction = false, exponent = false;
    if (!End() && t_[p_] == '.') {
        fraction = true;
        ++p_;
        if (End() || t_[p_] < '0' || t_[p_] > '9') return false;
        while (!End() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
    }
    if (!End() && (t_[p_] == 'e' || t_[p_] == 'E')) {
        exponent = true;
        ++p_;
        if (!End() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
        if (End() || t_[p_] < '0' || t_[p_] > '9') return false;
        while (!End() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
    }
    if (!fraction && !exponent) {
        // Whole numbers are compared exactly, as the reader compares them.
        if (whole > 18) return false;
        // At most 18 digits get here, and 999999999999999999 fits in 64 bits, so the sum cannot
        // overflow.
        uint64_t v = 0;
        for (size_t i = digits; i < p_; ++i) v = v * 10 + static_cast<uint64_t>(t_[i] - '0');
        // The double test alone can be fooled by rounding: with a bound of 9007199254740992, the
        // value 9007199254740993 rounds down to the bound and passes, and the integer test refuses
        // it.
        return static_cast<double>(v) <= mostNumber_ && v <= static_cast<uint64_t>(mostNumber_);
    }
    // Fewer whole digits than the bound has cannot reach it; the rest is read as the parser reads it.
    if (!exponent && mostNumber_ >= 1e7 && whole <= 7) return true;
    // strtod needs a terminated string, which a view does not promise. 1e999 becomes infinity and
    // is refused whatever the bound.
    const std::string token(t_.substr(begin, p_ - begin));
    const double v = std::strtod(token.c_str(), nullptr);
    return std::isfinite(v) && std::fabs(v) <= mostNumber_;
}

bool Scanner::Literal(std::string_view word) {
    if (t_.substr(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
}

bool Scanner::Run(const std::string& outer, JsonOutline* outline) {
    // A byte order mark is passed over, as the parser does.
    if (t_.size() >= 3 && t_.substr(0, 3) == "\xEF\xBB\xBF") p_ = 3;
    std::vector<char> stack;  // '{' or '['
    stack.reserve(static_cast<size_t>(mostDepth_) + 1);
    std::string key;
    bool inOuter = false;      // the value being read at depth 2 is a member of OUTER
    bool atOuterKey = false;   // the value about to be read is OUTER itself
    std::string member;
    size_t memberBegin = 0;
    bool capturing = false;    // OUTER's members are being recorded
    SkipSpace();
    for (;;) {
        // A value.
        if (End()) return false;
        // While capturing, two open containers mean that this value belongs directly to OUTER.
        // Deeper values see a taller stack and leave memberBegin alone.
        if (capturing && stack.size() == 2) inOuter = true, memberBegin = p_;
        const char c = t_[p_];
        if (c == '{' || c == '[') {
            // Tested before the push, so with a limit of 2, [[1]] passes and [[[1]]] does not.
            if (static_cast<int>(stack.size()) >= mostDepth_) return false;
            if (stack.empty() && c == '{' && outline) outline->topIsObject = true;
            // atOuterKey is set only when an outline was given, so the pointer is not null here.
            // Clearing the members lets the last OUTER win when the key is repeated.
            if (atOuterKey) {
                outline->outerIsObject = c == '{';
                outline->members.clear();
                capturing = c == '{';
                atOuterKey = false;
            }
            stack.push_back(c);
            ++p_;
            SkipSpace();
            if (End()) return false;
            // An empty container is closed here, because both the value and the key step would
            // refuse its closing bracket.
            if (t_[p_] == (c == '{' ? '}' : ']')) {
                ++p_;
                stack.pop_back();
            } else if (c == '{') {
                goto key;
            } else {
                continue;
            }
        } else {
            if (atOuterKey) {
                outline->outerIsObject = false;
                outline->members.clear();
                atOuterKey = false;
            }
            bool ok = false;
            if (c == '"') ok = String(nullptr);
            else if (c == '-' || (c >= '0' && c <= '9')) ok = Number();
            else if (c == 't') ok = Literal("true");
            else if (c == 'f') ok = Literal("false");
            else if (c == 'n') ok = Literal("null");
            if (!ok) return false;
        }
        // After a value: a separator, the end of containers, or the end of the text.
        for (;;) {
            if (inOuter && stack.size() == 2) {
                // Recorded before spaces are skipped, so the range ends right after the value:
                // with outer "s", {"s":{"x": 50}} records x as 11 to 13. A repeated name
                // overwrites the earlier range.
                outline->members[member] = {memberBegin, p_};
                inOuter = false;
            }
            if (capturing && stack.size() == 1) capturing = false;
            SkipSpace();
            // The top value is complete and only spaces may follow it, so {} x is refused.
            if (stack.empty()) return End();
            if (End()) return false;
            const char s = t_[p_];
            if (s == ',') {
                ++p_;
                SkipSpace();
                // A comma must lead to another key or value, so neither {"a":1,} nor [1,] passes.
                if (stack.back() == '{') goto key;
                break;  // the next value of the array
            }
            if (s != (stack.back() == '{' ? '}' : ']')) return false;
            ++p_;
            // The container just closed is itself a finished value, so the loop goes round again
            // to record it or close its parent.
            stack.pop_back();
        }
        continue;
    key:
        // A member's name and its colon; then its value.
        if (End() || t_[p_] != '"') return false;
        {
            // Only top-level keys and OUTER's member names are decoded; other keys are checked
            // without copying. Comparing decoded text lets a key spelled with escapes match too.
            const bool wanted = outline && (stack.size() == 1 || (capturing && stack.size() == 2));
            key.clear();
            if (!String(wanted ? &key : nullptr)) return false;
            if (wanted && stack.size() == 1) atOuterKey = key == outer;
            if (wanted && stack.size() == 2) member = key;
        }
        SkipSpace();
        if (End() || t_[p_] != ':') return false;
        ++p_;
        SkipSpace();
    }
}

}  // namespace

// True only when the whole text passes. The outline is reset before the scan and again on failure,
// so no ranges from a refused text remain. It may be null when only the check is wanted.
bool ScanJson(std::string_view text, int mostDepth, double mostNumber, const std::string& outer, JsonOutline* outline) {
    if (outline) *outline = JsonOutline{};
    Scanner scanner(text, mostDepth, mostNumber);
    const bool ok = scanner.Run(outer, outline);
    if (!ok && outline) *outline = JsonOutline{};
    return ok;
}

}  // namespace platform

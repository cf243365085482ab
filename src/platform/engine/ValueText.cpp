/*
 * Converts values to short readable text and such text back to JSON, and rotations to and from
 * angles in degrees. The Format functions for vectors, colours and rotations all go through
 * FormatReal, so numbers look alike everywhere. ParseValueText runs a small recursive Reader that
 * takes lists in square or round brackets, so a formatted vector reads back as an array. Text that
 * does not parse as a value may still be accepted as plain words.
 */
#include "platform/engine/ValueText.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstring>

namespace platform {

std::string FormatReal(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero as well, which would otherwise print as "-0".
    if (v == 0.0f) return "0";
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same float:
    // 0.1f gives "0.1". It writes no terminating zero, hence the string built from the end
    // pointer.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string FormatText(const std::string& s) {
    // Quotes show where a text with blanks begins and ends, and make an empty one visible: Jump
    // stays bare, big jump is quoted.
    bool blank = s.empty() || s.find_first_of(" \t\n") != std::string::npos;
    return blank ? "\"" + s + "\"" : s;
}

namespace {
// Appends rather than chaining operator+, which GCC 12 misreads at -O2 (-Wrestrict).
std::string Tuple(std::initializer_list<float> values) {
    std::string s = "(";
    bool first = true;
    for (float v : values) {
        if (!first) s += ", ";
        s += FormatReal(v);
        first = false;
    }
    s += ")";
    return s;
}
}  // namespace

std::string FormatVec(const glm::vec2& v) { return Tuple({v.x, v.y}); }
std::string FormatVec(const glm::vec3& v) { return Tuple({v.x, v.y, v.z}); }
std::string FormatColor(const Color& c) { return Tuple({c.r, c.g, c.b, c.a}); }

// Takes degrees. The product turns a vector about z first, then x, then y; EulerFromQuat relies on
// this same order, so the two have to change together.
glm::quat QuatFromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

// Gives angles from 0 up to 360 that make the same rotation, not always the ones put in: (120, 0,
// 0) comes back as (60, 180, 180), since asin yields x only from -90 to 90.
glm::vec3 EulerFromQuat(const glm::quat& q) {
    // M = Ry * Rx * Rz; glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    double m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    // In this order m12 is -sin(x). Rounding can push it just past 1, where asin would give NaN.
    double sx = std::clamp(-m12, -1.0, 1.0);
    double x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.999999) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // With x at about 90 or -90 degrees, cos(x) nearly vanishes and y and z turn about the
        // same axis, so only their combination is known. All of it goes to y: (90, 30, 10) reads
        // as about (90, 20, 0).
        y = std::atan2(-static_cast<double>(m[0][2]), static_cast<double>(m[0][0]));
        z = 0;
    }
    auto deg = [](double a) {
        double d = a * 180.0 / M_PI;
        d = std::round(d * 1e4) / 1e4;  // hide float noise: 179.99998 reads 180
        d = std::fmod(d, 360.0);
        // fmod keeps the sign, so -90 becomes 270 here.
        if (d < 0) d += 360.0;
        if (d >= 360.0 || d == -0.0) d = 0.0;
        return static_cast<float>(d);
    };
    return {deg(x), deg(y), deg(z)};
}

std::string FormatEuler(const glm::quat& q) { return FormatVec(EulerFromQuat(q)); }

namespace {

// A cursor over the text: each successful read leaves i just past what it took. It holds a
// reference, so the text must outlive it.
struct Reader {
    const std::string& s;
    size_t i = 0;
    void Skip() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    bool At(char c) {
        Skip();
        return i < s.size() && s[i] == c;
    }
    std::optional<Json> Value() {
        Skip();
        if (i >= s.size()) return std::nullopt;
        char c = s[i];
        if (c == '[' || c == '(') return List(c == '[' ? ']' : ')');
        if (c == '"') {
            // The text runs to the next quote with no escapes; a quote left open fails the read.
            size_t end = s.find('"', i + 1);
            if (end == std::string::npos) return std::nullopt;
            std::string text = s.substr(i + 1, end - i - 1);
            i = end + 1;
            return Json(text);
        }
        // A bare word ends at a comma or closing bracket, not at a blank, so [big jump, 3] holds
        // "big jump" and 3.
        size_t start = i;
        while (i < s.size() && s[i] != ',' && s[i] != ']' && s[i] != ')') ++i;
        std::string word = s.substr(start, i - start);
        while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
        // Nothing before the comma or bracket is a failure, which rejects "[1,]" and "[,2]".
        if (word.empty()) return std::nullopt;
        return Word(word);
    }
    std::optional<Json> List(char close) {
        ++i;
        Json arr = Json::array();
        if (At(close)) {
            ++i;
            return arr;
        }
        while (true) {
            auto v = Value();
            if (!v) return std::nullopt;
            arr.push_back(*v);
            Skip();
            if (i >= s.size()) return std::nullopt;
            if (s[i] == ',') {
                ++i;
                continue;
            }
            // The closing bracket must be of the kind that opened the list, so "(1, 2]" fails.
            if (s[i] == close) {
                ++i;
                return arr;
            }
            return std::nullopt;
        }
    }
    static Json Word(const std::string& w) {
        if (w == "true") return true;
        if (w == "false") return false;
        if (w == "NaN") return std::nan("");
        if (w == "Infinity") return INFINITY;
        if (w == "-Infinity") return -INFINITY;
        long long n = 0;
        auto r = std::from_chars(w.data(), w.data() + w.size(), n);
        // The whole word must be used up, so "3x" stays a text. Integers are tried first to keep 3
        // an integer; "3.5" stops at the point and is read as a real below, as is a number too big
        // for long long.
        if (r.ec == std::errc() && r.ptr == w.data() + w.size()) return n;
        double d = 0;
        auto rd = std::from_chars(w.data(), w.data() + w.size(), d);
        if (rd.ec == std::errc() && rd.ptr == w.data() + w.size()) return d;
        return w;
    }
};

}  // namespace

std::optional<Json> ParseValueText(const std::string& text) {
    Reader r{text};
    auto v = r.Value();
    r.Skip();
    // Something left over means the text was not one value: "Hello, world" stops at the comma and
    // is returned whole as a text. Text opening with a bracket or quote was meant as a value, so
    // "(1, 2" gives nothing, as does an empty text.
    if (!v || r.i != text.size()) {
        // A bare text with commas or brackets is still a text (a label's words).
        if (!text.empty() && text.front() != '[' && text.front() != '(' && text.front() != '"') return Json(text);
        return std::nullopt;
    }
    return v;
}

// The names carry their article so that they fit straight into a sentence.
std::string JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "nothing";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a real";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

}  // namespace platform

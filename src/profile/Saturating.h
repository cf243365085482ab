#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include "platform/prefs/Prefs.h"

// Arithmetic on stored numbers. The profile holds 32-bit integers that the admin panel can
// set to anything, so a reward, a price or a count added to one must stop at the ends of
// the range instead of wrapping (a wrapped balance turns a rich player into a debtor).
namespace profile {

inline constexpr int32_t kStoredMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kStoredMin = std::numeric_limits<int32_t>::min();

// The nearest stored value to v.
constexpr int32_t Saturate(int64_t v) {
    if (v > kStoredMax) return kStoredMax;
    if (v < kStoredMin) return kStoredMin;
    return static_cast<int32_t>(v);
}

// a + b, held at the ends of the 32-bit range.
constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(a), b, &sum)) return b > 0 ? kStoredMax : kStoredMin;
    return Saturate(sum);
}

// a - b, held at the ends of the 32-bit range.
constexpr int32_t SaturatingSub(int32_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(static_cast<int64_t>(a), b, &difference)) return b > 0 ? kStoredMin : kStoredMax;
    return Saturate(difference);
}

// a * b, held at the ends of the 32-bit range (a price times a count, a reward times a level).
constexpr int32_t SaturatingMul(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return (a < 0) != (b < 0) ? kStoredMin : kStoredMax;
    return Saturate(product);
}

// Adds delta to the stored integer under key (absent reads 0) and stores the held sum;
// returns what was stored.
inline int32_t AddToStored(platform::Prefs& prefs, const std::string& key, int64_t delta) {
    const int32_t value = SaturatingAdd(prefs.GetInt(key), delta);
    prefs.SetInt(key, value);
    return value;
}

}  // namespace profile

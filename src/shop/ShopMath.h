#pragma once
#include <cstdint>
#include <limits>

// Balances are 32-bit integers that the admin panel can set to anything: sums and
// differences stop at the ends of the range instead of wrapping.
namespace shop {

constexpr int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) { return Saturate(static_cast<int64_t>(a) + b); }
constexpr int32_t SaturatingSub(int32_t a, int32_t b) { return Saturate(static_cast<int64_t>(a) - b); }
constexpr int32_t SaturatingMul(int32_t a, int32_t b) { return Saturate(static_cast<int64_t>(a) * b); }

}  // namespace shop

/*
 * Checks that sums, differences and products of 64-bit numbers stop at kStoredMin or kStoredMax
 * instead of passing them or wrapping round. It then checks that adding to a stored preference
 * keeps to the same limit, both in the returned value and in what is stored.
 */
#include <gtest/gtest.h>

#include "platform/prefs/MemoryPrefs.h"
#include "profile/Saturating.h"

using profile::kStoredMax;
using profile::kStoredMin;

TEST(Saturating, SumsDifferencesAndProductsStopAtTheEnds) {
    struct Case {
        int64_t got, want;
    };
    // Some exact results do not even fit in 64 bits: INT64_MIN times -1 would be 2 to the power
    // 63.
    const Case cases[] = {
        {profile::SaturatingAdd(2, 3), 5},
        {profile::SaturatingAdd(kStoredMax, 9), kStoredMax},
        {profile::SaturatingAdd(kStoredMax - 1, 1), kStoredMax},
        {profile::SaturatingAdd(kStoredMin, -1), kStoredMin},
        {profile::SaturatingAdd(0, INT64_MAX), kStoredMax},
        {profile::SaturatingAdd(-1, INT64_MIN), kStoredMin},
        {profile::SaturatingSub(kStoredMin, 1), kStoredMin},
        {profile::SaturatingSub(kStoredMax, -1), kStoredMax},
        {profile::SaturatingSub(5, INT64_MIN), kStoredMax},
        {profile::SaturatingSub(10, 4), 6},
        {profile::SaturatingMul(kStoredMax, 8), kStoredMax},
        {profile::SaturatingMul(kStoredMax, -8), kStoredMin},
        {profile::SaturatingMul(INT64_MIN, -1), kStoredMax},
        {profile::SaturatingMul(-7, 3), -21},
        {profile::Saturate(int64_t{1} << 40), kStoredMax},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// A key not yet stored counts as 0, so the first sum is 7.
TEST(Saturating, AddToStoredKeepsTheHeldSum) {
    platform::MemoryPrefs prefs;
    EXPECT_EQ(profile::AddToStored(prefs, "coin", 7), 7);
    prefs.SetInt("coin", kStoredMax);
    EXPECT_EQ(profile::AddToStored(prefs, "coin", 45), kStoredMax);
    EXPECT_EQ(prefs.GetInt("coin"), kStoredMax);
}

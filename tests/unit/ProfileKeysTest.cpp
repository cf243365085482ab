/*
 * Pins the spelling of ownership keys: kind word, then decimal digits, without separator or
 * padding.
 */
#include <gtest/gtest.h>

#include "profile/ProfileKeys.h"

TEST(ProfileKeys, OwnedFlagsAreTheKindWordAndTheDecimalIndex) {
    EXPECT_EQ(profile::OwnedKey(profile::kWeapon, 5), "Weapon5");
    EXPECT_EQ(profile::OwnedKey(profile::kSkin, 8), "Skin8");
    EXPECT_EQ(profile::OwnedKey(profile::kJerk, 10), "Jerk10");
}

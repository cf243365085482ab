#include <gtest/gtest.h>

#include "platform/render/FontCache.h"
#include "platform/render/TextLayout.h"

using platform::FontCache;
using platform::TextLayout;

// Best fit: a text that fits keeps its size, a long one shrinks until it fits, and one
// that fits at no allowed size stops at the minimum.
TEST(TextLayout, BestFitShrinksDownToTheMinimum) {
    FontCache fonts(FontCache::DefaultRegular(), FontCache::DefaultBold());
    if (!fonts.Get(false, 20)) GTEST_SKIP() << "no font";
    const glm::vec2 box(300, 60);
    EXPECT_FLOAT_EQ(TextLayout::BestFit(fonts, "Fight", false, false, 40, 10, box, 1), 40);
    float size = TextLayout::BestFit(fonts, "A caption rather too long", false, false, 40, 10, box, 1);
    EXPECT_LT(size, 40);
    EXPECT_GE(size, 10);
    EXPECT_TRUE(TextLayout::Fits(fonts, "A caption rather too long", false, static_cast<int>(size), false, box));
    EXPECT_FALSE(TextLayout::Fits(fonts, "A caption rather too long", false, 40, false, box));
    EXPECT_FLOAT_EQ(TextLayout::BestFit(fonts, std::string(200, 'W'), false, false, 40, 12, box, 1), 12);
}

// Wrapped text overflows by height, or when a single word is wider than the box.
TEST(TextLayout, WrappedTextOverflowsByHeightOrByACutWord) {
    FontCache fonts(FontCache::DefaultRegular(), FontCache::DefaultBold());
    if (!fonts.Get(false, 20)) GTEST_SKIP() << "no font";
    EXPECT_TRUE(TextLayout::Fits(fonts, "two short lines", false, 30, true, {160, 90}));
    EXPECT_FALSE(TextLayout::Fits(fonts, "two short lines", false, 30, true, {160, 40}));
    EXPECT_FALSE(TextLayout::Fits(fonts, "Unbreakableword", false, 30, true, {100, 400}));
}

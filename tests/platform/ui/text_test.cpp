// Text layout with the real fonts (FreeType, no GPU): wrapping, clipping and truncation inside the
// box, alignment, markup and caret stops.
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/TextLayout.h"

using namespace dx;

namespace {
// The layout tests share this fixture because they measure real glyphs. The size rounding test at
// the end is a plain TEST, since it is pure arithmetic and must also run where the font is absent.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp also keeps the test body from running, so a machine without the font
        // reports a skip and not a wrong measurement.
        if (!UiFont(FontFamily::Sans, FontStyle::Normal)) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    static TextLayoutSettings Box(std::string_view text, Rect box) {
        TextLayoutSettings s;
        s.text = text;
        s.box = box;
        s.fontSize = 20;
        return s;
    }
};

// The slack differs by side: half a unit at the left, right and top, but 6 units at the bottom, so
// a glyph may hang a little below the box and still pass.
bool Inside(const Rect& outer, const Rect& r) {
    return r.xMin() >= outer.xMin() - 0.5f && r.xMax() <= outer.xMax() + 0.5f &&
           r.yMin() >= outer.yMin() - 6 && r.yMax() <= outer.yMax() + 0.5f;
}
}  // namespace

TEST_F(TextLayoutTest, LongTextWrapsAndTruncatesInsideItsBox) {
    // Centred on the origin: x runs from -100 to 100 and y from -40 to 40, so negative coordinates
    // are covered too.
    const Rect box(-100, -40, 200, 80);
    auto s =
        Box("Questo testo e' molto lungo e va a capo alle parole piu' volte prima di finire qui, "
            "con unaparolalunghissimachenonentrainunariga",
            box);
    TextLayoutResult lay = LayoutText(s);
    EXPECT_TRUE(lay.truncated);
    EXPECT_GE(lay.lines.size(), 2u);
    EXPECT_LE(lay.height, box.height + 0.5f);
    for (const LaidGlyph& g : lay.glyphs) EXPECT_TRUE(Inside(box, g.rect)) << g.rect.x << "," << g.rect.y;
    // Without truncation every line is laid out (the painter clips them), still no wider than the box.
    s.truncate = false;
    TextLayoutResult all = LayoutText(s);
    EXPECT_GT(all.lines.size(), lay.lines.size());
    for (const auto& l : all.lines) EXPECT_LE(l.width, box.width + 0.5f);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    const Rect box(0, 0, 300, 100);
    struct Case {
        TextAnchor anchor;
        float left, top;  // expected line left and top
    };
    auto s = Box("Ciao", box);
    // The size is measured first and the expected places are derived from it, so the cases don't
    // depend on exact font metrics. With y growing upwards, a line resting on the bottom edge has
    // its top at h, and a centred one at 50 + h / 2.
    const float w = LayoutText(s).width, h = LayoutText(s).height;
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 100},
        {TextAnchor::MiddleCenter, (300 - w) / 2, 50 + h / 2},
        {TextAnchor::LowerRight, 300 - w, h},
    };
    for (const Case& c : cases) {
        s.alignment = c.anchor;
        TextLayoutResult lay = LayoutText(s);
        ASSERT_EQ(lay.lines.size(), 1u);
        EXPECT_NEAR(lay.carets.front().x, c.left, 0.5f) << int(c.anchor);
        EXPECT_NEAR(lay.lines[0].top, c.top, 0.5f) << int(c.anchor);
    }
}

TEST_F(TextLayoutTest, MarkupSetsColourAndUnknownTagsStay) {
    auto s = Box("<color='red'>A</color>B<b>C</b>", Rect(0, 0, 400, 40));
    s.rich = true;
    s.color = Color(1, 1, 1, 0.5f);
    TextLayoutResult lay = LayoutText(s);
    ASSERT_EQ(lay.glyphs.size(), 3u);
    // The tag replaces red, green and blue but keeps the base alpha of 0.5, so text that is faded
    // as a whole fades its coloured parts as well.
    EXPECT_EQ(lay.glyphs[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(lay.glyphs[1].color, s.color);
    EXPECT_NE(lay.glyphs[2].font, lay.glyphs[1].font);  // the bold face
    s.text = "<nope>x";
    // Six characters of the unknown tag plus the x make 7 glyphs. With markup off, the known tag
    // below is literal as well: 3 + 1 + 4 = 8.
    EXPECT_EQ(LayoutText(s).glyphs.size(), 7u);
    s.rich = false;
    s.text = "<b>x</b>";
    EXPECT_EQ(LayoutText(s).glyphs.size(), 8u);
}

TEST_F(TextLayoutTest, CaretStopsFollowCharactersAndLines) {
    auto s = Box("ab\ncd", Rect(0, 0, 400, 200));
    TextLayoutResult lay = LayoutText(s);
    float x0, x1, x3, top1, top3, h;
    // Caret indices count the newline as a character: 0 is before a, 2 is after b, and 3 is before
    // c on the next line.
    ASSERT_TRUE(lay.CaretAt(0, x0, top1, h));
    ASSERT_TRUE(lay.CaretAt(2, x1, top1, h));  // end of the first line
    ASSERT_TRUE(lay.CaretAt(3, x3, top3, h));  // start of the second
    EXPECT_NEAR(x0, 0, 1e-3);
    EXPECT_GT(x1, x0);
    EXPECT_NEAR(x3, 0, 1e-3);
    EXPECT_LT(top3, top1);
    // An empty text still has a caret place.
    s.text = "";
    EXPECT_TRUE(LayoutText(s).CaretAt(0, x0, top1, h));
    EXPECT_GT(h, 0);
}

TEST(TextQuantize, FewerSizesAsTheyGrow) {
    // Sizes are held between 1 and 512. 23.4 goes to the nearest whole pixel, while 61 already
    // lands on a coarser step at 62. NaN must give a usable size too, hence the 1.
    EXPECT_EQ(QuantizePixelSize(0.2f), 1);
    EXPECT_EQ(QuantizePixelSize(23.4f), 23);
    EXPECT_EQ(QuantizePixelSize(61), 62);
    EXPECT_EQ(QuantizePixelSize(1e9f), 512);
    EXPECT_EQ(QuantizePixelSize(std::numeric_limits<float>::quiet_NaN()), 1);
}

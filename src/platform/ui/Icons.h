/*
 * Names code points from Unicode's private use area (U+E000 to U+F8FF), where the picture depends
 * on the font, so a label showing one needs the icon font to draw the intended glyph.
 */
#pragma once
// Font Awesome (4.7) code points for icon labels: a Text with fontFamily = FontFamily::Icons and
// the icon's UTF-8 as its text (UiFactory::CreateIcon does both).
namespace dx::icons {

// These are code points, not text: each has to be encoded as UTF-8 before it goes into a label.
// 0xf00c, for example, becomes the three bytes EF 80 8C.
inline constexpr char32_t kCheck = 0xf00c;
inline constexpr char32_t kTimes = 0xf00d;
inline constexpr char32_t kCog = 0xf013;
inline constexpr char32_t kRefresh = 0xf021;
inline constexpr char32_t kLock = 0xf023;
inline constexpr char32_t kCamera = 0xf030;
inline constexpr char32_t kPicture = 0xf03e;
inline constexpr char32_t kArrows = 0xf047;
inline constexpr char32_t kPlus = 0xf067;
inline constexpr char32_t kMinus = 0xf068;
inline constexpr char32_t kEye = 0xf06e;
inline constexpr char32_t kLeaf = 0xf06c;
inline constexpr char32_t kChevronLeft = 0xf053;
inline constexpr char32_t kChevronRight = 0xf054;
inline constexpr char32_t kChevronUp = 0xf077;
inline constexpr char32_t kChevronDown = 0xf078;
inline constexpr char32_t kFolderOpen = 0xf07c;
inline constexpr char32_t kUnlock = 0xf09c;
inline constexpr char32_t kSave = 0xf0c7;
inline constexpr char32_t kMagic = 0xf0d0;
inline constexpr char32_t kCaretDown = 0xf0d7;
inline constexpr char32_t kUndo = 0xf0e2;
inline constexpr char32_t kLightbulb = 0xf0eb;
inline constexpr char32_t kMobile = 0xf10b;
inline constexpr char32_t kStar = 0xf005;
inline constexpr char32_t kSun = 0xf185;
inline constexpr char32_t kCube = 0xf1b2;
inline constexpr char32_t kPaperPlane = 0xf1d8;
inline constexpr char32_t kHandPaper = 0xf256;
// Same code point as kUndo, so both draw the same glyph and they cannot both be case labels in one
// switch.
inline constexpr char32_t kRotateLeft = 0xf0e2;
inline constexpr char32_t kRotateRight = 0xf01e;
inline constexpr char32_t kInfo = 0xf05a;

}  // namespace dx::icons

/*
 * Turns a string with optional markup into positioned glyphs, lines and caret stops in canvas
 * units. LayoutText works in passes: characters get a style, font and advance, are split into line
 * ranges, the ranges are measured and possibly cut off, and the kept ones are placed from the top
 * down. Items keep their byte offset in the source text, which is what lets CaretAt map an offset
 * back to a position although markup is skipped. Fonts come from a small process-wide cache with
 * fallbacks.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/ui/Utf8.h"

namespace dx {

namespace {
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kIconFont = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// tried tells a font that failed to load from one not asked for yet, so a missing file is looked
// up once and not on each layout.
struct FontSlot {
    bool tried = false;
    std::shared_ptr<Font> font;
};

std::array<FontSlot, 5>& Slots() {
    static std::array<FontSlot, 5> slots;
    return slots;
}

// Slots 0 to 3 follow the order of FontStyle and the last one holds the icons; UiFont casts the
// style straight to an index, so the two orders must stay in step.
std::shared_ptr<Font> LoadSlot(int i) {
    switch (i) {
        case 0:
            return Font::Default(false);
        case 1:
            return Font::Default(true);
        case 2:
            return Font::Load(std::string(kDejaVuDir) + "DejaVuSans-Oblique.ttf");
        case 3:
            return Font::Load(std::string(kDejaVuDir) + "DejaVuSans-BoldOblique.ttf");
        default:
            return Font::Load(kIconFont);
    }
}
}  // namespace

std::shared_ptr<Font> UiFont(FontFamily family, FontStyle style) {
    int i = family == FontFamily::Icons ? 4 : int(style);
    FontSlot& slot = Slots()[std::size_t(i)];
    if (!slot.tried) {
        slot.tried = true;
        slot.font = LoadSlot(i);
    }
    if (slot.font) return slot.font;
    // Falls back by steps: bold italic to bold, the others to normal, and normal to null. The slot
    // stays empty, so later calls take the same route.
    if (i == 3) return UiFont(FontFamily::Sans, FontStyle::Bold);
    if (i != 0) return UiFont(FontFamily::Sans, FontStyle::Normal);
    return nullptr;
}

std::uint64_t UiFontStamp() {
    // Mixes the generations of the loaded fonts in slot order. The multiplier makes the order
    // count: generations 1 and 2 give 1000005, while 2 and 1 give 2000007.
    std::uint64_t s = 0;
    for (const FontSlot& slot : Slots())
        if (slot.font) s = s * 1000003u + slot.font->generation();
    return s;
}

// Rounds to coarser steps as sizes grow, so that nearby large sizes share rasterised glyphs. 51 is
// in the step-2 band: 25.5 rounds to 26, giving 52. Sizes stop at 512, and NaN, infinity and
// anything up to 1 give 1. Callers scale the difference away, so text keeps its requested size.
int QuantizePixelSize(float px) {
    if (!std::isfinite(px) || px <= 1) return 1;
    if (px <= 40) return int(std::lround(px));
    int step = px <= 80 ? 2 : px <= 160 ? 4 : 8;
    int q = int(std::lround(px / float(step))) * step;
    return std::min(q, 512);
}

namespace {
// The style in force at a point in the text; size is in canvas units, before quantising.
struct Style {
    bool bold = false, italic = false;
    Color color;
    float size = 24;
};

// One visible or breaking character. byte is its offset in the source text, and advance is in
// canvas units with the kerning against the previous character included.
struct Item {
    char32_t cp;
    std::size_t byte;
    Font* font;
    int px;
    float k;  // canvas units per font pixel
    Color color;
    float advance = 0;
};

bool ParseHex(std::string_view h, Color& out) {
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < h.size() / 2; ++i) {
        // strtoul needs a terminated string, which a slice of a string_view is not.
        char buf[3] = {h[2 * i], h[2 * i + 1], 0};
        char* end = nullptr;
        v[i] = unsigned(std::strtoul(buf, &end, 16));
        // Both characters must be consumed: "1g" stops after the first and is refused.
        if (end != buf + 2) return false;
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

bool NamedColor(std::string_view n, Color& out) {
    struct Named {
        const char* name;
        const char* hex;
    };
    static const Named kNames[] = {
        {"red", "ff0000"},     {"green", "008000"},     {"blue", "0000ff"},     {"white", "ffffff"},
        {"black", "000000"},   {"yellow", "ffff00"},    {"cyan", "00ffff"},     {"aqua", "00ffff"},
        {"magenta", "ff00ff"}, {"fuchsia", "ff00ff"},   {"grey", "808080"},     {"gray", "808080"},
        {"orange", "ffa500"},  {"purple", "800080"},    {"brown", "a52a2a"},    {"lime", "00ff00"},
        {"navy", "000080"},    {"teal", "008080"},      {"olive", "808000"},    {"silver", "c0c0c0"},
        {"maroon", "800000"},  {"lightblue", "add8e6"}, {"darkblue", "0000a0"},
    };
    // Names match exactly, so "Red" is not found and its tag stays in the text.
    for (const Named& c : kNames)
        if (n == c.name) return ParseHex(c.hex, out);
    return false;
}

// Applies one markup tag (the text between '<' and '>'); false when it is not one we read.
bool ApplyTag(std::string_view tag, std::vector<Style>& stack, float baseAlpha) {
    auto strip = [](std::string_view v) {
        // At least two characters are required, so that a lone quote is not taken as both its own
        // opening and closing mark.
        if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    };
    if (tag == "b" || tag == "i") {
        // A tag copies the current style and changes one part, so nested tags add up: italic
        // inside bold is bold italic.
        Style s = stack.back();
        (tag == "b" ? s.bold : s.italic) = true;
        stack.push_back(s);
        return true;
    }
    if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") {
        // A closing tag returns to the style before the newest one. The base style is never
        // popped, so stack.back() stays valid even with surplus closing tags.
        if (stack.size() > 1) stack.pop_back();
        return true;
    }
    if (tag.starts_with("color=")) {
        std::string_view v = strip(tag.substr(6));
        Color c;
        bool ok = v.starts_with('#') ? ParseHex(v.substr(1), c) : NamedColor(v, c);
        if (!ok) return false;
        Style s = stack.back();
        // The label's own alpha still applies, so coloured words fade with the rest: 0.5 in the
        // tag and 0.5 on the label give 0.25.
        c.a *= baseAlpha;
        s.color = c;
        stack.push_back(s);
        return true;
    }
    if (tag.starts_with("size=")) {
        std::string sv(strip(tag.substr(5)));
        char* end = nullptr;
        float v = std::strtof(sv.c_str(), &end);
        // Refuses a value without a leading number, and sizes that are zero, negative or not
        // finite; a refused tag is shown as typed.
        if (end == sv.c_str() || !std::isfinite(v) || v <= 0) return false;
        Style s = stack.back();
        s.size = std::min(v, 500.0f);
        stack.push_back(s);
        return true;
    }
    return false;
}

FontStyle StyleOf(const Style& s) {
    return s.bold ? (s.italic ? FontStyle::BoldItalic : FontStyle::Bold)
                  : (s.italic ? FontStyle::Italic : FontStyle::Normal);
}
}  // namespace

// Takes the last stop at or before the byte, so an offset inside skipped markup lands on the
// character before it. On a tie the later stop wins: when a long word is split, the end of one
// line and the start of the next share a byte, and the caret goes to the new line.
bool TextLayoutResult::CaretAt(std::size_t byte, float& x, float& top, float& h) const {
    const CaretStop* best = nullptr;
    for (const CaretStop& c : carets)
        if (c.byte <= byte && (!best || c.byte >= best->byte)) best = &c;
    if (!best || lines.empty()) return false;
    x = best->x;
    const Line& l = lines[std::size_t(std::min<int>(best->line, int(lines.size()) - 1))];
    top = l.top;
    h = l.height;
    return true;
}

TextLayoutResult LayoutText(const TextLayoutSettings& s) {
    TextLayoutResult out;
    // A missing or unusable scale becomes 1, which keeps the divisions by pixel size below finite.
    const float ppu = (std::isfinite(s.pixelsPerUnit) && s.pixelsPerUnit > 1e-4f) ? s.pixelsPerUnit : 1.0f;
    std::vector<Style> stack{{s.style == FontStyle::Bold || s.style == FontStyle::BoldItalic,
                              s.style == FontStyle::Italic || s.style == FontStyle::BoldItalic, s.color,
                              s.fontSize}};
    auto fontFor = [&](const Style& st) {
        // The icon family has a single face, so bold and italic are ignored for it.
        return UiFont(s.family, s.family == FontFamily::Icons ? FontStyle::Normal : StyleOf(st));
    };
    std::shared_ptr<Font> baseFont = fontFor(stack.front());
    if (!baseFont) return out;

    // 1. Characters with their style.
    std::vector<Item> items;
    // Items hold plain Font pointers; this list keeps each font they use alive until the layout
    // returns.
    std::vector<std::shared_ptr<Font>> keep{baseFont};
    for (std::size_t i = 0; i < s.text.size();) {
        const std::size_t at = i;
        char32_t cp = utf8::Next(s.text, i);
        if (s.rich && cp == '<') {
            std::size_t close = s.text.find('>', at + 1);
            // A tag may have at most 62 characters between its brackets, so a stray '<' does not
            // swallow distant text. If the tag is not read, '<' goes on as an ordinary character.
            if (close != std::string_view::npos && close - at < 64 &&
                ApplyTag(s.text.substr(at + 1, close - at - 1), stack, s.color.a)) {
                i = close + 1;
                continue;
            }
        }
        const Style& st = stack.back();
        std::shared_ptr<Font> f = fontFor(st);
        if (!f) f = baseFont;
        if (std::find(keep.begin(), keep.end(), f) == keep.end()) keep.push_back(f);
        // Glyphs are rasterised at px and scaled by size / px. At size 17 and 3 pixels per unit,
        // 51 becomes 52 and k is 17 / 52, about 0.327, so 52 font pixels again measure 17 units.
        int px = QuantizePixelSize(st.size * ppu);
        items.push_back({cp, at, f.get(), px, st.size / float(px), st.color});
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (it.cp == '\n') continue;
        it.advance = it.font->GetGlyph(it.cp, it.px).advance * it.k;
        // Kerning is defined within one font and size, so a style change or a line start after
        // '\n' gets none.
        if (i > 0 && items[i - 1].font == it.font && items[i - 1].px == it.px && items[i - 1].cp != '\n')
            it.advance += it.font->Kerning(items[i - 1].cp, it.cp, it.px) * it.k;
    }

    // 2. Lines: break at '\n', and when wrapping at the last space (or inside a word too long).
    struct Range {
        std::size_t begin, end;  // items [begin, end)
        std::size_t next;        // first item of the following line
    };
    std::vector<Range> ranges;
    const float maxW = s.box.width;
    std::size_t begin = 0;
    float x = 0;
    std::ptrdiff_t lastSpace = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.cp == '\n') {
            ranges.push_back({begin, i, i + 1});
            begin = i + 1;
            x = 0;
            lastSpace = -1;
            continue;
        }
        // Spaces may hang past the edge and do not start a new line. The test i > begin leaves at
        // least one character on each line, so a box narrower than a glyph still makes progress;
        // the small tolerance absorbs rounding.
        if (s.wrap && maxW > 0 && it.cp != ' ' && x + it.advance > maxW + 1e-3f && i > begin) {
            if (lastSpace >= std::ptrdiff_t(begin)) {
                // The space at the break belongs to neither line. For "ab cd" with advances of 10
                // and a width of 35, 'c' would reach 40, so the first line is items 0 to 1 and the
                // next begins at 3.
                ranges.push_back({begin, std::size_t(lastSpace), std::size_t(lastSpace) + 1});
                begin = std::size_t(lastSpace) + 1;
            } else {
                ranges.push_back({begin, i, i});
                begin = i;
            }
            lastSpace = -1;
            x = 0;
            // The characters carried over from the old line already take up width on the new one.
            for (std::size_t k = begin; k < i; ++k) x += items[k].advance;
        }
        if (it.cp == ' ') lastSpace = std::ptrdiff_t(i);
        x += it.advance;
    }
    // Added even when nothing is left, so empty text or a final '\n' still has a line for the
    // caret.
    ranges.push_back({begin, items.size(), items.size()});

    // 3. Line metrics and the lines that are kept.
    const int basePx = QuantizePixelSize(s.fontSize * ppu);
    const float baseK = s.fontSize / float(basePx);
    struct Metrics {
        float ascent, height, width;
    };
    std::vector<Metrics> metrics;
    float total = 0;
    for (const Range& r : ranges) {
        Metrics m{baseFont->Ascender(basePx) * baseK, baseFont->LineHeight(basePx) * baseK, 0};
        // Only an empty line takes the base font's metrics. Others start from zero and grow to
        // their tallest character, so a line entirely in small type is lower.
        if (r.end > r.begin) m = {0, 0, 0};
        for (std::size_t i = r.begin; i < r.end; ++i) {
            m.ascent = std::max(m.ascent, items[i].font->Ascender(items[i].px) * items[i].k);
            m.height = std::max(m.height, items[i].font->LineHeight(items[i].px) * items[i].k);
        }
        std::size_t last = r.end;
        while (last > r.begin && items[last - 1].cp == ' ') --last;  // trailing spaces do not count
        for (std::size_t i = r.begin; i < last; ++i) m.width += items[i].advance;
        m.height *= std::max(0.0f, s.lineSpacing);
        // The first line is kept even if it is too tall. In a box 60 high, lines of 28 reach 28,
        // 56 and then 84, which is over 60.5, so two remain and the rest are dropped.
        if (s.truncate && !metrics.empty() && total + m.height > s.box.height + 0.5f) {
            out.truncated = true;
            break;
        }
        total += m.height;
        metrics.push_back(m);
    }
    out.height = total;

    // 4. Placement.
    const int col = int(s.alignment) % 3, row = int(s.alignment) / 3;
    // y runs upward, so lines start at a top edge and go down. In a box of height 100 with its top
    // at 100, 40 units of centred text start at 100 - 30 = 70.
    float y = s.box.yMax() - (row == 0 ? 0 : row == 1 ? (s.box.height - total) * 0.5f : s.box.height - total);
    // Runs over metrics, not ranges, because truncation can leave fewer measured lines than
    // ranges.
    for (std::size_t li = 0; li < metrics.size(); ++li) {
        const Range& r = ranges[li];
        const Metrics& m = metrics[li];
        out.width = std::max(out.width, m.width);
        float pen = s.box.x + (col == 0   ? 0
                               : col == 1 ? (s.box.width - m.width) * 0.5f
                                          : s.box.width - m.width);
        const float baseline = y - m.ascent;
        out.lines.push_back({y, m.height, m.width});
        for (std::size_t i = r.begin; i < r.end; ++i) {
            const Item& it = items[i];
            out.carets.push_back({it.byte, pen, int(li)});
            const Font::Glyph& g = it.font->GetGlyph(it.cp, it.px);
            if (g.width > 0 && g.height > 0) {
                // The advance includes kerning, so subtracting the glyph's own advance recovers
                // it; the picture has to shift by it, while the caret stop stays at the pen.
                float kern = it.advance - g.advance * it.k;  // kerning applies before the glyph
                float gx = pen + kern + g.left * it.k, gy = baseline + g.top * it.k;
                out.glyphs.push_back({Rect(gx, gy - g.height * it.k, g.width * it.k, g.height * it.k), g.uv,
                                      it.color, it.font});
            }
            pen += it.advance;
        }
        // The end stop takes the byte of the character that follows the line (its '\n', the
        // dropped space or the next letter), or the text length on the last line, so the caret can
        // stand after the final character.
        const std::size_t endByte = r.end < items.size() ? items[r.end].byte : s.text.size();
        out.carets.push_back({endByte, pen, int(li)});
        y -= m.height;
    }
    return out;
}

}  // namespace dx

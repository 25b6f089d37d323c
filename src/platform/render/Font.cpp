/*
 * Draws glyphs with FreeType into one 8-bit atlas texture per font and lays out UTF-8 text as
 * quads that point into it. LayoutText decodes the text, breaks it into lines, measures them and
 * places a quad for each visible glyph. Glyph lookups go through GetGlyph, which draws a glyph on
 * first use and caches it by size and code point. A full atlas is wiped, and the changed
 * generation tells holders of older quads that their texture coordinates are stale. The face has
 * one current size, so SetSize must come before any read that depends on it.
 */
#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace dx {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kMaxPixelSize = 256;

FT_Face Face(void* f) {
    return static_cast<FT_Face>(f);
}
}  // namespace

// The lead byte gives the length and the top bits; each following byte adds six more. E2 82 AC
// starts as 2, becomes 0x82, then 0x20AC, the euro sign.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + std::size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((c >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // A bad sequence yields one replacement character and skips a single byte, so decoding
            // picks up again at the next valid lead byte. The encoded surrogate ED A0 80 therefore
            // gives three replacements.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

Font::~Font() {
    // The face belongs to the library and must go first. Either may be null when Load gave up
    // halfway.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Error("Font: cannot open " + path);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error("Font: FreeType does not start");
        return nullptr;
    }
    font->library_ = lib;
    FT_Face face = nullptr;
    // FreeType does not copy this buffer but reads from it as long as the face lives, so data_
    // must stay unchanged and outlive the face.
    if (FT_New_Memory_Face(lib, font->data_.data(), FT_Long(font->data_.size()), 0, &face) != 0) {
        Log::Error("Font: " + path + " is not a font FreeType can read");
        return nullptr;
    }
    font->face_ = face;
    font->name_ = std::filesystem::path(path).stem().string();
    // Comes after name_ is set, because the atlas texture takes its label from it.
    font->ResetAtlas();
    return font;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    static std::shared_ptr<Font> regular, heavy;
    static bool triedRegular = false, triedBold = false;
    std::shared_ptr<Font>& slot = bold ? heavy : regular;
    bool& tried = bold ? triedBold : triedRegular;
    if (!tried) {
        // Set before loading, so a missing file is tried and logged once; later calls return null
        // straight away.
        tried = true;
        slot = Load(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                         : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
    return slot;
}

// Empties the atlas and forgets all cached glyphs together, since their texture coordinates would
// point at blank pixels. References returned by GetGlyph end here too. Packing restarts one pixel
// in from the edge.
void Font::ResetAtlas() {
    if (!atlas_) {
        atlas_ = Texture::Create(kAtlasSize, kAtlasSize, PixelFormat::R8, "Font atlas " + name_);
    } else {
        atlas_->SetImage(Image(kAtlasSize, kAtlasSize, PixelFormat::R8));
    }
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++generation_;
}

// Skips the FreeType call when the face already has this size. After a failure currentSize_ keeps
// the old value, so the next request tries again.
bool Font::SetSize(int px) {
    if (px == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(Face(face_), 0, FT_UInt(px)) != 0) return false;
    currentSize_ = px;
    return true;
}

// Packs rectangles left to right on shelves, with one empty pixel between them. In a fresh atlas a
// 10 by 12 glyph lands at (1, 1) and the next one starts at x = 12; once the row is full, the next
// shelf starts at y = 1 + 12 + 1 = 14.
bool Font::Place(int w, int h, int& x, int& y) {
    // What passes this test fits into an empty atlas, so one reset is enough to place it.
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) return false;
    x = shelfX_, y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // The size takes the upper 32 bits and the code point the lower, so the same character at two
    // sizes gets two entries.
    std::uint64_t key = (std::uint64_t(pixelSize) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = Face(face_);
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    // Index 0 means that the font lacks the character. If it lacks the replacement character as
    // well, index 0 stays and FreeType draws the font's own missing-glyph shape.
    if (index == 0 && cp != 0xFFFD) index = FT_Get_Char_Index(face, 0xFFFD);
    if (SetSize(pixelSize) && FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // FreeType gives advances in 1/64 pixel: 640 means 10 pixels.
        g.advance = float(slot->advance.x) / 64.0f;
        g.left = float(slot->bitmap_left);
        g.top = float(slot->bitmap_top);
        int w = int(bm.width), h = int(bm.rows);
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int x = 0, y = 0;
            if (!Place(w, h, x, y)) {
                // Full: start again; glyphs in use come back on their next request.
                ResetAtlas();
                SetSize(pixelSize);
                FT_Load_Glyph(face, index, FT_LOAD_RENDER);
                // A glyph too large even for the empty atlas is cached without an image. It still
                // advances the pen, and asking for it again does not wipe the atlas while the
                // entry lasts.
                if (!Place(w, h, x, y)) return glyphs_[key] = g;
            }
            Image part(w, h, PixelFormat::R8);
            for (int r = 0; r < h; ++r) {
                // Rows lie pitch bytes apart, which can be more than w, so they are copied one by
                // one.
                const unsigned char* src =
                    face->glyph->bitmap.buffer + std::ptrdiff_t(r) * face->glyph->bitmap.pitch;
                std::copy(src, src + w, part.row(r));
            }
            atlas_->UpdateRegion(x, y, part);
            g.uv = atlas_->UvRect(x, y, w, h);
            g.width = float(w);
            g.height = float(h);
        }
    }
    // Blank glyphs such as the space and failed loads are cached too, so they are not loaded again
    // before the next reset.
    return glyphs_[key] = g;
}

float Font::Kerning(char32_t a, char32_t b, int px) {
    FT_Face face = Face(face_);
    if (!FT_HAS_KERNING(face) || !SetSize(std::clamp(px, 1, kMaxPixelSize))) return 0;
    // Starts at zero, so a failed lookup means no kerning.
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(a)), FT_Get_Char_Index(face, FT_ULong(b)),
                   FT_KERNING_DEFAULT, &k);
    return float(k.x) / 64.0f;
}

float Font::Ascender(int px) {
    // The metrics read below are those of the face's current size, which an earlier call may have
    // left at another value.
    SetSize(std::clamp(px, 1, kMaxPixelSize));
    return float(Face(face_)->size->metrics.ascender) / 64.0f;
}

float Font::Descender(int px) {
    SetSize(std::clamp(px, 1, kMaxPixelSize));
    return float(Face(face_)->size->metrics.descender) / 64.0f;
}

float Font::LineHeight(int px) {
    SetSize(std::clamp(px, 1, kMaxPixelSize));
    return float(Face(face_)->size->metrics.height) / 64.0f;
}

static TextLayout LayoutOnce(Font& font, std::string_view utf8, int pixelSize, float lineSpacing,
                             TextAlignment align, float maxWidth) {
    TextLayout out;
    std::u32string text = DecodeUtf8(utf8);
    const float lineH = font.LineHeight(pixelSize) * lineSpacing;
    const float ascender = font.Ascender(pixelSize);
    auto advanceOf = [&](char32_t c) { return font.GetGlyph(c, pixelSize).advance; };

    // Split into lines: explicit breaks, then wrapping at spaces.
    std::vector<std::u32string> lines;
    std::u32string cur;
    auto flush = [&] {
        lines.push_back(cur);
        cur.clear();
    };
    // Runs one step past the end, so the end of the text closes the last line like a break. Empty
    // text thus gives one empty line.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            if (maxWidth <= 0) {
                flush();
                continue;
            }
            // Greedy word wrap of `cur`.
            std::u32string line, word;
            float lineW = 0, wordW = 0;
            // Adds the finished word to the line, or starts a new line if it does not fit. In a
            // box of 100, a line of 60, a space of 5 and a word of 40 make 105, so the word moves
            // down. Spaces at the start of a line are dropped, as the line is still empty then.
            auto pushWord = [&] {
                float spaceW = line.empty() ? 0 : advanceOf(U' ');
                if (!line.empty() && lineW + spaceW + wordW > maxWidth) {
                    lines.push_back(line);
                    line.clear();
                    lineW = 0;
                    spaceW = 0;
                }
                if (!line.empty()) line.push_back(U' ');
                line += word;
                lineW += spaceW + wordW;
                word.clear();
                wordW = 0;
            };
            for (char32_t c : cur) {
                if (c == U' ') {
                    pushWord();
                    continue;
                }
                float a = advanceOf(c);
                // Cuts the word before the character that overflows. With characters 10 wide in a
                // box of 30, "abcdefg" becomes "abc", "def" and "g". A single character wider than
                // the box is still accepted, because the word is empty at that point.
                if (wordW + a > maxWidth && !word.empty()) {  // a word wider than the box
                    pushWord();
                    if (!line.empty()) {
                        lines.push_back(line);
                        line.clear();
                        lineW = 0;
                    }
                }
                word.push_back(c);
                wordW += a;
            }
            pushWord();
            lines.push_back(line);
            cur.clear();
            continue;
        }
        if (text[i] != U'\r') cur.push_back(text[i]);
    }

    // Measures the finished lines with kerning, as the placing loop below does, so that alignment
    // matches what is drawn.
    std::vector<float> widths;
    for (const auto& l : lines) {
        float w = 0;
        for (std::size_t i = 0; i < l.size(); ++i) {
            w += advanceOf(l[i]);
            if (i + 1 < l.size()) w += font.Kerning(l[i], l[i + 1], pixelSize);
        }
        widths.push_back(w);
        out.width = std::max(out.width, w);
    }
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& l = lines[li];
        // Lines are aligned within the widest line, not within maxWidth.
        float x = align == TextAlignment::Left     ? 0
                  : align == TextAlignment::Center ? (out.width - widths[li]) * 0.5f
                                                   : out.width - widths[li];
        // The top of the text is y = 0 and y grows upward. With an ascender of 12 and a line
        // height of 16 the baselines lie at -12, -28 and so on.
        float baseline = -ascender - float(li) * lineH;
        for (std::size_t i = 0; i < l.size(); ++i) {
            const Font::Glyph& g = font.GetGlyph(l[i], pixelSize);
            if (g.width > 0) {
                out.quads.push_back(
                    {Rect(std::round(x + g.left), baseline + g.top - g.height, g.width, g.height), g.uv});
            }
            x += g.advance;
            if (i + 1 < l.size()) x += font.Kerning(l[i], l[i + 1], pixelSize);
        }
    }
    out.lines = int(lines.size());
    // The descender is negative, so subtracting it adds the part below the last baseline. Ascender
    // 12, descender -4 and three lines of 16 give 16 + 32 = 48.
    out.height = lines.empty() ? 0 : ascender - font.Descender(pixelSize) + float(lines.size() - 1) * lineH;
    return out;
}

TextLayout LayoutText(Font& font, std::string_view utf8, int pixelSize, float lineSpacing,
                      TextAlignment align, float maxWidth) {
    // An atlas reset in the middle makes earlier quads stale: lay out again on the fresh atlas.
    std::uint64_t gen = font.generation();
    TextLayout out = LayoutOnce(font, utf8, pixelSize, lineSpacing, align, maxWidth);
    if (font.generation() != gen) out = LayoutOnce(font, utf8, pixelSize, lineSpacing, align, maxWidth);
    return out;
}

}  // namespace dx

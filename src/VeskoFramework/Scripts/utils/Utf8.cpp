/*
 * Decodes UTF-8 bytes to code points, encodes code points back, and folds letters to lower case.
 * Utf8Valido chains the first two, so its output is well formed even when its input is not. The
 * functions share no state.
 */
#include "VeskoFramework/Scripts/utils/Utf8.h"

namespace vesko_detail {

std::vector<char32_t> DecodificaUtf8(std::string_view s) {
    std::vector<char32_t> out;
    // Each code point consumes at least one byte, so the byte count is an upper bound.
    out.reserve(s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int needed = 0;
        char32_t cp = 0;
        // Bounds for the next continuation byte. Some lead bytes narrow them for the second byte
        // only: E0 and F0 to refuse overlong forms, ED to refuse surrogates, F4 to stay within
        // U+10FFFF.
        unsigned char lower = 0x80, upper = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            needed = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (b == 0xE0) lower = 0xA0;
            if (b == 0xED) upper = 0x9F;
            needed = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (b == 0xF0) lower = 0x90;
            if (b == 0xF4) upper = 0x8F;
            needed = 3;
            cp = b & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < needed; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(s[j]);
            if (c < lower || c > upper) {
                ok = false;
                break;
            }
            // Later continuation bytes use the full range again. Each adds six bits: E2 82 AC goes
            // from 0x2 to 0x82 to 0x20AC.
            lower = 0x80;
            upper = 0xBF;
            cp = (cp << 6) | (c & 0x3F);
        }
        // For E2 82 41 the loop stops at 41, so this gives one U+FFFD and the next pass reads 41
        // as "A".
        out.push_back(ok ? cp : char32_t{0xFFFD});
        i = j;  // a bad byte after a valid prefix starts the next sequence
    }
    return out;
}

// Does not check c: the caller must pass no surrogate and nothing above U+10FFFF, which holds for
// the decoder's results.
void AggiungiUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8Valido(std::string_view bytes) {
    std::string out;
    // Only a first guess, since one bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    for (char32_t c : DecodificaUtf8(bytes)) AggiungiUtf8(out, c);
    return out;
}

char32_t Minuscola(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0x80) return c;
    // U+00D7 is the multiplication sign, which has no lower case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;    // Latin-1 letters
    if (c >= 0x100 && c <= 0x137 && (c & 1) == 0) return c + 1;  // Latin Extended-A, even/odd pairs
    // Here the capitals have odd codes, so the parity test flips: U+0139 gives U+013A.
    if (c >= 0x139 && c <= 0x148 && (c & 1) == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && (c & 1) == 0) return c + 1;
    // The lower case of this letter lies back in Latin-1.
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && (c & 1) == 1) return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
    if (c == 0x3C2) return 0x3C3;                               // final sigma folds with sigma
    if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

}  // namespace vesko_detail

/*
 * Walks and builds UTF-8 byte strings. Next is the one decoder; Floor, Prev, Count and Truncate
 * all rely on it, so they agree on where characters begin, malformed bytes included.
 */
#include "platform/ui/Utf8.h"

namespace dx::utf8 {

namespace {
bool Cont(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

char32_t Next(std::string_view s, std::size_t& i) {
    // The caller keeps i below s.size(), because the lead byte is read before any length check.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return len == 1 ? c : U'\uFFFD';
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        if (!Cont(b(i + k))) {
            // Only the lead byte is consumed, so in E2 41 the 41 is still read as 'A'.
            ++i;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

std::size_t Floor(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    std::size_t start = i;
    // At most three continuation bytes belong to one character.
    while (start > 0 && i - start < 3 && Cont(static_cast<unsigned char>(s[start]))) --start;
    std::size_t j = start;
    Next(s, j);
    // In 61 C3 B9 with i = 2, start is 1 and decoding ends at 3, so 1 is returned.
    return j > i ? start : i;  // a stray continuation byte is a character of its own
}

std::size_t Prev(std::string_view s, std::size_t i) {
    if (i == 0) return 0;
    if (i > s.size()) i = s.size();
    return Floor(s, i - 1);
}

std::size_t Count(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) Next(s, i);
    return n;
}

std::string Truncate(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) Next(s, i);
    return std::string(s.substr(0, i));
}

void Append(std::string& out, char32_t c) {
    // Surrogates and values above the Unicode range become U+FFFD, which the three-byte branch
    // encodes.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace dx::utf8

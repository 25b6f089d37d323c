#pragma once
// UTF-8 helpers for the text widgets (internal to the UI toolkit). Malformed bytes decode as
// U+FFFD one byte at a time, so walking never stalls.
#include <string>
#include <string_view>

namespace dx::utf8 {

// Decodes the code point at byte `i` and advances `i` past it.
char32_t Next(std::string_view s, std::size_t& i);
// Byte offset of the start of the code point before `i` (0 at the start).
std::size_t Prev(std::string_view s, std::size_t i);
// Nearest character boundary at or before `i`.
std::size_t Floor(std::string_view s, std::size_t i);
std::size_t Count(std::string_view s);
// The first `n` code points.
std::string Truncate(std::string_view s, std::size_t n);
void Append(std::string& out, char32_t c);
inline std::string FromCodepoint(char32_t c) {
    std::string s;
    Append(s, c);
    return s;
}

}  // namespace dx::utf8

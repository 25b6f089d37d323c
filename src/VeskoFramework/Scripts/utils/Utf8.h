#pragma once
// UTF-8 helpers of the text functions (internal to vesko_utils).
#include <string>
#include <string_view>
#include <vector>

namespace vesko_detail {

// Code points of a UTF-8 text; each ill-formed sequence becomes one U+FFFD (maximal subparts,
// as browsers decode).
std::vector<char32_t> DecodificaUtf8(std::string_view testo);
void AggiungiUtf8(std::string& out, char32_t c);
// The bytes as well-formed UTF-8, ill-formed sequences replaced by U+FFFD.
std::string Utf8Valido(std::string_view bytes);
// Simple lower-case folding of the Latin, Greek and Cyrillic letters; other code points unchanged.
char32_t Minuscola(char32_t c);

}  // namespace vesko_detail

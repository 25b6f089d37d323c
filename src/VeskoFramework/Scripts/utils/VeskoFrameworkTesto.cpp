// Text helpers and Base64.
#include <algorithm>
#include <array>
#include <cstdint>

#include "VeskoFramework/Scripts/utils/Utf8.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"

// Splits s at every character found in separators and joins the non-empty pieces with newVal. Runs
// of separators therefore count once, and leading or trailing ones vanish: "a,,b;" with separators
// ",;" and newVal "-" gives "a-b". With no separators s comes back whole.
std::string VeskoFramework::Replace(std::string_view s, std::string_view separators,
                                    std::string_view newVal) {
    std::string out;
    bool primo = true;
    std::size_t i = 0;
    while (i <= s.size()) {
        // find_first_of gives npos when no separator is left; the min turns that into the end of
        // the text, so the last piece is still copied.
        const std::size_t fine = std::min(s.find_first_of(separators, i), s.size());
        if (fine > i) {
            if (!primo) out += newVal;
            out.append(s.substr(i, fine - i));
            primo = false;
        }
        // Steps over the separator. After the last piece this becomes size + 1, which is what ends
        // the loop.
        i = fine + 1;
    }
    return out;
}

// Null counts as not containing anything, and is tested before the string_view is built, since
// building one from null is undefined.
bool VeskoFramework::Contains(const char* source, std::string_view parolaDaTrovare,
                              TipoComparazione tipoComparazione) {
    return source && Contains(std::string_view(source), parolaDaTrovare, tipoComparazione);
}

bool VeskoFramework::Contains(std::string_view source, std::string_view parolaDaTrovare,
                              TipoComparazione tipoComparazione) {
    switch (tipoComparazione) {
        case TipoComparazione::OrdinaleIgnoraMaiuscole:
        case TipoComparazione::CulturaIgnoraMaiuscole: {
            // Both texts are decoded first so that Minuscola works on decoded characters; lowering
            // raw UTF-8 bytes one by one would miss or damage multi-byte letters.
            auto a = vesko_detail::DecodificaUtf8(source);
            auto b = vesko_detail::DecodificaUtf8(parolaDaTrovare);
            for (auto& c : a) c = vesko_detail::Minuscola(c);
            for (auto& c : b) c = vesko_detail::Minuscola(c);
            return std::search(a.begin(), a.end(), b.begin(), b.end()) != a.end();
        }
        // Both case-sensitive modes share the plain byte search below; no locale is involved.
        case TipoComparazione::Ordinale:
        case TipoComparazione::Cultura:
            break;
    }
    return source.find(parolaDaTrovare) != std::string_view::npos;
}

namespace {

// A character's position here is its 6-bit value. Encoding indexes it directly and the inverse
// table is built from it, so the order must not change.
constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time with one slot per byte value, so any input byte is a valid index. 'A' maps
// to 0, '/' to 63, and everything else, '=' included, stays -1. The loop stops at 64 to leave out
// the terminating zero.
constexpr std::array<std::int8_t, 256> TabellaInversa() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlfabeto[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto kInversa = TabellaInversa();

bool IsSpazio(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void Malformato() {
    dx::Log::Warning("BASE64: la stringa non è un Base64 valido!");
}

}  // namespace

// Each three bytes become four characters: "Man" is 0x4D616E, split into 19, 22, 5, 46, giving
// "TWFu". safeMode swaps the '+' and '/' of the result for '-' and '_' but keeps the '=' padding.
std::string VeskoFramework::ToBase64(std::string_view stringa, bool safeMode) {
    std::string out;
    out.reserve((stringa.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(stringa.data());
    std::size_t i = 0;
    for (; i + 3 <= stringa.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
        out += kAlfabeto[(v >> 18) & 63];
        out += kAlfabeto[(v >> 12) & 63];
        out += kAlfabeto[(v >> 6) & 63];
        out += kAlfabeto[v & 63];
    }
    const std::size_t resto = stringa.size() - i;
    // One leftover byte gives two characters and "==", two give three and "=". "M" becomes 19, 16
    // and so "TQ==".
    if (resto > 0) {
        std::uint32_t v = std::uint32_t{p[i]} << 16;
        if (resto == 2) v |= std::uint32_t{p[i + 1]} << 8;
        out += kAlfabeto[(v >> 18) & 63];
        out += kAlfabeto[(v >> 12) & 63];
        out += resto == 2 ? kAlfabeto[(v >> 6) & 63] : '=';
        out += '=';
    }
    if (safeMode) {
        std::replace(out.begin(), out.end(), '+', '-');
        std::replace(out.begin(), out.end(), '/', '_');
    }
    return out;
}

// Blanks between characters are skipped; everything else must be whole groups of four, with at most
// two "=" closing the last one.
std::string VeskoFramework::FromBase64(std::string_view stringa, bool safeMode) {
    std::string pulita;
    pulita.reserve(stringa.size());
    for (char c : stringa) {
        if (IsSpazio(c)) continue;
        // safeMode adds '-' and '_' to the accepted characters; '+' and '/' still pass. Without it
        // the two are refused by the table lookup below.
        if (safeMode && c == '-') c = '+';
        if (safeMode && c == '_') c = '/';
        pulita += c;
    }
    // An empty or all-blank input passes this test and decodes to no bytes.
    if (pulita.size() % 4 != 0) {
        Malformato();
        return {};
    }
    // Counting stops at two, so a third '=' remains among the useful characters, where its -1
    // entry gets the input refused.
    std::size_t pad = 0;
    while (pad < 2 && pad < pulita.size() && pulita[pulita.size() - 1 - pad] == '=') ++pad;
    std::string bytes;
    bytes.reserve(pulita.size() / 4 * 3);
    const std::size_t utili = pulita.size() - pad;
    // Only the lowest `bit` bits are still waiting to be output; older ones shift out of the
    // unsigned value harmlessly. For "TQ==" the values 19 and 16 make 12 bits: the top 8 give 77,
    // 'M', and the last 4 are never written.
    std::uint32_t accumulo = 0;
    int bit = 0;
    for (std::size_t i = 0; i < utili; ++i) {
        const std::int8_t v = kInversa[static_cast<unsigned char>(pulita[i])];
        if (v < 0) {
            Malformato();
            return {};
        }
        accumulo = (accumulo << 6) | static_cast<std::uint32_t>(v);
        bit += 6;
        if (bit >= 8) {
            bit -= 8;
            bytes += static_cast<char>((accumulo >> bit) & 0xFF);
        }
    }
    return vesko_detail::Utf8Valido(bytes);
}

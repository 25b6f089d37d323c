/*
 * Turns version text into three integers and a normalised text form. Both constructors hand over
 * to Leggi, which trims the text, splits it at the dots and parses up to three parts through
 * LeggiIntero. A bad part costs a warning and a zero, and parsing goes on with the next.
 */
#include "VeskoFramework/Scripts/utils/Versione.h"

#include <charconv>
#include <vector>

#include "platform/core/Log.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal integer with surrounding blanks and an optional sign; false when not one (or out of range).
bool LeggiIntero(std::string_view parte, int& out) {
    parte = Trim(parte);
    if (!parte.empty() && parte.front() == '+') {
        parte.remove_prefix(1);
        // std::from_chars accepts a minus but no plus, so the plus is stripped by hand; without
        // this test "+-5" would pass as -5.
        if (!parte.empty() && parte.front() == '-') return false;
    }
    if (parte.empty()) return false;
    const char* end = parte.data() + parte.size();
    auto [p, ec] = std::from_chars(parte.data(), end, out, 10);
    // Requiring p to reach the end refuses trailing text such as "12abc".
    return ec == std::errc() && p == end;
}

}  // namespace

Versione::Versione(std::string_view stringa) {
    Leggi(stringa);
}

Versione::Versione(const char* stringa) {
    if (!stringa) {
        dx::Log::Warning("VERSIONE: non è stata fornita una stringa valida! (1.2.5)");
        return;
    }
    Leggi(stringa);
}

void Versione::Leggi(std::string_view stringa) {
    std::vector<std::string_view> parti;
    std::string_view resto = Trim(stringa);
    for (;;) {
        const auto punto = resto.find('.');
        // Empty pieces are kept so later parts hold their position: "1..3" gives "1", "" and "3",
        // hence 1.0.3 with one warning.
        parti.push_back(resto.substr(0, punto));
        if (punto == std::string_view::npos) break;
        resto.remove_prefix(punto + 1);
    }
    int* campi[] = {&majorVersion, &minorVersion, &hotfixVersion};
    for (std::size_t i = 0; i < parti.size() && i < 3; ++i) {
        // A refused part may already have stored its leading digits, so the field is zeroed again.
        if (!LeggiIntero(parti[i], *campi[i])) {
            *campi[i] = 0;
            dx::Log::Warning("VERSIONE: Devi nominare la versione dello script in formato 1.0.0");
        }
    }
    // Built from the numbers, not the input, so "01.2" reads back as "1.2.0".
    stringaVersione = std::to_string(majorVersion) + "." + std::to_string(minorVersion) + "." +
                      std::to_string(hotfixVersion);
}

void Versione::Stampa() const {
    dx::Log::Info(stringaVersione);
}

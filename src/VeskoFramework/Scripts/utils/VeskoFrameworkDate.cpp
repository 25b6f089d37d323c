// Date texts and the file-time form of dates.
#include <cstdio>
#include <limits>

#include "VeskoFramework/Scripts/utils/VeskoFramework.h"

namespace chr = std::chrono;
using DateTime = VeskoFramework::DateTime;

namespace {

// 100-nanosecond intervals between 1 January 1601 and 1 January 1970.
constexpr std::int64_t kDa1601A1970 = 116444736000000000;

// Adds without wrapping: a sum past either end stays at that end. Overflow needs both terms to
// have the same sign, so the sign of b alone tells which end was passed.
std::int64_t SommaSatura(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return r;
}

// Reads quante digits into out. The caller must know that s reaches da + quante, as no bound is
// tested here. Signs and blanks fail, and out may then hold a partial number.
bool Cifre(std::string_view s, std::size_t da, std::size_t quante, int& out) {
    out = 0;
    for (std::size_t i = da; i < da + quante; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// Shared failure exit of the parser: it returns the default DateTime, the same value that the text
// 01/01/1970 gives.
DateTime Errore(std::string_view testo) {
    dx::Log::Warning("DATA: non riesco a leggere la data \"" + std::string(testo) +
                     "\", il formato è dd/MM/yyyy oppure dd/MM/yyyy HH:mm:ss!");
    return DateTime{};
}

}  // namespace

DX_REFLECT_BEGIN(VeskoFramework::JsonDateTime, void)
DX_FIELD(value)
DX_REFLECT_END()

VeskoFramework::JsonDateTime::JsonDateTime(DateTime d)
    : value(SommaSatura(d.time_since_epoch().count(), kDa1601A1970)) {}

// Undoes the constructor by taking the offset off again, so 116444736000000000 gives 1 January
// 1970. A value that saturated on the way in may not give back its date.
VeskoFramework::JsonDateTime::operator DateTime() const {
    return DateTime(DateTime::duration(SommaSatura(value, -kDa1601A1970)));
}

std::string VeskoFramework::ConvertiDateTimeInStringa(DateTime dateTime, bool orario) {
    // floor goes to the earlier midnight, which keeps the time of day from being negative before
    // 1970: one second before the epoch prints 31/12/1969 23:59:59.
    const auto giorno = chr::floor<chr::days>(dateTime);
    const chr::year_month_day ymd(giorno);
    const chr::hh_mm_ss<DateTime::duration> ora(dateTime - giorno);
    char buf[64];
    if (orario) {
        std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", unsigned(ymd.day()),
                      unsigned(ymd.month()), int(ymd.year()), int(ora.hours().count()),
                      int(ora.minutes().count()), int(ora.seconds().count()));
    } else {
        std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", unsigned(ymd.day()), unsigned(ymd.month()),
                      int(ymd.year()));
    }
    return buf;
}
std::string VeskoFramework::ToStringa(DateTime dateTime, bool orario) {
    return ConvertiDateTimeInStringa(dateTime, orario);
}

DateTime VeskoFramework::ConvertiStringaInDateTime(std::string_view t) {
    const bool soloData = t.size() == 10;
    // The length picks the form, 10 characters for the date or 19 with the time, and keeps the
    // fixed positions read below inside t.
    if (!soloData && t.size() != 19) return Errore(t);
    int g, m, a, hh = 0, mm = 0, ss = 0;
    if (!Cifre(t, 0, 2, g) || t[2] != '/' || !Cifre(t, 3, 2, m) || t[5] != '/' || !Cifre(t, 6, 4, a))
        return Errore(t);
    if (!soloData && (t[10] != ' ' || !Cifre(t, 11, 2, hh) || t[13] != ':' || !Cifre(t, 14, 2, mm) ||
                      t[16] != ':' || !Cifre(t, 17, 2, ss)))
        return Errore(t);
    const chr::year_month_day ymd{chr::year(a), chr::month(unsigned(m)), chr::day(unsigned(g))};
    // ok() catches days that the month lacks, such as 29/02/2023. Year 0000 is valid for chrono
    // and needs its own test.
    if (a < 1 || !ymd.ok() || hh > 23 || mm > 59 || ss > 59) return Errore(t);
    return DateTime(chr::sys_days(ymd)) + chr::hours(hh) + chr::minutes(mm) + chr::seconds(ss);
}
DateTime VeskoFramework::ToDateTime(std::string_view stringa) {
    return ConvertiStringaInDateTime(stringa);
}

DateTime VeskoFramework::CreaDateTime(int anno, int mese, int giorno, int ore, int minuti, int secondi) {
    const bool parti = anno >= 1 && anno <= 9999 && mese >= 1 && mese <= 12 && giorno >= 1 && giorno <= 31 &&
                       ore >= 0 && ore <= 23 && minuti >= 0 && minuti <= 59 && secondi >= 0 && secondi <= 59;
    // chrono's month and day hold small numbers, so 257 could shrink to a valid month and pass
    // ok(). Ranges are therefore tested first and 1 stands in when they fail; ok() is left with
    // cases like 31 April.
    const chr::year_month_day ymd{chr::year(parti ? anno : 1), chr::month(parti ? unsigned(mese) : 1u),
                                  chr::day(parti ? unsigned(giorno) : 1u)};
    if (!parti || !ymd.ok()) {
        dx::Log::Warning("DATA: data non valida!");
        return DateTime{};
    }
    return DateTime(chr::sys_days(ymd)) + chr::hours(ore) + chr::minutes(minuti) + chr::seconds(secondi);
}

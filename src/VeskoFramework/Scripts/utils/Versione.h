#pragma once
// A three-part version number (major.minor.hotfix) parsed leniently from text and compared part by
// part as numbers. Immutable once built.
//
//   Versione v(" 1.10.3 ");   // "1.10.3"; Versione("1.x.3") is 1.0.3 and logs one warning
//   v > Versione("1.9.9");    // true
#include <compare>
#include <string>
#include <string_view>
#include <type_traits>

class Versione {
  public:
    // Missing parts are 0; a part that is not a decimal integer (blanks and a sign allowed) is 0 and
    // logs "VERSIONE: Devi nominare la versione dello script in formato 1.0.0". Parts after the third
    // are ignored.
    explicit Versione(std::string_view stringa);
    // A missing text logs "VERSIONE: non è stata fornita una stringa valida! (1.2.5)" and gives 0.0.0
    // with an empty text form.
    explicit Versione(const char* stringa);

    const std::string& ToString() const { return stringaVersione; }
    void Stampa() const;

    int Major() const { return majorVersion; }
    int Minor() const { return minorVersion; }
    int Hotfix() const { return hotfixVersion; }

    friend bool operator==(const Versione& a, const Versione& b) {
        return a.majorVersion == b.majorVersion && a.minorVersion == b.minorVersion &&
               a.hotfixVersion == b.hotfixVersion;
    }
    friend std::strong_ordering operator<=>(const Versione& a, const Versione& b) {
        if (auto c = a.majorVersion <=> b.majorVersion; c != 0) return c;
        if (auto c = a.minorVersion <=> b.minorVersion; c != 0) return c;
        return a.hotfixVersion <=> b.hotfixVersion;
    }

    // True only for a version (or a non-null pointer to one) with the same three parts.
    template <class T>
    bool Equals(const T& oggettoDaComparare) const {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, Versione>) {
            return *this == oggettoDaComparare;
        } else if constexpr (std::is_pointer_v<U> &&
                             std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, Versione>) {
            return oggettoDaComparare != nullptr && *this == *oggettoDaComparare;
        } else {
            return false;
        }
    }

  private:
    void Leggi(std::string_view stringa);

    std::string stringaVersione;
    int majorVersion = 0;
    int minorVersion = 0;
    int hotfixVersion = 0;
};

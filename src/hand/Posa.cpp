/*
 * Turns a pose record into JSON text and back, judges whether a record can be applied, and loads
 * preset records from disk. One table of fields drives both directions: writing walks it in order
 * through Scrittore, while reading lets Lettore parse the text and looks up each key in the table
 * to find the reader for that member. Parsing fills a local record that is moved to the caller
 * only after the whole text has been accepted, so a refusal leaves the caller's object alone. Form
 * and content are judged separately: DaTesto accepts any well-formed record, even an empty object,
 * and Applicabile must be asked before relying on array sizes or rotations.
 */
#include "hand/Posa.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Utf8.h"

// This list names the same forty fields in the same order as kCampi further down. A new field
// needs a line in both, at the same position, or the reflected form and the hand-written JSON
// drift apart.
DX_REFLECT_BEGIN(Posa, void)
DX_FIELD(nomePosa)
DX_FIELD(zoom)
DX_FIELD(zoomOrtho)
DX_FIELD(isOrtho)
DX_FIELD(posizioneCamera)
DX_FIELD(cielo)
DX_FIELD(materiale)
DX_FIELD(griglia)
DX_FIELD(mirror)
DX_FIELD(mano)
DX_FIELD(isLuceOn)
DX_FIELD(rotazioneContainerLuce)
DX_FIELD(rotazioneLuci)
DX_FIELD(coloreLuci)
DX_FIELD(oggettoAttivo)
DX_FIELD(scaleOggetto)
DX_FIELD(posizioneOggetto)
DX_FIELD(rotazioneOggetto)
DX_FIELD(rotazionePerno)
DX_FIELD(rotazioniPolso)
DX_FIELD(falangeIndiceX)
DX_FIELD(falangeIndiceZ)
DX_FIELD(falanginaIndiceX)
DX_FIELD(falangettaIndiceX)
DX_FIELD(falangeMedioX)
DX_FIELD(falangeMedioZ)
DX_FIELD(falanginaMedioX)
DX_FIELD(falangettaMedioX)
DX_FIELD(falangeAnulareX)
DX_FIELD(falangeAnulareZ)
DX_FIELD(falanginaAnulareX)
DX_FIELD(falangettaAnulareX)
DX_FIELD(falangeMignoloX)
DX_FIELD(falangeMignoloZ)
DX_FIELD(falanginaMignoloX)
DX_FIELD(falangettaMignoloX)
DX_FIELD(falangePolliceX)
DX_FIELD(falangePolliceZ)
DX_FIELD(falanginaPolliceX)
DX_FIELD(falangettaPolliceX)
DX_REFLECT_END()

DX_REFLECT_BEGIN(PosaAsset, void)
DX_FIELD(nome)
DX_FIELD(posa)
DX_REFLECT_END()

namespace {

// False as soon as one value is NaN or an infinity; an empty list would pass.
bool Finiti(std::initializer_list<float> v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// The squared length must exceed 1e-12, that is a length above roughly 1e-6. The {0,0,0,0} left by
// a missing key is therefore refused, while {0,0,0,2} passes: unit length is not required here.
// The finite test comes first because a NaN or infinite component makes the dot product
// meaningless.
bool Rotazione(const dx::Quaternion& q) {
    return Finiti({q.x, q.y, q.z, q.w}) && dx::Quaternion::Dot(q, q) > 1e-12f;
}

// Returns false in every case, so a caller can record the reason and fail in one return statement.
// A null motivo drops the text.
bool Rifiuta(std::string* motivo, std::string perche) {
    if (motivo) *motivo = std::move(perche);
    return false;
}

}  // namespace

// Returns a reference to a static table, so it stays valid for the life of the program. Each row
// is one finger, in the order phalanx X, phalanx Z, then the two outer joints; code that walks the
// result by index depends on this layout.
const std::array<float Posa::*, 20>& Posa::Angoli() {
    static constexpr std::array<float Posa::*, 20> kAngoli = {
        &Posa::falangeIndiceX,  &Posa::falangeIndiceZ,  &Posa::falanginaIndiceX,  &Posa::falangettaIndiceX,
        &Posa::falangeMedioX,   &Posa::falangeMedioZ,   &Posa::falanginaMedioX,   &Posa::falangettaMedioX,
        &Posa::falangeAnulareX, &Posa::falangeAnulareZ, &Posa::falanginaAnulareX, &Posa::falangettaAnulareX,
        &Posa::falangeMignoloX, &Posa::falangeMignoloZ, &Posa::falanginaMignoloX, &Posa::falangettaMignoloX,
        &Posa::falangePolliceX, &Posa::falangePolliceZ, &Posa::falanginaPolliceX, &Posa::falangettaPolliceX};
    return kAngoli;
}

// ---- JSON text --------------------------------------------------------------------------------
// The record is written and read directly, field by field, with the platform's float text: the
// generic path (a JSON tree through reflection) costs several times as much, and a pose is saved and
// loaded at the press of a button. Tests pin both paths to the same text.

namespace {

using dx::Color;
using dx::Quaternion;
using dx::Vector3;

// Appends JSON to a string owned by the caller, which must outlive the writer. Chiave handles
// commas and the overloads of Valore choose the text form by type; the outermost braces are left
// to the caller, here Testo.
class Scrittore {
  public:
    explicit Scrittore(std::string& out) : o_(out) {}
    // Only the first key of an object goes without a leading comma, which is why each object needs
    // its own writer. Keys are appended without escaping, so they must be plain names such as the
    // field identifiers.
    void Chiave(const char* k) {
        o_ += primo_ ? "\"" : ",\"";
        primo_ = false;
        o_ += k;
        o_ += "\":";
    }
    // A non-finite number does not survive a round trip: the reader wants digits where a float
    // belongs, so null there makes DaTesto refuse the whole text.
    void Valore(float v) {
        if (!std::isfinite(v))
            dx::Log::Warning("JSON: a non-finite number has no JSON form; written as null");
        o_ += dx::json::FormatFloat(v);
    }
    void Valore(int v) { o_ += std::to_string(v); }
    void Valore(bool v) { o_ += v ? "true" : "false"; }
    // Printable ASCII without quote or backslash is copied straight between quotes, as with
    // "PosaUtente_-1". Anything else goes through the JSON library for escaping. The cast to
    // unsigned matters: where char is signed, bytes from 0x80 up would compare as negative.
    void Valore(const std::string& v) {
        const bool semplice = std::all_of(v.begin(), v.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80 &&
                   c != '"' && c != '\\';
        });
        o_ += semplice ? '"' + v + '"' : dx::json::Dump(dx::json::ordered_json(v));
    }
    void Valore(const Vector3& v) { Oggetto({"x", "y", "z"}, {v.x, v.y, v.z}); }
    void Valore(const Quaternion& q) { Oggetto({"x", "y", "z", "w"}, {q.x, q.y, q.z, q.w}); }
    void Valore(const Color& c) { Oggetto({"r", "g", "b", "a"}, {c.r, c.g, c.b, c.a}); }
    template <class T>
    void Valore(const std::vector<T>& v) {
        o_ += '[';
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (k) o_ += ',';
            Valore(v[k]);
        }
        o_ += ']';
    }
    template <class T>
    void Campo(const char* k, const T& v) {
        Chiave(k);
        Valore(v);
    }

  private:
    void Oggetto(std::initializer_list<const char*> chiavi, std::initializer_list<float> valori) {
        // A nested writer shares the output string but starts with its own primo_, so the first
        // component gets no comma and the outer object's comma state is untouched.
        Scrittore interno(o_);
        o_ += '{';
        auto v = valori.begin();
        // Keys and values advance in step, so both lists must have the same length; a shorter
        // value list would be read past its end.
        for (const char* k : chiavi) interno.Campo(k, *v++);
        o_ += '}';
    }
    std::string& o_;
    bool primo_ = true;
};

// A strict reader of one JSON text. Every Leggi* returns false on the first fault and leaves the
// reason in `errore`.
class Lettore {
  public:
    explicit Lettore(std::string_view t) : t_(t) {}
    std::string errore;

    // Only white space may follow the value. Without this call, a complete object followed by
    // stray text would be accepted.
    bool Fine() {
        Spazi();
        return i_ == t_.size() || Errore("text after the record");
    }
    // Skips white space and consumes the character when it matches. Prossimo only looks, so its
    // callers advance i_ themselves.
    bool Carattere(char c) {
        Spazi();
        if (i_ < t_.size() && t_[i_] == c) return ++i_, true;
        return Errore(std::string("expected '") + c + "'");
    }
    bool Prossimo(char c) {
        Spazi();
        return i_ < t_.size() && t_[i_] == c;
    }
    // The members of an object: `membro(chiave)` reads each value.
    template <class F>
    bool LeggiOggetto(F&& membro) {
        if (!Carattere('{')) return false;
        if (Prossimo('}')) return ++i_, true;
        std::string chiave;
        for (;;) {
            // After a comma the loop demands another key, so {"a":1,} fails here on the missing
            // quote. The callback must consume exactly one value, since the next thing examined is
            // a comma or the closing brace. The key buffer is reused for each member, so a
            // callback must not keep a reference to it.
            if (!LeggiStringa(chiave) || !Carattere(':') || !membro(chiave)) return false;
            if (Prossimo(',')) {
                ++i_;
                continue;
            }
            return Carattere('}');
        }
    }
    // Same scheme as LeggiOggetto: `elemento` consumes one value per call and a trailing comma
    // fails because another element is then expected. The length is not limited here; Applicabile
    // checks the counts.
    template <class F>
    bool LeggiLista(F&& elemento) {
        if (!Carattere('[')) return false;
        if (Prossimo(']')) return ++i_, true;
        for (;;) {
            if (!elemento()) return false;
            if (Prossimo(',')) {
                ++i_;
                continue;
            }
            return Carattere(']');
        }
    }
    bool LeggiStringa(std::string& out) {
        if (!Carattere('"')) return false;
        out.clear();
        while (i_ < t_.size()) {
            // Plain runs in one append.
            std::size_t j = i_;
            while (j < t_.size() && t_[j] != '"' && t_[j] != '\\' &&
                   static_cast<unsigned char>(t_[j]) >= 0x20)
                ++j;
            // Bytes from 0x80 up belong to the plain run and are copied as they stand; the run
            // ends at a quote, a backslash, a control character or the end of the text.
            out.append(t_.data() + i_, j - i_);
            i_ = j;
            if (i_ >= t_.size()) break;
            const char c = t_[i_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return Errore("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= t_.size()) break;
            switch (const char e = t_[i_++]) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    if (!Unicode(out)) return false;
                    break;
                default:
                    return Errore("a bad escape in a string");
            }
        }
        return Errore("an unterminated string");
    }
    // A JSON number, converted straight to the field's type (a float never goes through a double,
    // which could round it twice). Beyond a float's range: zero or the nearest infinity, which no
    // record accepts later on.
    bool LeggiNumero(float& out) {
        std::string_view n;
        // The grammar check comes first because from_chars is more lenient than JSON: it would
        // accept "inf" and "nan", for instance.
        if (!Numero(n)) return false;
        const auto r = std::from_chars(n.data(), n.data() + n.size(), out);
        // On a range error from_chars leaves `out` unmodified, so a value is set by hand. For
        // example, 1e-60 becomes 0 and -1e60 becomes minus infinity, which parses here but is
        // later refused by Applicabile.
        if (r.ec == std::errc::result_out_of_range) {
            const bool negativo = n.front() == '-';
            const bool piccolo = n.find("e-") != n.npos || n.find("E-") != n.npos;
            out = piccolo ? (negativo ? -0.0f : 0.0f) : (negativo ? -HUGE_VALF : HUGE_VALF);
        } else if (r.ec != std::errc()) {
            return Errore("a malformed number");
        }
        return true;
    }
    bool LeggiNumero(int& out) {
        std::string_view n;
        if (!Numero(n)) return false;
        const auto r = std::from_chars(n.data(), n.data() + n.size(), out);
        // from_chars stops at the first character that is not part of an integer, so the end
        // pointer must be compared too: 1.5, 3.0 and 1e3 are all refused, and 2147483648 fails
        // through the error code.
        if (r.ec != std::errc() || r.ptr != n.data() + n.size()) return Errore("expected a 32-bit integer");
        return true;
    }
    bool LeggiBooleano(bool& out) {
        Spazi();
        // Only the literal itself is matched; for "truex" the leftover x is refused by whichever
        // call next expects a comma, a closing bracket or the end.
        if (t_.substr(i_, 4) == "true") return i_ += 4, out = true, true;
        if (t_.substr(i_, 5) == "false") return i_ += 5, out = false, true;
        return Errore("expected true or false");
    }
    // Any value, of any form, that the record does not use.
    bool Salta(int profondita = 0) {
        // The depth grows by one for each enclosing object or array being skipped, which bounds
        // the recursion and so the stack used by unknown values. Skipped content still has to be
        // valid JSON.
        if (profondita > dx::json::kMaxDepth) return Errore("nesting too deep");
        Spazi();
        if (i_ >= t_.size()) return Errore("a missing value");
        std::string s;
        float d;
        bool b;
        switch (t_[i_]) {
            case '{':
                return LeggiOggetto([&](const std::string&) { return Salta(profondita + 1); });
            case '[':
                return LeggiLista([&] { return Salta(profondita + 1); });
            case '"':
                return LeggiStringa(s);
            case 't':
            case 'f':
                return LeggiBooleano(b);
            case 'n':
                if (t_.substr(i_, 4) == "null") return i_ += 4, true;
                return Errore("an unknown literal");
            default:
                return LeggiNumero(d);
        }
    }
    bool Errore(std::string perche) {
        // Keeps the first reason, the one closest to the fault, when callers further out report
        // again. The constant false lets a failing path return directly.
        if (errore.empty()) errore = std::move(perche) + " at byte " + std::to_string(i_);
        return false;
    }

  private:
    // The text of one number, checked against the JSON grammar.
    bool Numero(std::string_view& out) {
        Spazi();
        const std::size_t inizio = i_;
        if (i_ < t_.size() && t_[i_] == '-') ++i_;
        const std::size_t cifre = i_;
        if (!Cifre()) return Errore("expected a number");
        // The digit count excludes the sign: "0.5" has one digit before the point and passes,
        // while "007" has three starting with zero and is refused.
        if (t_[cifre] == '0' && i_ - cifre > 1) return Errore("a number with a leading zero");
        if (i_ < t_.size() && t_[i_] == '.') {
            ++i_;
            if (!Cifre()) return Errore("a number without digits after its point");
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            ++i_;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
            if (!Cifre()) return Errore("a number without exponent digits");
        }
        out = t_.substr(inizio, i_ - inizio);
        return true;
    }
    void Spazi() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    bool Cifre() {
        const std::size_t da = i_;
        while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        return i_ > da;
    }
    // Needs exactly four hexadecimal digits: from_chars stops early on something like 12G4, and
    // the end pointer shows it. i_ moves only on success.
    bool Esadecimale(unsigned& out) {
        if (i_ + 4 > t_.size()) return false;
        const auto r = std::from_chars(t_.data() + i_, t_.data() + i_ + 4, out, 16);
        if (r.ptr != t_.data() + i_ + 4) return false;
        i_ += 4;
        return true;
    }
    bool Unicode(std::string& out) {
        unsigned cp = 0;
        if (!Esadecimale(cp)) return Errore("a bad \\u escape");
        if (cp >= 0xD800 && cp < 0xDC00) {
            unsigned basso = 0;
            if (t_.substr(i_, 2) != "\\u" || (i_ += 2, !Esadecimale(basso)) || basso < 0xDC00 ||
                basso > 0xDFFF)
                return Errore("an unpaired surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (basso - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Errore("an unpaired surrogate");
        }
        dx::utf8::Append(out, char32_t(cp));
        return true;
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view t_;
    // Next byte to read. It advances only after a bounds check and so never passes t_.size(),
    // which keeps the substr calls from throwing.
    std::size_t i_ = 0;
};

// Reading one field of the record, by the field's type.
bool Leggi(Lettore& l, float& v) {
    return l.LeggiNumero(v);
}
bool Leggi(Lettore& l, int& v) {
    return l.LeggiNumero(v);
}
bool Leggi(Lettore& l, bool& v) {
    return l.LeggiBooleano(v);
}
bool Leggi(Lettore& l, std::string& v) {
    return l.LeggiStringa(v);
}
// Vectors, quaternions and colours: known component keys, others ignored, missing ones zero.
bool Componenti(Lettore& l, std::initializer_list<std::pair<const char*, float*>> c) {
    // Zeroing first makes a missing component 0 whatever the type's own default, and keeps a
    // repeated key from mixing its components with those of the earlier value.
    for (auto& [k, p] : c) *p = 0;
    return l.LeggiOggetto([&](const std::string& chiave) {
        for (auto& [k, p] : c)
            if (chiave == k) return Leggi(l, *p);
        return l.Salta();
    });
}
bool Leggi(Lettore& l, Vector3& v) {
    return Componenti(l, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
}
bool Leggi(Lettore& l, Quaternion& q) {
    return Componenti(l, {{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}});
}
bool Leggi(Lettore& l, Color& c) {
    return Componenti(l, {{"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}});
}
template <class T>
bool Leggi(Lettore& l, std::vector<T>& v) {
    // Clearing makes a repeated key replace the earlier array instead of extending it. Elements
    // are appended before they are read, so a failed read leaves a partial list, which DaTesto
    // discards with its local record.
    v.clear();
    return l.LeggiLista([&] { return Leggi(l, v.emplace_back()); });
}

// Every field, in declaration order, with its reader and writer.
struct Campo {
    const char* nome;
    bool (*leggi)(Lettore&, Posa&);
    void (*scrivi)(Scrittore&, const Posa&);
};
// The member pointer is a template argument, so each field gets its own plain function whose
// address fits the table, and overload resolution on the member's type picks the matching Leggi.
template <auto M>
bool LeggiCampo(Lettore& l, Posa& p) {
    return Leggi(l, p.*M);
}
template <auto M>
void ScriviCampo(Scrittore& s, const Posa& p) {
    s.Valore(p.*M);
}
// The identifier itself becomes the JSON key, so renaming a member changes the persisted format:
// older texts would have the old key skipped as unknown and the field left at its default.
#define CAMPO(f) \
    { #f, &LeggiCampo < &Posa::f>, &ScriviCampo < &Posa::f> }
// The order here is the order of the keys in the written text and the order Posizione expects when
// reading.
constexpr Campo kCampi[] = {
    CAMPO(nomePosa),
    CAMPO(zoom),
    CAMPO(zoomOrtho),
    CAMPO(isOrtho),
    CAMPO(posizioneCamera),
    CAMPO(cielo),
    CAMPO(materiale),
    CAMPO(griglia),
    CAMPO(mirror),
    CAMPO(mano),
    CAMPO(isLuceOn),
    CAMPO(rotazioneContainerLuce),
    CAMPO(rotazioneLuci),
    CAMPO(coloreLuci),
    CAMPO(oggettoAttivo),
    CAMPO(scaleOggetto),
    CAMPO(posizioneOggetto),
    CAMPO(rotazioneOggetto),
    CAMPO(rotazionePerno),
    CAMPO(rotazioniPolso),
    CAMPO(falangeIndiceX),
    CAMPO(falangeIndiceZ),
    CAMPO(falanginaIndiceX),
    CAMPO(falangettaIndiceX),
    CAMPO(falangeMedioX),
    CAMPO(falangeMedioZ),
    CAMPO(falanginaMedioX),
    CAMPO(falangettaMedioX),
    CAMPO(falangeAnulareX),
    CAMPO(falangeAnulareZ),
    CAMPO(falanginaAnulareX),
    CAMPO(falangettaAnulareX),
    CAMPO(falangeMignoloX),
    CAMPO(falangeMignoloZ),
    CAMPO(falanginaMignoloX),
    CAMPO(falangettaMignoloX),
    CAMPO(falangePolliceX),
    CAMPO(falangePolliceZ),
    CAMPO(falanginaPolliceX),
    CAMPO(falangettaPolliceX),
};
#undef CAMPO
constexpr int kNumeroCampi = int(std::size(kCampi));

// The position of a key among the fields, the expected next one first (records are written in order).
int Posizione(const std::string& chiave, int atteso) {
    // With keys in order, one comparison is enough. If "zoom" is missing, "zoomOrtho" fails
    // against index 1, the scan finds it at 2, and the caller then expects 3, back in step. The
    // bound matters after the last field, when atteso equals the table size.
    if (atteso < kNumeroCampi && chiave == kCampi[atteso].nome) return atteso;
    for (int k = 0; k < kNumeroCampi; ++k)
        if (chiave == kCampi[k].nome) return k;
    return -1;
}

}  // namespace

std::string Posa::Testo() const {
    std::string out;
    // Room to avoid repeated growth while appending; a longer record still works, at the price of
    // a reallocation.
    out.reserve(1536);
    out += '{';
    Scrittore s(out);
    for (const Campo& c : kCampi) {
        s.Chiave(c.nome);
        c.scrivi(s, *this);
    }
    out += '}';
    return out;
}

// Unknown keys are skipped, a repeated key takes its last value, and key order affects only speed.
bool Posa::DaTesto(std::string_view testo, Posa& out, std::string* motivo) {
    Lettore l(testo);
    Posa letta;
    if (!l.Prossimo('{')) {
        // Tell text that is no JSON at all from JSON of another shape.
        if (l.Salta() && l.Fine()) return Rifiuta(motivo, "not a JSON object");
        return Rifiuta(motivo, "not JSON text: " + l.errore);
    }
    // Set only when the reader of a known field fails, so the message can name that field:
    // {"zoom":"x"} gives "zoom has the wrong form (expected a number at byte 8)". Otherwise it
    // stays null and the fault is reported as bad JSON.
    const char* sbagliato = nullptr;
    int atteso = 0;
    const bool ok = l.LeggiOggetto([&](const std::string& chiave) {
        const int pos = Posizione(chiave, atteso);
        if (pos < 0) return l.Salta();
        atteso = pos + 1;
        if (kCampi[pos].leggi(l, letta)) return true;
        sbagliato = kCampi[pos].nome;
        return false;
    });
    if (!ok || !l.Fine()) {
        if (sbagliato)
            return Rifiuta(motivo, std::string(sbagliato) + " has the wrong form (" + l.errore + ")");
        return Rifiuta(motivo, "not JSON text: " + l.errore);
    }
    // The only write to `out`, made once the closing brace and the end of the text have both been
    // checked.
    out = std::move(letta);
    return true;
}

// Checks array sizes first, then finite numbers, then rotations, and stops at the first failure. A
// record read from {} is thus refused with "rotazioneLuci has 0 elements, 3 are needed". The
// integer and boolean fields are not examined.
bool Posa::Applicabile(std::string* motivo) const {
    auto tre = [&](std::size_t n, const char* campo) {
        return n == kElementi ||
               Rifiuta(motivo, std::string(campo) + " has " + std::to_string(n) + " elements, 3 are needed");
    };
    if (!tre(rotazioneLuci.size(), "rotazioneLuci") || !tre(coloreLuci.size(), "coloreLuci") ||
        !tre(scaleOggetto.size(), "scaleOggetto") || !tre(rotazioniPolso.size(), "rotazioniPolso"))
        return false;

    const Posa& p = *this;
    if (!Finiti({p.zoom, p.zoomOrtho, p.posizioneCamera.x, p.posizioneCamera.y, p.posizioneCamera.z,
                 p.posizioneOggetto.x, p.posizioneOggetto.y, p.posizioneOggetto.z}))
        return Rifiuta(motivo, "a camera or prop number is not finite");
    for (float s : scaleOggetto)
        if (!std::isfinite(s)) return Rifiuta(motivo, "scaleOggetto is not finite");
    for (const dx::Color& c : coloreLuci)
        if (!Finiti({c.r, c.g, c.b, c.a})) return Rifiuta(motivo, "coloreLuci is not finite");
    for (float Posa::*a : Angoli())
        if (!std::isfinite(this->*a)) return Rifiuta(motivo, "a finger angle is not finite");

    if (!Rotazione(rotazioneContainerLuce))
        return Rifiuta(motivo, "rotazioneContainerLuce is not a rotation");
    if (!Rotazione(rotazioneOggetto)) return Rifiuta(motivo, "rotazioneOggetto is not a rotation");
    if (!Rotazione(rotazionePerno)) return Rifiuta(motivo, "rotazionePerno is not a rotation");
    for (const dx::Quaternion& q : rotazioneLuci)
        if (!Rotazione(q)) return Rifiuta(motivo, "rotazioneLuci holds something that is not a rotation");
    for (const dx::Quaternion& q : rotazioniPolso)
        if (!Rotazione(q)) return Rifiuta(motivo, "rotazioniPolso holds something that is not a rotation");
    return true;
}

// Checks the form only; Applicabile is not called, so a loaded preset may still be one that cannot
// be applied in full. An empty file is refused by the parser as a missing value.
bool PosaAsset::Carica(const std::string& percorso, PosaAsset& out) {
    // Binary mode keeps the bytes as stored, so the byte offsets in error messages match the file.
    std::ifstream in(percorso, std::ios::binary);
    if (!in) {
        dx::Log::Warning("PosaAsset: cannot read " + percorso);
        return false;
    }
    std::ostringstream testo;
    testo << in.rdbuf();
    PosaAsset letto;
    std::string motivo;
    if (!Posa::DaTesto(testo.str(), letto.posa, &motivo)) {
        dx::Log::Warning("PosaAsset: " + percorso + " is not a pose record: " + motivo);
        return false;
    }
    // The name comes from the path, not from nomePosa inside the record; stem drops only the last
    // extension, so "a.b.json" gives "a.b".
    letto.nome = std::filesystem::path(percorso).stem().string();
    out = std::move(letto);
    return true;
}

std::vector<PosaAsset> PosaAsset::CaricaCartella(const std::string& cartella) {
    std::vector<std::string> file;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the result is an empty list. The extension match is case-sensitive, so
    // "X.JSON" is passed over.
    for (const auto& e : std::filesystem::directory_iterator(cartella, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".json") file.push_back(e.path().string());
    if (ec) dx::Log::Warning("PosaAsset: cannot list " + cartella + ": " + ec.message());
    // Directory order is unspecified, so sorting makes the presets come out in the same order each
    // time. The comparison is by character, not by number: "10.json" comes before "2.json".
    std::sort(file.begin(), file.end());
    std::vector<PosaAsset> out;
    for (const std::string& f : file) {
        PosaAsset a;
        if (Carica(f, a)) out.push_back(std::move(a));
    }
    return out;
}

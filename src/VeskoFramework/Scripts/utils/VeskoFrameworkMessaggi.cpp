// Member paths read through reflection, and the condition language built on them.
#include <charconv>
#include <string>
#include <vector>

#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/scene/Engine.h"

using dx::Value;

namespace {

void Avviso(const std::string& testo) {
    dx::Log::Warning(testo);
}

std::string NomeTipo(const dx::TypeInfo* t) {
    return t ? t->name : std::string("null");
}

// A reflected type by name. Types register on first use, so a component already in the open scenes
// is made known by asking for its type.
const dx::TypeInfo* TrovaTipo(std::string_view nome) {
    if (const dx::TypeInfo* t = dx::TypeRegistry::Find(nome)) return t;
    dx::Engine* e = dx::Engine::Current();
    if (!e) return nullptr;
    const dx::TypeInfo* trovato = nullptr;
    e->ForEachObject(true, [&](dx::SceneObject& o) {
        // Climbing the base chain lets the name of a component's base class match too; the result
        // is then the base's own type, not the component's.
        for (const auto& c : o.components())
            for (const dx::TypeInfo* t = &c->GetType(); t && !trovato; t = t->base)
                if (t->name == nome) trovato = t;
        return trovato == nullptr;
    });
    return trovato;
}

// Turns a type into a live object of the scene. The result is empty when no engine is running,
// when the type isn't an object type or when no instance is found.
dx::ObjectPtr IstanzaInScena(const dx::TypeInfo& tipo) {
    dx::Engine* e = dx::Engine::Current();
    if (!e || !tipo.isObject) return {};
    dx::Component* c = e->FindObjectOfType(tipo, false);
    return c ? dx::detail::MakeObjectPtr(c) : dx::ObjectPtr{};
}

// Overloads that take parameters are passed over, because the caller has no arguments to give to
// invoke.
const dx::MethodInfo* MetodoSenzaParametri(const dx::TypeInfo& t, std::string_view nome) {
    for (const dx::MethodInfo& m : t.methods)
        if (m.arity == 0 && m.name == nome) return &m;
    return nullptr;
}

// Empty parts are kept: "a..b" gives "a", "" and "b". There is at least one part even for empty
// text, so callers may use the first and last unchecked. The parts are views into s and must not
// outlive it.
std::vector<std::string_view> Dividi(std::string_view s, char sep) {
    std::vector<std::string_view> parti;
    for (;;) {
        const auto i = s.find(sep);
        parti.push_back(s.substr(0, i));
        if (i == std::string_view::npos) return parti;
        s.remove_prefix(i + 1);
    }
}

}  // namespace

std::optional<Value> VeskoFramework::LeggiMembro(const dx::TypeInfo* tipo, std::string_view nome,
                                                 Istanza oggetto) {
    // The search covers the type and its direct base, no further up. At each level a method wins
    // over a field of the same name, and a member of the type hides the base's.
    const dx::TypeInfo* livelli[] = {tipo, tipo ? tipo->base : nullptr};
    for (const dx::TypeInfo* t : livelli) {
        if (!t) continue;
        const dx::MethodInfo* m = MetodoSenzaParametri(*t, nome);
        const dx::FieldInfo* f = m ? nullptr : t->FindField(nome);
        if (!m && !f) continue;
        Value r;
        // Once the name is found the search is over: an empty object or a failed call ends with
        // nullopt and doesn't go on to the base.
        if (!oggetto || (m && !m->invoke(oggetto.ptr.ptr, nullptr, &r))) {
            Avviso("SendMessage: nessun oggetto da cui leggere " + std::string(nome));
            return std::nullopt;
        }
        if (f) r = f->get(oggetto.ptr.ptr);
        return r;
    }
    Avviso("SendMessage: non trovo nè metodi nè variabili chiamate :" + std::string(nome) + " in " +
           NomeTipo(tipo));
    return std::nullopt;
}

// Flattens "not readable" into a default Value. Callers that must tell a failed read from a member
// that holds such a value need LeggiMembro.
Value VeskoFramework::PrendiValore(const dx::TypeInfo* tipo, std::string_view nomeCampo, Istanza oggetto) {
    return LeggiMembro(tipo, nomeCampo, oggetto).value_or(Value{});
}

// Resolves a dotted path from left to right. With "Tipo.campo.metodo", Tipo is looked up as a type
// and replaced by its instance in the scene, campo is followed to the object it holds, and metodo
// is read there by LeggiMembro. If the first part isn't a type, the walk starts at destinatario
// with that part as a field.
std::optional<Value> VeskoFramework::LeggiPercorso(std::string_view nome, Istanza destinatario) {
    if (nome.empty()) {
        Avviso("SendMessage: inserisci un nome al campo da cercare!");
        return std::nullopt;
    }
    if (nome.find('.') == std::string_view::npos) {
        if (!destinatario) {
            Avviso("SendMessage: campo non trovato! " + std::string(nome));
            return std::nullopt;
        }
        return LeggiMembro(destinatario.ptr.type, nome, destinatario);
    }
    const auto parti = Dividi(nome, '.');
    dx::ObjectPtr corrente;
    std::size_t primo = 0;
    // A type name takes precedence: when it resolves, destinatario is ignored, even if it has a
    // field with the same name.
    if (const dx::TypeInfo* tipo = TrovaTipo(parti[0])) {
        corrente = IstanzaInScena(*tipo);
        if (!corrente.ptr) {
            Avviso("SendMessage: non trovo istanze di  " + tipo->name);
            return std::nullopt;
        }
        primo = 1;
    } else if (!destinatario) {
        Avviso("SendMessage: stai chiamando un evento di un istanza senza aver passato un object " +
               std::string(nome));
        return std::nullopt;
    } else {
        corrente = destinatario.ptr;
    }
    // Stops before the last part, which may be a method; the parts in between must be fields. They
    // are searched in the whole hierarchy, unlike the last one. For "Tipo.campo" primo is 1 and
    // the loop doesn't run.
    for (std::size_t i = primo; i + 1 < parti.size(); ++i) {
        const dx::FieldInfo* f = corrente.type->FindFieldInHierarchy(parti[i]);
        if (!f) {
            Avviso("SendMessage: non trovo nè metodi nè variabili chiamate :" + std::string(parti[i]) +
                   " in " + corrente.type->name);
            return std::nullopt;
        }
        const Value v = f->get(corrente.ptr);
        const auto* op = std::get_if<dx::ObjectPtr>(&v);
        // Both pointers are needed: the next round looks up a field through the type and reads it
        // from the object.
        if (!op || !op->ptr || !op->type) {
            Avviso("SendMessage: il campo " + std::string(parti[i]) + " non contiene un oggetto!");
            return std::nullopt;
        }
        // op points into v, which ends with this round, so the reference is copied out here.
        corrente = *op;
    }
    return LeggiMembro(corrente.type, parti.back(), Istanza(corrente));
}

Value VeskoFramework::SendMessage(std::string_view nomeEvento, Istanza destinatario) {
    return LeggiPercorso(nomeEvento, destinatario).value_or(Value{});
}

// Converts nothing itself; the value only decides the wording, with a message of its own for
// references to scene objects.
void VeskoFramework::AvvisoConversioneFallita(const Value& valore, std::string_view nomeCampo) {
    bool oggettoScena = false;
    if (const auto* op = std::get_if<dx::ObjectPtr>(&valore))
        oggettoScena = op->type && op->type->IsA(dx::SceneObject::StaticType());
    Avviso(std::string(oggettoScena ? "Send Message: gameObject non convertito! "
                                    : "Send Message: valore di ritorno errato! ") +
           std::string(nomeCampo));
}

// Truth by content: numbers other than zero and texts that aren't empty are true, so the text
// "false" counts as true. The alternatives not tested here, object references and enum values
// among them, are true whatever they hold.
bool VeskoFramework::ConvertiInBooleana(const Value& var) {
    if (std::holds_alternative<std::monostate>(var)) return false;
    if (const bool* b = std::get_if<bool>(&var)) return *b;
    if (const int* i = std::get_if<int>(&var)) return *i != 0;
    if (const float* f = std::get_if<float>(&var)) return *f != 0.0f;
    if (const double* d = std::get_if<double>(&var)) return *d != 0.0;
    if (const std::string* s = std::get_if<std::string>(&var)) return !s->empty();
    return true;
}

bool VeskoFramework::ComparazioneLogica(bool valoreUno, bool valoreDue, OperatoreLogico operatoreLogico) {
    switch (operatoreLogico) {
        case OperatoreLogico::OR:
            return valoreUno || valoreDue;
        case OperatoreLogico::AND:
            return valoreUno && valoreDue;
    }
    return false;
}

// Differing from the flag is an exclusive or: with devoInvertirla false the value passes through,
// with true it is flipped.
bool VeskoFramework::InvertiBooleana(bool variabile, bool devoInvertirla) {
    return variabile != devoInvertirla;
}

// Equality is left to Value, where different alternatives are unequal: int 1 is not float 1.
// Ordering needs the same numeric type on both sides, and anything else, ordered texts included,
// warns and gives false.
bool VeskoFramework::Comparazione(const Value& a, const Value& b, std::string_view op) {
    if (op == "==") return a == b;
    if (op == "!=") return !(a == b);
    auto ordina = [&](auto x, auto y) {
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        // Reached just for ">=", since ordina is called after op has been checked to be one of the
        // four ordering operators.
        return x >= y;
    };
    const bool ordinamento = op == "<" || op == "<=" || op == ">" || op == ">=";
    if (ordinamento) {
        if (auto* x = std::get_if<int>(&a), *y = std::get_if<int>(&b); x && y) return ordina(*x, *y);
        if (auto* x = std::get_if<float>(&a), *y = std::get_if<float>(&b); x && y) return ordina(*x, *y);
        if (auto* x = std::get_if<double>(&a), *y = std::get_if<double>(&b); x && y) return ordina(*x, *y);
    }
    Avviso("Controlla condizione: valori non supportati!");
    return false;
}

// ---- condition texts ---------------------------------------------------------------------------
// Quoted texts are taken as written: the blanks, operators and "()" removed or split at elsewhere are
// left alone inside double quotes.

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// An even number of quotes counts as balanced. There is no escape character, so a quote can't be
// part of a quoted text.
bool VirgoletteBilanciate(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += c == '"';
    return n % 2 == 0;
}

// Applies `f` to each stretch of text outside double quotes; quoted stretches are copied unchanged.
template <class F>
std::string FuoriVirgolette(std::string_view s, F f) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t q = s.find('"', i);
        // Each stretch is handled by itself, so characters on two sides of a quoted text can't
        // join into an operator. The stretch is empty when the text starts with a quote.
        out += f(s.substr(i, q == std::string_view::npos ? std::string_view::npos : q - i));
        if (q == std::string_view::npos) break;
        const std::size_t chiusa = s.find('"', q + 1);
        // A quote without a partner protects everything up to the end of the text.
        const std::size_t fine = chiusa == std::string_view::npos ? s.size() : chiusa + 1;
        out.append(s.substr(q, fine - q));
        i = fine;
    }
    return out;
}

std::string SenzaSpazi(std::string_view s) {
    std::string out;
    for (char c : s)
        if (!IsBlank(c)) out += c;
    return out;
}

// One pass from left to right that doesn't look again at replaced text: "|||" with "||" to "|"
// gives "||". da must not be empty, or i would stop advancing and the loop wouldn't end.
std::string SostituisciTutti(std::string s, std::string_view da, std::string_view a) {
    std::string out;
    std::size_t i = 0;
    for (;;) {
        const std::size_t j = s.find(da, i);
        if (j == std::string::npos) break;
        out.append(s, i, j - i);
        out.append(a);
        i = j + da.size();
    }
    out.append(s, i);
    return out;
}

// Position of the first occurrence of `cosa` outside quotes, or npos.
std::size_t TrovaFuori(std::string_view s, std::string_view cosa) {
    bool dentro = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"') {
            dentro = !dentro;
            continue;
        }
        if (!dentro && s.compare(i, cosa.size(), cosa) == 0) return i;
    }
    return std::string_view::npos;
}

bool ContieneFuori(std::string_view s, std::string_view caratteri) {
    for (char c : caratteri)
        if (TrovaFuori(s, std::string_view(&c, 1)) != std::string_view::npos) return true;
    return false;
}

std::string SenzaVirgolette(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '"') out += c;
    return out;
}

bool IsCifra(char c) {
    return c >= '0' && c <= '9';
}

// The whole text must be the number: for an int, "12" is accepted while "3.5" fails because
// parsing stops at the dot. Values out of range and a leading plus fail too.
template <class N>
bool LeggiNumero(std::string_view s, N& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

void Sbilanciata(std::string_view condizione) {
    Avviso("Controllo Condizione: condizione non valida, virgolette o operatori sbilanciati! " +
           std::string(condizione));
}

// Not empty and with balanced quotes; otherwise warns.
bool Leggibile(std::string_view condizione) {
    if (condizione.empty()) {
        Avviso("Controllo Condizione: nessuna condizione ricevuta!");
        return false;
    }
    if (!VirgoletteBilanciate(condizione)) {
        Sbilanciata(condizione);
        return false;
    }
    return true;
}

}  // namespace

// Normalizes the text, cuts it at the logical operators and joins the partial results strictly
// from left to right. AND has no precedence: a || b && c is computed as (a || b) && c.
bool VeskoFramework::ControllaCondizione(std::string_view condizione, Istanza oggetto) {
    if (!Leggibile(condizione)) return false;
    // Blanks go first so that "| |" and "( )" are recognized as well. Shrinking the operators to
    // one character lets the cut below advance by one, and dropping "()" makes Metodo() the plain
    // name that LeggiMembro looks for.
    std::string t = FuoriVirgolette(condizione, [](std::string_view pezzo) {
        std::string p = SenzaSpazi(pezzo);
        p = SostituisciTutti(std::move(p), "||", "|");
        p = SostituisciTutti(std::move(p), "&&", "&");
        return SostituisciTutti(std::move(p), "()", "");
    });
    // Operators at the two ends are dropped, so "&& a ||" is read as a. A text made of nothing
    // else counts as no condition.
    const std::size_t inizio = t.find_first_not_of("|&");
    if (inizio == std::string::npos) {
        Avviso("Controllo Condizione: nessuna condizione ricevuta!");
        return false;
    }
    t = t.substr(inizio, t.find_last_not_of("|&") - inizio + 1);

    std::vector<std::string> singole;
    std::vector<OperatoreLogico> operatori;
    // resto looks into t, so t must stay unchanged until the loop is done.
    std::string_view resto = t;
    for (;;) {
        const std::size_t e = TrovaFuori(resto, "&");
        const std::size_t o = TrovaFuori(resto, "|");
        // npos is the largest value, so min gives the nearer operator, or npos when neither is
        // left and the remainder is the last condition.
        const std::size_t k = std::min(e, o);
        singole.emplace_back(resto.substr(0, k));
        if (k == std::string_view::npos) break;
        operatori.push_back(k == e ? OperatoreLogico::AND : OperatoreLogico::OR);
        resto.remove_prefix(k + 1);
    }
    if (operatori.empty()) return ControllaCondizioneSingola(t, oggetto);
    // Checked before evaluating anything, so a malformed text such as a|||b is refused without
    // calling a single method.
    for (const std::string& s : singole)
        if (s.empty()) {
            Sbilanciata(condizione);
            return false;
        }
    std::vector<bool> risultati;
    risultati.reserve(singole.size());
    // Each condition is evaluated, with no short circuit: in a || b, b's methods run and its
    // warnings appear even if a is true.
    for (const std::string& s : singole) risultati.push_back(ControllaCondizioneSingola(s, oggetto));
    bool r = risultati[0];
    // There is one operator fewer than there are results; operator k joins the running result with
    // result k + 1.
    for (std::size_t k = 0; k < operatori.size(); ++k)
        r = ComparazioneLogica(r, risultati[k + 1], operatori[k]);
    return r;
}

// Evaluates one comparison or one bare member. It can be called directly, so it checks the text
// and strips blanks again, but "()" is removed by ControllaCondizione alone.
bool VeskoFramework::ControllaCondizioneSingola(std::string_view condizione, Istanza oggetto) {
    if (!Leggibile(condizione)) return false;
    const std::string t = FuoriVirgolette(condizione, SenzaSpazi);
    // The two-character operators come first, otherwise "<=" would be found as "<" and leave "="
    // at the start of the right side.
    static constexpr std::string_view kOperatori[] = {"==", "!=", "<=", ">=", "<", ">"};
    std::string_view op;
    std::size_t pos = std::string_view::npos;
    for (std::string_view o : kOperatori)
        if ((pos = TrovaFuori(t, o)) != std::string_view::npos) {
            op = o;
            break;
        }
    // Without a comparison the text is a member path, judged by ConvertiInBooleana; the "!" is
    // taken out before the lookup because it isn't part of the name.
    if (op.empty()) {
        const bool nega = t.find('!') != std::string::npos;
        std::string nome = t;
        std::erase(nome, '!');
        const bool v = ConvertiInBooleana(SendMessage(nome, oggetto));
        return nega ? !v : v;
    }
    // DividiConfronto: the two sides of the operator.
    const std::string sinistra = t.substr(0, pos);
    const std::string destra = t.substr(pos + op.size());
    // A second comparison on either side is refused: a<b==c is cut at "==", and the "<" left in
    // a<b gives it away. Quoted text may contain these characters.
    if (sinistra.empty() || destra.empty() || ContieneFuori(sinistra, "=<>") ||
        ContieneFuori(destra, "=<>")) {
        Sbilanciata(condizione);
        return false;
    }
    Value a = SendMessage(sinistra, oggetto);
    Value b;
    // Enums are compared by name, so the right side is plain text, with or without quotes, and
    // isn't looked up as a member: stato==Aperto matches the name Aperto.
    if (const auto* e = std::get_if<dx::EnumValue>(&a)) {
        // This assignment replaces the enum that e points into; e must not be used after it.
        a = e->name();
        b = destra.front() == '"' ? SenzaVirgolette(destra) : destra;
    } else if (IsCifra(destra.front()) ||
               (destra.size() > 1 && destra.front() == '-' && IsCifra(destra[1]))) {
        // The left value's type decides how the number is parsed: 10 becomes an int beside an int
        // and a float beside a float. For other types, or when parsing fails, b keeps its default
        // and the type check below refuses the pair.
        std::string_view numero = destra;
        // Drops the suffix, so 1.5f is parsed as 1.5. With an f elsewhere, as in 1f5, the
        // remaining "1f" is refused by LeggiNumero.
        if (numero.find('f') != std::string_view::npos) numero.remove_suffix(1);
        if (std::holds_alternative<int>(a)) {
            int n;
            if (LeggiNumero(numero, n)) b = n;
        } else if (std::holds_alternative<float>(a)) {
            float f;
            if (LeggiNumero(numero, f)) b = f;
        } else if (std::holds_alternative<double>(a)) {
            double d;
            if (LeggiNumero(numero, d)) b = d;
        }
    } else if (destra.front() == '"') {
        b = SenzaVirgolette(destra);
    } else {
        b = SendMessage(destra, oggetto);
    }
    // Comes before the operator is looked at, so values of different types give false for "!=" as
    // well.
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b) ||
        a.index() != b.index()) {
        Avviso("Controlla condizione: " + sinistra + " e " + destra + " sono tipo diverso!");
        return false;
    }
    return Comparazione(a, b, op);
}

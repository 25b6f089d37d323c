// Member-path messages, conversions and the condition language, on small reflected fixtures.
#include <gtest/gtest.h>

#include <string>

#include "VeskoFramework/Scripts/utils/EventiTipizzati.h"
#include "VeskoFramework/Scripts/utils/EventoWrapped.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"

using VF = VeskoFramework;

namespace {

enum class Stato { Fermo = 0, Acceso = 1 };
// Both enumerators are registered by name with their integer value, which lets a condition written
// as text, such as stato == Acceso, refer to one by name.
const dx::EnumInfo* kStato = dx::RegisterEnum<Stato>("Stato", {{"Fermo", 0}, {"Acceso", 1}});

// A plain record, not a behaviour: it can be reached through a pointer held by a Prova, but it has
// no scene instances of its own, so a path that starts with its type name finds nothing to start
// from.
struct Dettagli {
    float peso = 2.5f;
    std::string etichetta = "piccolo";
    DX_RECORD(Dettagli)
};

// Holds a single field, so that a lookup of livelloBase on a Prova succeeds only if the search
// climbs from the derived type to its parent.
class Base : public dx::Behaviour {
    DX_REFLECTED(Base)
  public:
    int livelloBase = 3;
};

// The default values double as the expected results in the tables below, with contatore 10 and
// nome "mano" used most. Changing one here means changing the rows that read it.
class Prova : public Base {
    DX_REFLECTED(Prova)
  public:
    bool attivo = true;
    bool spento = false;
    int contatore = 10;
    float velocita = 2.0f;
    double precisione = 0.5;
    std::string nome = "mano";
    Stato stato = Stato::Acceso;
    dx::Ref<Prova> amico;
    dx::Ref<dx::SceneObject> oggetto;
    // Borrowed, not owned: SetUp points it at the record held by the fixture.
    Dettagli* dettagli = nullptr;
    int letture = 0;
    // The comma expression counts the call first and then returns the doubled value, so contatore
    // 10 gives 20 and 7 gives 14.
    int Doppio() { return ++letture, contatore * 2; }
    bool IsPronto() const { return true; }
    // Takes an argument, so a member path cannot read it and reports it as not found. An event
    // carrying an int can still be bound to it by name.
    void Imposta(int v) { contatore = v; }
};

}  // namespace

// Paths find members by the names listed in these blocks, and the second argument of each
// DX_REFLECT_BEGIN names the parent type. A new fixture member has to be added here before a path
// can use it; letture is not listed.
DX_REFLECT_BEGIN(Dettagli, void)
DX_FIELD(peso)
DX_FIELD(etichetta)
DX_REFLECT_END()
DX_REFLECT_BEGIN(Base, dx::Behaviour)
DX_FIELD(livelloBase)
DX_REFLECT_END()
DX_REFLECT_BEGIN(Prova, Base)
DX_FIELD(attivo)
DX_FIELD(spento)
DX_FIELD(contatore)
DX_FIELD(velocita)
DX_FIELD(precisione)
DX_FIELD(nome)
DX_FIELD(stato)
DX_FIELD(amico)
DX_FIELD(oggetto)
DX_FIELD(dettagli)
DX_METHOD(Doppio)
DX_METHOD(IsPronto)
DX_METHOD(Imposta)
DX_REFLECT_END()

class VeskoMessaggi : public ::testing::Test {
  protected:
    // Builds two linked instances that differ in contatore and nome, so a result shows which of
    // them a path reached: 10 and "mano" come from p, 7 and "amico" from q.
    void SetUp() override {
        (void)kStato;
        // p has to be created before q, because a path starting with the type name Prova is
        // expected to land on p.
        p = dx::SceneObject::Create("p")->AddComponent<Prova>();
        q = dx::SceneObject::Create("q")->AddComponent<Prova>();
        q->contatore = 7;
        q->nome = "amico";
        p->amico = q;
        p->oggetto = &q->object();
        p->dettagli = &dettagli;
        // Types register on first use; a record type named first in a path must be known already.
        (void)Dettagli::StaticType();
    }
    // GoogleTest builds a fresh fixture for each test, so every test gets its own engine, and
    // edits to p or q do not carry over.
    dx::Engine engine;
    Dettagli dettagli;
    Prova* p = nullptr;
    Prova* q = nullptr;
};

// Covers each kind of path step (field, call, inherited field, reference hop, record pointer, type
// name) and then the conversion to the requested type.
TEST_F(VeskoMessaggi, ReadsMembersByPath) {
    EXPECT_EQ(VF::SendMessage<int>("contatore", p), 10);
    EXPECT_EQ(VF::SendMessage<int>("Doppio", p), 20);      // parameterless operations are called
    EXPECT_EQ(VF::SendMessage<int>("livelloBase", p), 3);  // the direct base
    EXPECT_EQ(VF::SendMessage<std::string>("amico.nome", p), "amico");
    EXPECT_EQ(VF::SendMessage<int>("amico.Doppio", p), 14);
    EXPECT_FLOAT_EQ(VF::SendMessage<float>("dettagli.peso", p), 2.5f);
    // A type name first starts from its first instance in the open scenes.
    EXPECT_EQ(VF::SendMessage<std::string>("Prova.nome", nullptr), "mano");
    // Without a template argument the result stays a dx::Value, so it is compared with a Value
    // holding an int. No target is passed: the path starts at p, hops to q and reads 7.
    EXPECT_EQ(VF::SendMessage("Prova.amico.contatore"), dx::Value(7));
    // Conversions beyond identity.
    EXPECT_EQ(VF::SendMessage<std::string>("contatore", p), "10");
    EXPECT_DOUBLE_EQ(VF::SendMessage<double>("contatore", p), 10.0);
    EXPECT_EQ(VF::SendMessage<Prova*>("amico", p), q);
    EXPECT_EQ(VF::PrendiValore<int>(&Prova::StaticType(), "contatore", q), 7);
    EXPECT_EQ(VF::ConvertiGeneric<int>(dx::Value(std::string("42")), "x"), 42);
}

// Every row must return an empty Value and log exactly one warning. The second part changes p and
// asks for types that the value cannot become.
TEST_F(VeskoMessaggi, FailuresWarnAndGiveNone) {
    struct Caso {
        const char* nome;
        bool conDestinatario;
        const char* avviso;
    };
    // A failed lookup names only the step that failed and the type searched, so amico.manca
    // reports manca in Prova. With no target, a bare name and a dotted path give different
    // messages.
    const Caso casi[] = {
        {"", true, "SendMessage: inserisci un nome al campo da cercare!"},
        {"contatore", false, "SendMessage: campo non trovato! contatore"},
        {"nessuno.contatore", false,
         "SendMessage: stai chiamando un evento di un istanza senza aver passato un object "
         "nessuno.contatore"},
        {"manca", true, "SendMessage: non trovo nè metodi nè variabili chiamate :manca in Prova"},
        {"amico.manca", true, "SendMessage: non trovo nè metodi nè variabili chiamate :manca in Prova"},
        {"Imposta", true, "SendMessage: non trovo nè metodi nè variabili chiamate :Imposta in Prova"},
        {"Dettagli.peso", true, "SendMessage: non trovo istanze di  Dettagli"},
    };
    for (const Caso& c : casi) {
        dx::LogCapture log;
        EXPECT_EQ(VF::SendMessage(c.nome, c.conDestinatario ? VF::Istanza(p) : VF::Istanza()), dx::Value{})
            << c.nome;
        EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, c.avviso)) << c.nome;
        EXPECT_EQ(log.lines().size(), 1u) << c.nome;
    }
    dx::LogCapture log;
    // A null reference in the middle of a path ends the walk, and the typed call then gives the
    // default int, 0.
    p->amico = nullptr;
    EXPECT_EQ(VF::SendMessage<int>("amico.contatore", p), 0);
    // The field is found, but the text "mano" cannot become an int, so the result is 0 and the
    // warning concerns the return type rather than the lookup.
    EXPECT_EQ(VF::SendMessage<int>("nome", p), 0);
    EXPECT_TRUE(log.Contains("Send Message: valore di ritorno errato! nome"));
    EXPECT_EQ(VF::SendMessage<int>("oggetto", p), 0);
    EXPECT_TRUE(log.Contains("Send Message: gameObject non convertito! oggetto"));
}

TEST_F(VeskoMessaggi, Conditions) {
    struct Caso {
        const char* condizione;
        bool atteso;
    };
    // A quoted operand is text and an unquoted one may be a number, an enumerator or another path.
    // Connectives have no precedence: attivo || spento && spento is (true or false) and false,
    // hence false, where C++ would give true. Stray connectives at either end are dropped.
    // Connectives inside quotes do not split the condition.
    const Caso casi[] = {
        {"attivo", true},
        {"!attivo", false},
        {"! spento", true},
        {"contatore>=10", true},
        {"contatore<=9", false},
        {"contatore == 10", true},
        {"contatore != 10", false},
        {"contatore < 11", true},
        {"contatore > -1", true},
        {"velocita > 1.5f", true},
        {"velocita == 2", true},
        {"precisione < 1", true},
        {"nome == \"mano\"", true},
        {"nome != \"mano\"", false},
        {"stato == Acceso", true},
        {"stato == \"Fermo\"", false},
        {"amico.contatore == 7", true},
        {"contatore > amico.contatore", true},
        {"Doppio() == 20", true},
        {"IsPronto()", true},
        {"attivo || spento && spento", false},  // left to right: (a or b) and c
        {"spento || attivo", true},
        {"spento | attivo & attivo", true},
        {"&&attivo&&", true},
        {"attivo && contatore == 10 && nome == \"mano\"", true},
        {"Prova.attivo", true},
        {"nome == \"mano con spazi || e &&\"", false},
    };
    for (const Caso& c : casi) {
        dx::LogCapture log;
        EXPECT_EQ(VF::ControllaCondizione(c.condizione, p), c.atteso) << c.condizione;
    }
    // With the name set to the very text that holds the connectives, the same condition turns
    // true, which shows that the quoted part reaches the comparison whole.
    p->nome = "mano con spazi || e &&";
    EXPECT_TRUE(VF::ControllaCondizione("nome == \"mano con spazi || e &&\"", p));
    EXPECT_TRUE(VF::ControllaCondizioneSingola("contatore==10", p));
}

TEST_F(VeskoMessaggi, BadConditionsAreFalseWithAWarning) {
    struct Caso {
        const char* condizione;
        const char* avviso;
    };
    // Whole numbers compare with float fields, but an int field rejects 1.5, and a quoted "10" is
    // text, not a number. Strings accept equality tests but not ordering. A condition made only of
    // connectives counts as empty.
    const Caso casi[] = {
        {"", "Controllo Condizione: nessuna condizione ricevuta!"},
        {"  &&  ", "Controllo Condizione: nessuna condizione ricevuta!"},
        {"contatore == \"10\"", "Controlla condizione: contatore e \"10\" sono tipo diverso!"},
        {"velocita > 1.5.5", "sono tipo diverso!"},
        {"contatore > 1.5", "sono tipo diverso!"},
        {"nome < \"z\"", "Controlla condizione: valori non supportati!"},
        {"manca", "SendMessage: non trovo nè metodi nè variabili chiamate :manca"},
        {"nome == \"mano", "sbilanciati"},
        {"attivo ||| attivo", "sbilanciati"},
        {"attivo &| attivo", "sbilanciati"},
        {"contatore == == 10", "sbilanciati"},
        {"== 10", "sbilanciati"},
        {"contatore >", "sbilanciati"},
        {"contatore <> 3", "sbilanciati"},
    };
    for (const Caso& c : casi) {
        dx::LogCapture log;
        EXPECT_FALSE(VF::ControllaCondizione(c.condizione, p)) << c.condizione;
        EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, c.avviso)) << c.condizione;
    }
    dx::LogCapture log;
    EXPECT_FALSE(VF::ControllaCondizioneSingola("", p));
    EXPECT_TRUE(log.Contains("Controllo Condizione: nessuna condizione ricevuta!"));
}

TEST(VeskoLogica, BooleansAndTruth) {
    using O = VF::OperatoreLogico;
    EXPECT_TRUE(VF::ComparazioneLogica(true, false, O::OR));
    EXPECT_FALSE(VF::ComparazioneLogica(true, false, O::AND));
    // An operator value of 2 gives false even with both operands true.
    EXPECT_FALSE(VF::ComparazioneLogica(true, true, static_cast<O>(2)));
    // The second argument asks for the inversion: false with true becomes true, while true with
    // false is returned unchanged.
    EXPECT_TRUE(VF::InvertiBooleana(false, true));
    EXPECT_TRUE(VF::InvertiBooleana(true, false));
    EXPECT_FALSE(VF::InvertiBooleana(true, true));
    struct Caso {
        dx::Value v;
        bool atteso;
    };
    // An empty value, zero and the empty string are false. A negative number is true, and so is a
    // vector, even a default-constructed one.
    const Caso casi[] = {{dx::Value{}, false},
                         {dx::Value(true), true},
                         {dx::Value(0), false},
                         {dx::Value(-3), true},
                         {dx::Value(0.0f), false},
                         {dx::Value(std::string()), false},
                         {dx::Value(std::string("x")), true},
                         {dx::Value(dx::Vector3()), true}};
    for (const Caso& c : casi) EXPECT_EQ(VF::ConvertiInBooleana(c.v), c.atteso) << dx::ValueToString(c.v);
}

// The runtime count is a plain tally of add and remove calls, not the number of live listeners.
// The total adds the persistent bindings to it.
TEST(VeskoEventi, WrappedCountsFollowTheCalls) {
    EventoWrapped<> e;
    int chiamate = 0;
    const int id = e.AddRuntimeListener([&] { ++chiamate; });
    e.Invoke();
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(e.GetRuntimeEventCount(), 1);
    EXPECT_EQ(e.GetEventCount(), 1);
    e.RemoveRuntimeListener(id);
    e.RemoveRuntimeListener(999);  // never added: the count still goes down
    // One add and two removes give 1 - 1 - 1 = -1.
    EXPECT_EQ(e.GetRuntimeEventCount(), -1);
    e.Invoke();
    EXPECT_EQ(chiamate, 1);

    dx::Engine engine;
    auto* bersaglio = dx::SceneObject::Create("b")->AddComponent<Prova>();
    EventoWrapped<int> conArgomento;
    // Binding by name makes a persistent call, counted apart from runtime listeners: one bound
    // method plus one listener gives a total of 2, and a single Invoke reaches both.
    conArgomento.evento.Bind(bersaglio, "Imposta");
    int ricevuto = 0;
    conArgomento.AddRuntimeListener([&](int v) { ricevuto = v; });
    EXPECT_EQ(conArgomento.GetPersistentEventCount(), 1);
    EXPECT_EQ(conArgomento.GetEventCount(), 2);
    conArgomento.Invoke(33);
    EXPECT_EQ(bersaglio->contatore, 33);
    EXPECT_EQ(ricevuto, 33);

    EventoPointer puntatore;
    // Starts at a value different from the id sent, so the check passes only if the listener ran.
    int premuto = -2;
    puntatore.AddListener([&](dx::PointerEvent& e) { premuto = e.pointerId; });
    dx::PointerEvent evento;
    evento.pointerId = 3;
    puntatore.Invoke(evento);
    EXPECT_EQ(premuto, 3);

    EventoStringa s;
    std::string testo;
    s.AddListener([&](std::string t) { testo = t; });
    s.Invoke("ciao");
    EXPECT_EQ(testo, "ciao");
}

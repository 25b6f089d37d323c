/*
 * Turns each public call into one Richiesta record and runs it as a routine of the host behaviour.
 * The overloads taking event slots or a plain value convert their arguments and forward to those
 * taking text callbacks and a form, which hand the record to Avvia. Avvia drops the call when that
 * kind is already in flight, otherwise starts Esegui, which raises the flag, waits frame by frame,
 * lowers the flag and calls back. The weak pointer made from vivo_ tells a running routine whether
 * the client still exists.
 */
#include "VeskoFramework/Scripts/net/NetworkManager.h"

#include "platform/core/Log.h"

namespace {
constexpr int kTimeoutPredefinito = 20;
const char* const kCampoValore = "ValoreCaricato";
}  // namespace

// Everything one request needs, owned by value in the routine's frame, so the caller's URL and
// form may go away as soon as the call returns. The exception is rigaLog, a bare pointer, which
// needs text that outlives the request, such as the literals used here.
struct NetworkManager::Richiesta {
    // Selects which of the client's three in-flight flags this request uses. Avvia dereferences it
    // without a test, so every caller sets it first.
    bool NetworkManager::*inCorso = nullptr;
    bool test = false;  // the connection test: sets `connesso`, logs only when debug
    bool log = true;
    const char* rigaLog = "";
    std::string url;
    bool post = false;
    dx::HttpForm form;
    int timeout = kTimeoutPredefinito;
    AzioneTesto successo;
    AzioneTesto fallimento;
};

// vivo_ owns a pointer back to this object. Copying is deleted, so that pointer stays right for as
// long as the client lives.
NetworkManager::NetworkManager(dx::Behaviour* padre)
    : scriptPadre(padre), vivo_(std::make_shared<NetworkManager*>(this)) {}

NetworkManager::~NetworkManager() = default;

// A null slot becomes an empty function, which Esegui skips. Otherwise the lambda holds the bare
// slot pointer and does not extend the slot's life.
NetworkManager::AzioneTesto NetworkManager::DaEvento(EventoStringa* evento) {
    if (!evento) return {};
    return [evento](std::string testo) { evento->Invoke(std::move(testo)); };
}

void NetworkManager::CheckConnection(Azione callbackSuccesso, Azione callbackFallimento, int tempoTimeOut,
                                     const std::string& urlDaTestare, bool debug) {
    Richiesta r;
    r.inCorso = &NetworkManager::isCheckingConnection;
    r.test = true;
    r.log = debug;
    r.rigaLog = "<color='red'>♣ Connessione a Karvel assente:";
    r.url = urlDaTestare;
    r.timeout = tempoTimeOut;
    // Wraps the callback to discard the text. An empty callback is left unwrapped: the wrapper
    // itself would count as set, and calling the empty function inside it would throw.
    if (callbackSuccesso) r.successo = [f = std::move(callbackSuccesso)](const std::string&) { f(); };
    if (callbackFallimento) r.fallimento = [f = std::move(callbackFallimento)](const std::string&) { f(); };
    Avvia(std::move(r));
}

void NetworkManager::ScaricaValore(const std::string& urlFileTXT, AzioneTesto callbackSuccesso,
                                   AzioneTesto callbackFallimento, int tempoTimeOut) {
    Richiesta r;
    r.inCorso = &NetworkManager::isScaricandoValore;
    r.rigaLog = "<color='red'>♣ SCARICA VALORE:";
    r.url = urlFileTXT;
    r.timeout = tempoTimeOut;
    r.successo = std::move(callbackSuccesso);
    r.fallimento = std::move(callbackFallimento);
    Avvia(std::move(r));
}

void NetworkManager::ScaricaValore(const std::string& urlFileTXT, EventoStringa* callbackSuccesso,
                                   EventoStringa* callbackFallimento, int tempoTimeOut) {
    ScaricaValore(urlFileTXT, DaEvento(callbackSuccesso), DaEvento(callbackFallimento), tempoTimeOut);
}

// Ignores the downloaded text, so only the in-flight flag and the error log show how the request
// went.
void NetworkManager::ScaricaValore(const std::string& urlFileTXT) {
    ScaricaValore(urlFileTXT, AzioneTesto([](std::string) {}), AzioneTesto(), kTimeoutPredefinito);
}

// The other upload overloads end here. The form is copied into the record because the transfer
// begins later, in the routine.
void NetworkManager::CaricaValore(const std::string& urlDoveCaricare, const dx::HttpForm& formDaCaricare,
                                  AzioneTesto callbackSuccesso, AzioneTesto callbackFallimento,
                                  int tempoTimeOut) {
    Richiesta r;
    r.inCorso = &NetworkManager::isCaricandoValore;
    r.rigaLog = "<color='red'>♣ CARICA VALORE:";
    r.url = urlDoveCaricare;
    r.post = true;
    r.form = formDaCaricare;
    r.timeout = tempoTimeOut;
    r.successo = std::move(callbackSuccesso);
    r.fallimento = std::move(callbackFallimento);
    Avvia(std::move(r));
}

void NetworkManager::CaricaValore(const std::string& urlDoveCaricare, const dx::HttpForm& formDaCaricare,
                                  EventoStringa* callbackSuccesso, EventoStringa* callbackFallimento,
                                  int tempoTimeOut) {
    CaricaValore(urlDoveCaricare, formDaCaricare, DaEvento(callbackSuccesso), DaEvento(callbackFallimento),
                 tempoTimeOut);
}

namespace {
dx::HttpForm FormValore(const std::string& valore) {
    dx::HttpForm form;
    form.AddField(kCampoValore, valore);
    return form;
}
}  // namespace

void NetworkManager::CaricaValore(const std::string& urlDoveCaricare, const std::string& valoreDaCaricare,
                                  AzioneTesto callbackSuccesso, AzioneTesto callbackFallimento,
                                  int tempoTimeOut) {
    CaricaValore(urlDoveCaricare, FormValore(valoreDaCaricare), std::move(callbackSuccesso),
                 std::move(callbackFallimento), tempoTimeOut);
}

void NetworkManager::CaricaValore(const std::string& urlDoveCaricare, const std::string& valoreDaCaricare,
                                  EventoStringa* callbackSuccesso, EventoStringa* callbackFallimento,
                                  int tempoTimeOut) {
    CaricaValore(urlDoveCaricare, FormValore(valoreDaCaricare), DaEvento(callbackSuccesso),
                 DaEvento(callbackFallimento), tempoTimeOut);
}

void NetworkManager::CaricaValore(const std::string& urlDoveCaricare, const std::string& valoreDaCaricare) {
    CaricaValore(urlDoveCaricare, FormValore(valoreDaCaricare), AzioneTesto([](std::string) {}),
                 AzioneTesto(), kTimeoutPredefinito);
}

// Checks the flag but leaves raising it to Esegui, so a routine that never begins to run cannot
// leave its kind blocked.
void NetworkManager::Avvia(Richiesta r) {
    if (this->*r.inCorso) return;  // one request of each kind at a time: this call is dropped
    dx::Behaviour* padre = scriptPadre.get();
    if (!padre) {
        dx::Log::Warning("NETWORK MANAGER: manca il behaviour che esegue le richieste!");
        return;
    }
    // vivo_ is passed as a weak pointer, so the routine does not keep it alive.
    padre->StartRoutine(Esegui(vivo_, std::move(r)));
}

namespace {
// Lives in the routine's frame: when the routine is stopped before the request ends, the transfer is
// aborted and the in-flight flag cleared, so the client stays usable.
struct Custode {
    std::shared_ptr<dx::HttpRequest> richiesta;
    std::weak_ptr<NetworkManager*> vivo;
    bool NetworkManager::*inCorso;
    // Set once the transfer is done; it turns the destructor into a no-op, since there is nothing
    // left to abort.
    bool finita = false;
    ~Custode() {
        if (finita) return;
        if (richiesta) richiesta->Abort();
        // The flag is written only if the client still exists; otherwise its memory must not be
        // touched.
        if (auto p = vivo.lock(); p && *p) (*p)->*inCorso = false;
    }
};
}  // namespace

// Static, with the weak pointer taken by value: a member coroutine would keep a bare this across
// frames and could not tell that the client was gone.
dx::Routine NetworkManager::Esegui(std::weak_ptr<NetworkManager*> vivo, Richiesta r) {
    auto p = vivo.lock();
    if (!p) co_return;
    (*p)->*r.inCorso = true;
    // Released before the first suspension. A strong reference kept in the frame would stop the
    // weak pointer from expiring when the client is destroyed.
    p.reset();
    Custode custode{r.post ? dx::Http::PostForm(r.url, r.form, r.timeout) : dx::Http::Get(r.url, r.timeout),
                    vivo, r.inCorso};
    // Pumped here as well as by the frame loop: extra pumps cost nothing and keep the request moving
    // wherever the routine's host runs. The answer always comes on a later frame, never inside the call.
    dx::Http::Pump();
    do {
        // A routine stopped while waiting here has its frame destroyed, which runs the destructor
        // of custode with finita still false.
        co_await dx::NextFrame{};
        dx::Http::Pump();
    } while (!custode.richiesta->isDone());
    // Must come before the second lock, so that an early return does not abort a finished request.
    custode.finita = true;
    p = vivo.lock();
    if (!p) co_return;
    NetworkManager& nm = **p;
    // Lowered before the callbacks, so a callback can start another request of the same kind
    // without Avvia dropping it.
    nm.*r.inCorso = false;
    const dx::HttpRequest& esito = *custode.richiesta;
    const bool ok = esito.result() == dx::HttpResult::Success;
    if (r.test) nm.connesso = ok;
    if (!ok) {
        // The closing tag matches the colour tag that opens each rigaLog.
        if (r.log) dx::Log::Error(std::string(r.rigaLog) + esito.error() + "</color>");
        if (r.fallimento) r.fallimento(esito.error());
    } else if (r.successo) {
        // The callback is the last step and nm is not used after it, so the callback may destroy
        // the client.
        r.successo(esito.text());
    }
}

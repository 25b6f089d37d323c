#pragma once
// Client for keeping values on a web server: a connection test, text downloads and form uploads.
// Every URL is the caller's.
//
//   NetworkManager rete(this);                                   // hosted by a behaviour
//   rete.ScaricaValore(url, [](std::string testo) {...}, [](std::string errore) {...}, 10);
//
// Each request runs as a routine of the host behaviour and calls back on the main thread once it ends.
// Each kind (test, download, upload) has at most one request in flight: a call while one is running is
// dropped without any callback. A failure (connection error, time-out or HTTP error status) writes the
// kind's red log line followed by the client's error description and calls the failure callback with
// it; success calls the success callback with the response body. A missing callback is skipped.
//
// Lifetime: if the host is disabled or destroyed, its routines stop, the transfer is aborted, the
// in-flight flag is cleared and no callback runs. Destroying the NetworkManager first does the same to
// the callbacks. Event slots passed in must outlive the request.
#include <functional>
#include <memory>
#include <string>

#include "VeskoFramework/Scripts/utils/EventiTipizzati.h"
#include "platform/core/Object.h"
#include "platform/scene/Behaviour.h"
#include "platform/services/Http.h"

class NetworkManager {
  public:
    using Azione = std::function<void()>;
    using AzioneTesto = std::function<void(std::string)>;

    dx::Ref<dx::Behaviour> scriptPadre;
    bool connesso = false;  // last completed connection test answered
    bool isCheckingConnection = false;
    bool isScaricandoValore = false;
    bool isCaricandoValore = false;

    explicit NetworkManager(dx::Behaviour* scriptPadre);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // GET of urlDaTestare; sets `connesso`. The red log line only when debug.
    void CheckConnection(Azione callbackSuccesso, Azione callbackFallimento, int tempoTimeOut,
                         const std::string& urlDaTestare, bool debug);

    void ScaricaValore(const std::string& urlFileTXT, AzioneTesto callbackSuccesso,
                       AzioneTesto callbackFallimento, int tempoTimeOut);
    void ScaricaValore(const std::string& urlFileTXT, EventoStringa* callbackSuccesso,
                       EventoStringa* callbackFallimento, int tempoTimeOut);
    // Nothing on success, no failure callback, 20 seconds.
    void ScaricaValore(const std::string& urlFileTXT);

    // One form field "ValoreCaricato" holding the value unchanged.
    void CaricaValore(const std::string& urlDoveCaricare, const std::string& valoreDaCaricare,
                      AzioneTesto callbackSuccesso, AzioneTesto callbackFallimento, int tempoTimeOut);
    void CaricaValore(const std::string& urlDoveCaricare, const std::string& valoreDaCaricare,
                      EventoStringa* callbackSuccesso, EventoStringa* callbackFallimento, int tempoTimeOut);
    void CaricaValore(const std::string& urlDoveCaricare, const dx::HttpForm& formDaCaricare,
                      AzioneTesto callbackSuccesso, AzioneTesto callbackFallimento, int tempoTimeOut);
    void CaricaValore(const std::string& urlDoveCaricare, const dx::HttpForm& formDaCaricare,
                      EventoStringa* callbackSuccesso, EventoStringa* callbackFallimento, int tempoTimeOut);
    // "ValoreCaricato", nothing on success, no failure callback, 20 seconds.
    void CaricaValore(const std::string& urlDoveCaricare, const std::string& valoreDaCaricare);

    static void AzioneVuota() {}

  private:
    struct Richiesta;
    void Avvia(Richiesta r);
    static dx::Routine Esegui(std::weak_ptr<NetworkManager*> vivo, Richiesta r);
    static AzioneTesto DaEvento(EventoStringa* evento);

    // Expires with this object, so routines still running know not to touch it.
    std::shared_ptr<NetworkManager*> vivo_;
};

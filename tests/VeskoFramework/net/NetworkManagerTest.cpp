// The remote value store client against loopback servers started by each test.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerDiProva.h"
#include "VeskoFramework/Scripts/net/NetworkManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/Http.h"

namespace {

// An empty component that serves as the host handed to NetworkManager. Disabling it is how a test
// stops the client's running routines.
class Ospite : public dx::Behaviour {
    DX_REFLECTED(Ospite)
};

// What callbacks received, in order.
struct Registro {
    std::vector<std::string> successi;
    std::vector<std::string> fallimenti;
    // The returned callback holds a pointer to this record, so the record has to stay in place
    // until the transfer has ended or been dropped.
    NetworkManager::AzioneTesto Successo() {
        return [this](std::string t) { successi.push_back(std::move(t)); };
    }
    NetworkManager::AzioneTesto Fallimento() {
        return [this](std::string t) { fallimenti.push_back(std::move(t)); };
    }
    // Successes and failures together, so a value of 1 proves that a transfer called back exactly
    // once, whichever way it went.
    int totale() const { return int(successi.size() + fallimenti.size()); }
};

}  // namespace

DX_REFLECT_BEGIN(Ospite, dx::Behaviour)
DX_REFLECT_END()

class Rete : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine member is already constructed when SetUp runs, so the scene object has an
        // engine to live in.
        ospite = dx::SceneObject::Create("ospite")->AddComponent<Ospite>();
        rete = std::make_unique<NetworkManager>(ospite);
    }

    // Runs frames until `fine` holds (or `secondi` of real time pass, then a little longer to catch
    // late extra callbacks) and returns the longest single frame, in seconds.
    double Gira(const std::function<bool()>& fine, double secondi = 10, double poi = 0.2) {
        using clock = std::chrono::steady_clock;
        const auto inizio = clock::now();
        double peggiore = 0;
        // Only engine.Step() is timed. The 2 ms sleep comes after the measurement, so it keeps the
        // loop from spinning without counting as a slow frame.
        auto passo = [&] {
            const auto t = clock::now();
            engine.Step();
            peggiore = std::max(peggiore, std::chrono::duration<double>(clock::now() - t).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        while (!fine() && std::chrono::duration<double>(clock::now() - inizio).count() < secondi) passo();
        // The extra frames start counting once the first loop has ended, so a second callback
        // arriving just after the first is still recorded and shows up in the totals.
        const auto dopo = clock::now();
        while (std::chrono::duration<double>(clock::now() - dopo).count() < poi) passo();
        return peggiore;
    }

    // Members are destroyed in reverse order: the server first, then the client, and the engine
    // last, so the client never outlives the engine its host belongs to.
    dx::Engine engine;
    Ospite* ospite = nullptr;
    std::unique_ptr<NetworkManager> rete;
    ServerDiProva server;
};

TEST_F(Rete, DownloadSucceedsAndFollowsRedirects) {
    Registro r;
    rete->ScaricaValore(server.Url("/valore"), r.Successo(), r.Fallimento(), 5);
    // The flag is already up when the call returns, before a single frame has run.
    EXPECT_TRUE(rete->isScaricandoValore);
    EXPECT_EQ(r.totale(), 0);  // never inside the call
    Gira([&] { return r.totale() > 0; });
    EXPECT_EQ(r.successi, (std::vector<std::string>{"42"}));
    EXPECT_TRUE(r.fallimenti.empty());
    EXPECT_FALSE(rete->isScaricandoValore);

    Registro s;
    // This route answers with a redirect to /valore, so receiving 42 proves that the second
    // request was made.
    rete->ScaricaValore(server.Url("/sposta"), s.Successo(), s.Fallimento(), 5);
    Gira([&] { return s.totale() > 0; });
    EXPECT_EQ(s.successi, (std::vector<std::string>{"42"}));
}

TEST_F(Rete, SecondCallOfAKindIsDroppedKindsAreIndependent) {
    Registro primo, secondo, test, carica;
    int testOk = 0;
    rete->ScaricaValore(server.Url("/valore"), primo.Successo(), primo.Fallimento(), 5);
    // Issued while the first download is still pending, so it is dropped: neither of its callbacks
    // runs, which the zero total below checks.
    rete->ScaricaValore(server.Url("/valore"), secondo.Successo(), secondo.Fallimento(), 5);
    rete->CheckConnection([&] { ++testOk; }, {}, 5, server.Url("/valore"), false);
    rete->CaricaValore(server.Url("/carica"), "v", carica.Successo(), carica.Fallimento(), 5);
    // All three flags up at once show that a download, an upload and a connection check do not
    // block one another.
    EXPECT_TRUE(rete->isCheckingConnection && rete->isScaricandoValore && rete->isCaricandoValore);
    Gira([&] { return primo.totale() > 0 && testOk > 0 && carica.totale() > 0; });
    EXPECT_EQ(primo.successi.size(), 1u);
    EXPECT_EQ(secondo.totale(), 0);
    EXPECT_EQ(testOk, 1);
    EXPECT_TRUE(rete->connesso);
    EXPECT_EQ(carica.successi, (std::vector<std::string>{"salvato"}));
}

TEST_F(Rete, HttpErrorStatusesFailWithTheRedLine) {
    dx::LogCapture log;
    Registro scarica, carica;
    // The server sends a body with this 404, yet the failure callback must receive the status line
    // and not that body.
    rete->ScaricaValore(server.Url("/mancante"), scarica.Successo(), scarica.Fallimento(), 5);
    rete->CaricaValore(server.Url("/rotto"), "x", carica.Successo(), carica.Fallimento(), 5);
    Gira([&] { return scarica.totale() > 0 && carica.totale() > 0; });
    // A fatal assertion, because the lines below index element 0, which would be out of bounds on
    // an empty vector.
    ASSERT_EQ(scarica.fallimenti.size(), 1u);
    EXPECT_TRUE(scarica.successi.empty());
    EXPECT_EQ(scarica.fallimenti[0], "HTTP/1.1 404 Not Found");
    EXPECT_EQ(log.Count("<color='red'>♣ SCARICA VALORE:HTTP/1.1 404 Not Found</color>"), 1);
    ASSERT_EQ(carica.fallimenti.size(), 1u);
    EXPECT_EQ(carica.fallimenti[0], "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(log.Count("<color='red'>♣ CARICA VALORE:HTTP/1.1 500 Internal Server Error</color>"), 1);
}

TEST_F(Rete, TimeoutFailsEveryKindWithoutStallingTheFrame) {
    dx::LogCapture log;
    Registro scarica, carica;
    int testKo = 0;
    // The limit here is 1 second while /lento holds its answer for 3, so the client has to give up
    // first. The last argument turns on the debug line checked below.
    rete->CheckConnection(
        {}, [&] { ++testKo; }, 1, server.Url("/lento"), true);
    rete->ScaricaValore(server.Url("/lento"), scarica.Successo(), scarica.Fallimento(), 1);
    rete->CaricaValore(server.Url("/lento"), "x", carica.Successo(), carica.Fallimento(), 1);
    Gira([&] { return testKo > 0 && scarica.totale() > 0 && carica.totale() > 0; });
    EXPECT_EQ(testKo, 1);
    EXPECT_FALSE(rete->connesso);
    ASSERT_EQ(scarica.fallimenti.size(), 1u);
    // Only a fragment is matched, so the test does not depend on the full wording of the
    // transport's message.
    EXPECT_NE(scarica.fallimenti[0].find("timed out"), std::string::npos) << scarica.fallimenti[0];
    EXPECT_EQ(carica.fallimenti.size(), 1u);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Error, "<color='red'>♣ Connessione a Karvel assente:"));
    EXPECT_TRUE(log.Contains("<color='red'>♣ SCARICA VALORE:"));
    EXPECT_TRUE(log.Contains("<color='red'>♣ CARICA VALORE:"));
}

TEST_F(Rete, RefusedConnectionTest) {
    // The port was free a moment ago and has no listener, so a connection to it is refused at once
    // instead of running into the timeout.
    const std::string url = "http://127.0.0.1:" + std::to_string(SocketGrezzo::PortaLibera()) + "/";
    {
        dx::LogCapture log;
        int ok = 0, ko = 0;
        // Set to true beforehand, so that finding it false afterwards proves the failed check
        // cleared it.
        rete->connesso = true;
        rete->CheckConnection([&] { ++ok; }, [&] { ++ko; }, 5, url, false);
        Gira([&] { return ok + ko > 0; });
        EXPECT_EQ(ko, 1);
        EXPECT_EQ(ok, 0);
        EXPECT_FALSE(rete->connesso);
        EXPECT_TRUE(log.lines().empty());  // silent without debug
    }
    dx::LogCapture log;
    Registro r;
    rete->ScaricaValore(url, r.Successo(), r.Fallimento(), 5);
    Gira([&] { return r.totale() > 0; });
    ASSERT_EQ(r.fallimenti.size(), 1u);
    EXPECT_NE(r.fallimenti[0].find("connect"), std::string::npos) << r.fallimenti[0];
    // The logged text must be the same message that the callback received, whatever the transport
    // put in it.
    EXPECT_TRUE(log.Contains("<color='red'>♣ SCARICA VALORE:" + r.fallimenti[0] + "</color>"));
}

TEST_F(Rete, UploadSendsTheFieldAsGiven) {
    Registro r;
    // Mixes characters that form encoding escapes, the space that becomes a plus, a two-byte UTF-8
    // letter, a newline, and the four marks that stay as they are.
    const std::string valore = "a b&c=d+e%/è\n?#*-._~";
    rete->CaricaValore(server.Url("/carica"), valore, r.Successo(), r.Fallimento(), 5);
    Gira([&] { return r.totale() > 0; });
    ASSERT_EQ(server.ricevuti().size(), 1u);
    const auto ricevuto = server.ricevuti()[0];
    EXPECT_EQ(ricevuto.valore, valore);
    // The space becomes +, while the real plus becomes %2B, so the server can tell them apart. The
    // letter è takes two escapes, C3 and A8, one for each UTF-8 byte.
    EXPECT_EQ(ricevuto.corpo, "ValoreCaricato=a+b%26c%3Dd%2Be%25%2F%C3%A8%0A%3F%23*-._%7E");
    EXPECT_EQ(ricevuto.tipo, "application/x-www-form-urlencoded");
    // One field shows that the & and = inside the value did not split it into several.
    EXPECT_EQ(ricevuto.campi.size(), 1u);

    dx::HttpForm form;
    form.AddField("nome", "Mano");
    // Covers a field name that needs escaping and an empty value, which must still be sent as a
    // name followed by an equals sign.
    form.AddField("città", "");
    Registro f;
    rete->CaricaValore(server.Url("/carica"), form, f.Successo(), f.Fallimento(), 5);
    Gira([&] { return f.totale() > 0; });
    ASSERT_EQ(server.ricevuti().size(), 2u);
    EXPECT_EQ(server.ricevuti()[1].corpo, "nome=Mano&citt%C3%A0=");

    rete->CaricaValore(server.Url("/carica"), std::string("predefinito"));
    // No callbacks were passed, so the loop waits on the server's own record of the upload.
    Gira([&] { return server.ricevuti().size() == 3; });
    ASSERT_EQ(server.ricevuti().size(), 3u);
    EXPECT_EQ(server.ricevuti()[2].valore, "predefinito");
}

TEST_F(Rete, EventSlotCallbacks) {
    EventoStringa ok, ko;
    std::vector<std::string> okRicevuti, koRicevuti;
    ok.AddListener([&](std::string t) { okRicevuti.push_back(t); });
    ko.AddListener([&](std::string t) { koRicevuti.push_back(t); });
    // Both transfers share the same two slots and finish in no fixed order, so the loop waits for
    // the combined count to reach 2 and each list is checked separately.
    rete->ScaricaValore(server.Url("/valore"), &ok, &ko, 5);
    rete->CaricaValore(server.Url("/rotto"), std::string("x"), &ok, &ko, 5);
    Gira([&] { return okRicevuti.size() + koRicevuti.size() == 2; });
    EXPECT_EQ(okRicevuti, (std::vector<std::string>{"42"}));
    EXPECT_EQ(koRicevuti, (std::vector<std::string>{"HTTP/1.1 500 Internal Server Error"}));

    // Missing slots are skipped.
    dx::LogCapture log;
    // The cast gives the first null a slot type, which selects the event overload.
    rete->ScaricaValore(server.Url("/mancante"), static_cast<EventoStringa*>(nullptr), nullptr, 5);
    Gira([&] { return !rete->isScaricandoValore; });
    EXPECT_TRUE(log.Contains("SCARICA VALORE:"));
    // With no callbacks the flag falling is the sign that the transfer has ended.
    rete->ScaricaValore(server.Url("/valore"));
    Gira([&] { return !rete->isScaricandoValore; });
}

TEST_F(Rete, MisbehavingServersCallBackOnce) {
    SocketGrezzo muto(SocketGrezzo::Modo::Muto);
    SocketGrezzo chiude(SocketGrezzo::Modo::Chiude);
    // A client runs one download at a time and drops the next, so four simultaneous downloads need
    // four clients.
    NetworkManager altra(ospite), terza(ospite), quarta(ospite);
    Registro silenzio, chiuso, grande, lento;
    rete->ScaricaValore(muto.Url("/"), silenzio.Successo(), silenzio.Fallimento(), 1);
    altra.ScaricaValore(chiude.Url("/"), chiuso.Successo(), chiuso.Fallimento(), 5);
    terza.ScaricaValore(server.Url("/grande"), grande.Successo(), grande.Fallimento(), 10);
    // The limit of 10 seconds exceeds the route's 3 second delay, so this transfer must succeed
    // late, unlike the ones in the timeout test.
    quarta.ScaricaValore(server.Url("/lento"), lento.Successo(), lento.Fallimento(), 10);
    const double peggiore = Gira(
        [&] {
            return silenzio.totale() > 0 && chiuso.totale() > 0 && grande.totale() > 0 && lento.totale() > 0;
        },
        10, 0.5);
    EXPECT_EQ(silenzio.fallimenti.size(), 1u);
    EXPECT_EQ(silenzio.totale(), 1);
    EXPECT_EQ(chiuso.fallimenti.size(), 1u);
    EXPECT_EQ(chiuso.totale(), 1);
    ASSERT_EQ(grande.successi.size(), 1u);
    EXPECT_EQ(grande.totale(), 1);
    // The full length of 6 * 1024 * 1024 bytes proves that the large body was not cut short.
    EXPECT_EQ(grande.successi[0].size(), 6u * 1024 * 1024);
    EXPECT_EQ(lento.successi, (std::vector<std::string>{"tardi"}));
    // The slow server took seconds to answer; no frame waited for it.
    EXPECT_LT(peggiore, 1.0);
    // Finished, failed and timed out transfers alike must have left the active list.
    EXPECT_EQ(dx::Http::ActiveCount(), 0);
}

TEST_F(Rete, StoppedHostOrDeletedClientCallsNothing) {
    Registro r;
    rete->ScaricaValore(server.Url("/lento"), r.Successo(), r.Fallimento(), 5);
    // Lets the routine run a frame before its host is disabled.
    engine.Step();
    ospite->SetEnabled(false);  // the routine stops: the transfer is dropped, the client usable again
    engine.Step();
    EXPECT_FALSE(rete->isScaricandoValore);
    EXPECT_EQ(dx::Http::ActiveCount(), 0);
    ospite->SetEnabled(true);
    // The predicate is never true, so this runs frames for 0.3 seconds plus the default 0.2,
    // watching for a callback that must not come.
    Gira([] { return false; }, 0.3);
    EXPECT_EQ(r.totale(), 0);

    rete->ScaricaValore(server.Url("/lento"), r.Successo(), r.Fallimento(), 5);
    // Destroys the client in the middle of a transfer. The frames that follow must neither call
    // back nor touch the deleted object.
    rete.reset();
    Gira([] { return false; }, 0.3);
    EXPECT_EQ(r.totale(), 0);

    dx::LogCapture log;
    // Without a host the call starts nothing: the flag stays down and the reason goes to the log.
    NetworkManager senzaOspite(nullptr);
    senzaOspite.ScaricaValore(server.Url("/valore"), r.Successo(), r.Fallimento(), 5);
    EXPECT_FALSE(senzaOspite.isScaricandoValore);
    EXPECT_TRUE(log.Contains("NETWORK MANAGER: "));
}

TEST_F(Rete, HttpsCertificatesAreChecked) {
    ServerHttpsAutofirmato https;
    // If the certificate could not be made, the download would fail for another reason, so that is
    // ruled out first.
    ASSERT_TRUE(https.valido());
    Registro r;
    rete->ScaricaValore(https.Url(), r.Successo(), r.Fallimento(), 5);
    Gira([&] { return r.totale() > 0; });
    ASSERT_EQ(r.fallimenti.size(), 1u);
    EXPECT_TRUE(r.successi.empty());
    // The message must mention the certificate, which tells this refusal apart from a plain
    // connection failure.
    EXPECT_NE(r.fallimenti[0].find("certificate"), std::string::npos) << r.fallimenti[0];
}

TEST(HttpForm, EncodesLikeHtmlForms) {
    struct Caso {
        const char* in;
        const char* out;
    };
    // Letters, digits and the marks *-._ pass through, a space becomes a plus, and the other bytes
    // become a percent sign with two uppercase hex digits. CR and LF are escaped separately, as
    // %0D%0A.
    const Caso casi[] = {{"", ""},
                         {"abcXYZ019", "abcXYZ019"},
                         {"*-._", "*-._"},
                         {" ", "+"},
                         {"~!'()", "%7E%21%27%28%29"},
                         {"+&=%", "%2B%26%3D%25"},
                         {"è", "%C3%A8"},
                         {"\r\n", "%0D%0A"}};
    for (const Caso& c : casi) EXPECT_EQ(dx::HttpForm::EncodeComponent(c.in), c.out) << c.in;
}

TEST(Http, OnlyWebSchemesAreFetched) {
    auto r = dx::Http::Get("file:///etc/hostname", 5);
    // There is no engine here to advance transfers, so the test pumps them itself, at most 100
    // times so that a stuck request cannot hang it.
    for (int i = 0; i < 100 && !r->isDone(); ++i) dx::Http::Pump();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), dx::HttpResult::ConnectionError);
    // An empty text shows that nothing was read from the local file.
    EXPECT_TRUE(r->text().empty());
}

/*
 * Each server class binds in its constructor and offers Url for the resulting address, so a test
 * builds one and can connect straight away. Those that answer do so from a background thread that
 * the destructor stops and joins. ServerDiProva shares its list of uploads and its closing flag
 * between those threads and the test under one mutex, SocketGrezzo works below HTTP, and
 * ServerHttpsAutofirmato creates its key and certificate for its own lifetime.
 */
#pragma once
// Loopback servers for the HTTP tests: a cpp-httplib server with the routes the cases need, and raw
// sockets for the misbehaving ones (never answers, closes at once, refuses). Everything binds to
// 127.0.0.1 on a free port and stops with the fixture.
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServerDiProva {
  public:
    struct Ricevuto {
        std::string valore;  // the "ValoreCaricato" field as the server decoded it
        std::string corpo;   // the raw request body
        std::string tipo;    // Content-Type
        std::vector<std::pair<std::string, std::string>> campi;
    };

    ServerDiProva() {
        srv_.Get("/valore", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("42", "text/plain");
        });
        srv_.Get("/mancante", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("non c'è", "text/plain");
        });
        srv_.Get("/rotto", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        srv_.Post("/rotto", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        srv_.Get("/sposta",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/valore"); });
        srv_.Get("/grande", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(6 * 1024 * 1024, 'x'), "text/plain");
        });
        // Holds the answer for 3 seconds or until the destructor sets chiusura_. The wait releases
        // m_ meanwhile, so uploads and ricevuti() are not blocked by a slow request.
        auto lento = [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_);
            cv_.wait_for(lock, std::chrono::seconds(3), [this] { return chiusura_; });
            res.set_content("tardi", "text/plain");
        };
        srv_.Get("/lento", lento);
        srv_.Post("/lento", lento);
        srv_.Post("/carica", [this](const httplib::Request& req, httplib::Response& res) {
            Ricevuto r;
            r.valore = req.get_param_value("ValoreCaricato");
            r.corpo = req.body;
            r.tipo = req.get_header_value("Content-Type");
            // Keeps the decoded parameters as pairs, so a test can count them and notice a value
            // that was split in two.
            for (const auto& [k, v] : req.params) r.campi.emplace_back(k, v);
            {
                // Handlers run on the server's threads while the test reads the list from its own.
                // The lock covers just the append, not the answer.
                std::lock_guard lock(m_);
                ricevuti_.push_back(r);
            }
            res.set_content("salvato", "text/plain");
        });
        // One request per connection, so stopping never waits on an idle kept-alive connection.
        srv_.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so porta_ is already known to Url when the
        // constructor returns.
        porta_ = srv_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
        // The socket already listens after the bind; early connections wait in its backlog.
    }
    // The flag is set and announced before stopping, so a handler sleeping in /lento wakes at once
    // instead of holding up the shutdown for the rest of its 3 seconds.
    ~ServerDiProva() {
        {
            std::lock_guard lock(m_);
            chiusura_ = true;
        }
        cv_.notify_all();
        srv_.stop();
        // Destroying a std::thread that is still joinable would terminate the program.
        thread_.join();
    }

    std::string Url(const std::string& percorso) const {
        return "http://127.0.0.1:" + std::to_string(porta_) + percorso;
    }
    std::vector<Ricevuto> ricevuti() {
        std::lock_guard lock(m_);
        // Returns a copy made under the lock, so the caller can index it freely while more
        // requests arrive.
        return ricevuti_;
    }

  private:
    httplib::Server srv_;
    std::thread thread_;
    int porta_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    // Read and written with m_ held, so the waiting handler cannot miss the change.
    bool chiusura_ = false;
    std::vector<Ricevuto> ricevuti_;
};

// A listening socket on 127.0.0.1. Muto: connections complete (the kernel's backlog) but nothing is
// ever read or answered. Chiude: every connection is accepted and closed at once.
class SocketGrezzo {
  public:
    enum class Modo { Muto, Chiude };

    explicit SocketGrezzo(Modo modo) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero initialisation leaves the port at 0, which asks the kernel to choose a free one.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        // After the bind, getsockname gives back the port the kernel chose, in network byte order,
        // hence the ntohs.
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        if (modo == Modo::Chiude) {
            thread_ = std::thread([this] {
                while (!fine_) {
                    // Waits at most 20 ms (20000 microseconds), so the loop soon looks at fine_
                    // again; a blocking accept could keep the destructor waiting forever. The
                    // timeout and the set are rebuilt on each pass because select may modify both.
                    timeval tv{0, 20000};
                    fd_set s;
                    FD_ZERO(&s);
                    FD_SET(fd_, &s);
                    if (::select(fd_ + 1, &s, nullptr, nullptr, &tv) > 0) {
                        int c = ::accept(fd_, nullptr, nullptr);
                        if (c >= 0) ::close(c);
                    }
                }
            });
        }
    }
    ~SocketGrezzo() {
        // The thread must have ended before the descriptor is closed, since it still uses it in
        // select and accept. In Muto mode no thread was started, hence the joinable test.
        fine_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& percorso) const {
        return "http://127.0.0.1:" + std::to_string(porta_) + percorso;
    }

    // A port nothing listens on: bound, then released.
    static int PortaLibera() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(fd);
        // The socket never listened, so closing it leaves no connection behind and the port can be
        // reported as free.
        return ntohs(a.sin_port);
    }

  private:
    int fd_ = -1;
    int porta_ = 0;
    // Atomic because the destructor writes it while the accepting thread reads it.
    std::atomic<bool> fine_{false};
    std::thread thread_;
};

// An HTTPS server on 127.0.0.1 whose certificate is self-signed, written to a temporary folder: a
// client that checks certificates must refuse it.
class ServerHttpsAutofirmato {
  public:
    ServerHttpsAutofirmato() {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // created.
        char modello[] = "/tmp/dexilo-tls-XXXXXX";
        cartella_ = ::mkdtemp(modello);
        // Both files have to exist before the SSLServer is built, as its constructor loads them.
        ScriviCertificato();
        srv_ = std::make_unique<httplib::SSLServer>((cartella_ / "cert.pem").c_str(),
                                                    (cartella_ / "key.pem").c_str());
        srv_->Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("segreto", "text/plain");
        });
        srv_->set_keep_alive_max_count(1);
        porta_ = srv_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_->listen_after_bind(); });
    }
    ~ServerHttpsAutofirmato() {
        srv_->stop();
        thread_.join();
        std::filesystem::remove_all(cartella_);
    }
    bool valido() const { return srv_ && srv_->is_valid(); }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(porta_) + "/"; }

  private:
    void ScriviCertificato() {
        EVP_PKEY* chiave = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The stored version counts from zero, so 2 means X.509 version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        // Valid from now for 3600 seconds, one hour, so expiry is not what makes a client refuse
        // it.
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, chiave);
        X509_NAME* nome = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the signature below uses the certificate's own
        // key, which is what makes it self-signed.
        X509_set_issuer_name(cert, nome);
        X509_sign(cert, chiave, EVP_sha256());
        FILE* f = std::fopen((cartella_ / "key.pem").c_str(), "w");
        // No cipher is given, so the key is written unencrypted and the server can load it without
        // a password.
        PEM_write_PrivateKey(f, chiave, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        f = std::fopen((cartella_ / "cert.pem").c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
        X509_free(cert);
        // The certificate holds its own reference to the key, so both are released here.
        EVP_PKEY_free(chiave);
    }

    std::filesystem::path cartella_;
    std::unique_ptr<httplib::SSLServer> srv_;
    std::thread thread_;
    int porta_ = 0;
};

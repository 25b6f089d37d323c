// Runs a command next to a loopback web endpoint it can post to, for scripted sessions that send
// something out (the suggestion box):
//
//   e2e_endpoint --env DEXILO_SUGGESTION_URL --path /suggestion --record data/endpoint.json -- CMD...
//
// Listens on 127.0.0.1 at a free port, puts the endpoint's URL into the named environment variable
// of the command, runs it and waits for it. Every request that arrives is recorded in the --record
// file, rewritten whole after each request (so a reader never sees half of it) as a JSON list of
// {"method", "path", "type", "form"} with the form fields decoded. The file starts as an empty list.
// The script checks the file itself; the exit code is the command's.
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

int Usage() {
    std::fputs("usage: e2e_endpoint --env NAME --path /PATH --record FILE -- COMMAND [ARGS...]\n", stderr);
    return 2;
}

class Recorder {
  public:
    explicit Recorder(std::filesystem::path file) : file_(std::move(file)) { Write(); }

    void Add(const httplib::Request& req) {
        nlohmann::json form = nlohmann::json::object();
        for (const auto& [k, v] : req.params) form[k] = v;
        std::lock_guard lock(m_);
        requests_.push_back({{"method", req.method},
                             {"path", req.path},
                             {"type", req.get_header_value("Content-Type")},
                             {"form", form}});
        Write();
    }

  private:
    void Write() {
        std::error_code ec;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        const std::filesystem::path tmp = file_.string() + ".tmp";
        {
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            f << requests_.dump(1) << "\n";
        }
        std::filesystem::rename(tmp, file_, ec);
        if (ec)
            std::fprintf(stderr, "e2e_endpoint: cannot write %s: %s\n", file_.c_str(), ec.message().c_str());
    }

    std::filesystem::path file_;
    std::mutex m_;
    nlohmann::json requests_ = nlohmann::json::array();
};

}  // namespace

int main(int argc, char** argv) {
    std::string env, path = "/", record;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) return Usage();
        if (a == "--env")
            env = argv[++i];
        else if (a == "--path")
            path = argv[++i];
        else if (a == "--record")
            record = argv[++i];
        else
            return Usage();
    }
    if (env.empty() || record.empty() || path.empty() || path[0] != '/' || i >= argc) return Usage();

    Recorder recorder(record);
    httplib::Server server;
    // Any method on any path is recorded, so a request to the wrong place shows in the file too.
    auto handler = [&](const httplib::Request& req, httplib::Response& res) {
        recorder.Add(req);
        res.set_content("ok", "text/plain");
    };
    server.Post(".*", handler);
    server.Get(".*", handler);
    server.Put(".*", handler);
    // One request per connection, so stopping never waits on an idle kept-alive connection.
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fputs("e2e_endpoint: cannot listen on 127.0.0.1\n", stderr);
        return 1;
    }
    std::thread listener([&] { server.listen_after_bind(); });

    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    setenv(env.c_str(), url.c_str(), 1);
    std::printf("e2e_endpoint: %s=%s\n", env.c_str(), url.c_str());
    std::fflush(stdout);

    pid_t child = -1;
    int rc = 1;
    if (posix_spawnp(&child, argv[i], nullptr, nullptr, argv + i, environ) != 0) {
        std::fprintf(stderr, "e2e_endpoint: cannot run %s\n", argv[i]);
    } else {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    server.stop();
    listener.join();
    return rc;
}

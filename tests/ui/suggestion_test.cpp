// The suggestion box against a loopback HTTP server.
#include "ui/Suggestion.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/services/Endpoints.h"
#include "platform/ui/TextField.h"
#include "ui/ShellFixture.h"

namespace ui_test {
namespace {

using dx::SceneObject;

// Runs an HTTP server on its own thread and records what was posted. Handlers run on server
// threads while the test reads from its own, so the lists are guarded by the mutex and the
// accessors return copies.
class LoopbackServer {
  public:
    LoopbackServer() {
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            bodies_.push_back(req.body);
            fields_.push_back(req.get_param_value("Suggestion"));
            types_.push_back(req.get_header_value("Content-Type"));
            res.set_content("ok", "text/plain");
        };
        srv_.Post("/suggestion", record);
        // The sleep comes before record takes the lock, so readers are not blocked meanwhile, and
        // the request is listed only after 800 ms.
        srv_.Post("/slow", [record](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            record(req, res);
        });
        // Answers with an error and records nothing, so a request sent here does not show in
        // fields().
        srv_.Post("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // A connection serves one request and is then closed, so no idle one is kept waiting when
        // the server stops.
        srv_.set_keep_alive_max_count(1);
        port_ = srv_.bind_to_any_port("127.0.0.1");
        // Listening blocks, hence the thread. The port is bound before it starts, so Url() is
        // valid from then on, and the constructor returns only once the server is running.
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
        while (!srv_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // Stopping makes the listen call return; without it the join would wait forever.
        srv_.stop();
        thread_.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> fields() {
        std::lock_guard lock(m_);
        return fields_;
    }
    std::vector<std::string> bodies() {
        std::lock_guard lock(m_);
        return bodies_;
    }
    std::vector<std::string> types() {
        std::lock_guard lock(m_);
        return types_;
    }

  private:
    httplib::Server srv_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::vector<std::string> bodies_, fields_, types_;
};

// A loopback port nobody listens on.
int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one. getsockname reads the number back
    // before the socket is closed and the port is released.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

class SuggestionTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        box = SceneObject::Create("SuggestionBox");
        // The box stays inactive while its parts are wired up. Old text and a zero-size button are
        // put in first, so that opening has something to reset.
        box->SetActive(false);
        field = SceneObject::Create("Field", box)->AddComponent<dx::TextField>();
        send = SceneObject::Create("Send", box);
        suggestion = box->AddComponent<Suggestion>();
        suggestion->textField = field;
        suggestion->pulsanteInvia = send;
        suggestion->container = box;
        field->SetText("left over from last time");
        send->node().SetLocalScale(dx::Vector3::zero());
        box->SetActive(true);
        engine->Step();
    }
    void TearDown() override {
        dx::Endpoints::SetOverride(dx::Endpoint::Suggestion, "");
        ShellTest::TearDown();
    }
    // Steps frames in real time until `done` or a few seconds have passed; returns the frames run.
    template <class Fn>
    int StepUntil(Fn done) {
        // The condition is tested before each frame. On a timeout the result is 3000 and nothing
        // fails, so callers have to check the state again themselves.
        int n = 0;
        for (; n < 3000 && !done(); ++n) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return n;
    }

    SceneObject* box = nullptr;
    SceneObject* send = nullptr;
    dx::TextField* field = nullptr;
    Suggestion* suggestion = nullptr;
};

TEST_F(SuggestionTest, OpeningClearsTheFieldAndRestoresTheButton) {
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(send->node().localScale(), dx::Vector3::one());
}

TEST_F(SuggestionTest, PostsTheTextThenThanksThenCloses) {
    LoopbackServer server;
    dx::Endpoints::SetOverride(dx::Endpoint::Suggestion, server.Url("/suggestion"));
    field->SetText("More poses & a <b>thumb</b> slider");
    suggestion->StartSend();
    engine->Run(15);  // a quarter second: ease-in sine, still large
    float half = send->node().localScale().x;
    EXPECT_GT(half, 0.5f);
    EXPECT_LT(half, 1.0f);
    StepUntil([&] { return field->text() == "Thanks!"; });
    ASSERT_EQ(field->text(), "Thanks!");
    EXPECT_EQ(server.fields(), std::vector<std::string>{"More poses & a <b>thumb</b> slider"});
    // Form encoding turns spaces into + and escapes the markup. A raw & would end the field early,
    // so it must arrive as %26.
    EXPECT_EQ(server.bodies()[0], "Suggestion=More+poses+%26+a+%3Cb%3Ethumb%3C%2Fb%3E+slider");
    // Searching backwards from position 0 is a prefix test, so a charset after the type is
    // accepted.
    EXPECT_EQ(server.types()[0].rfind("application/x-www-form-urlencoded", 0), 0u);
    // Checks at 0.6 s and 1.1 s after the thanks bracket the closing: the box is still open at the
    // first and gone at the second.
    Seconds(0.6f);
    EXPECT_EQ(send->node().localScale(), dx::Vector3::zero());
    EXPECT_TRUE(box->activeSelf());
    Seconds(0.5f);
    EXPECT_FALSE(box->activeSelf());

    // Reopened: empty field, full-size button.
    box->SetActive(true);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(send->node().localScale(), dx::Vector3::one());
}

TEST_F(SuggestionTest, EmptyTextSendsNothing) {
    LoopbackServer server;
    dx::Endpoints::SetOverride(dx::Endpoint::Suggestion, server.Url("/suggestion"));
    suggestion->StartSend();
    int frames = 0;
    // The condition counts its own calls and turns true on the 121st, so exactly 120 frames run.
    // Their sleeps add up to at least 240 ms of real time, in which a stray request could reach
    // the server.
    StepUntil([&] { return ++frames > 120; });  // two seconds of app time
    EXPECT_TRUE(server.fields().empty());
    EXPECT_EQ(send->node().localScale(), dx::Vector3::one());
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(field->text(), "");
}

TEST_F(SuggestionTest, DownSlowOrBrokenEndpointsStillThankAndCloseWhileFramesKeepComing) {
    LoopbackServer server;
    for (std::string url : {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/suggestion",
                            server.Url("/slow"), server.Url("/broken")}) {
        SCOPED_TRACE(url);
        // The previous round closed the box. Opening it clears the field, so the text has to be
        // set afterwards.
        box->SetActive(true);
        dx::Endpoints::SetOverride(dx::Endpoint::Suggestion, url);
        field->SetText("hello");
        suggestion->StartSend();
        suggestion->StartSend();  // a second press while sending is ignored
        const int before = dx::Time::frameCount();
        StepUntil([&] { return field->text() == "Thanks!"; });
        EXPECT_EQ(field->text(), "Thanks!");
        if (url == server.Url("/slow")) {
            // The reply takes 800 ms and a round sleeps only 2 ms, so hundreds of frames fit in; a
            // blocking send would leave the count near zero.
            EXPECT_GT(dx::Time::frameCount() - before, 50);  // the frames did not wait for it
        }
        Seconds(1.05f);
        EXPECT_FALSE(box->activeSelf());
    }
    // The closed port never reaches the server and the broken one is not recorded. A single entry
    // therefore also shows that the second press sent nothing.
    EXPECT_EQ(server.fields(), std::vector<std::string>{"hello"});  // the slow one, once
}

}  // namespace
}  // namespace ui_test

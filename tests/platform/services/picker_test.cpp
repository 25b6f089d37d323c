#include "platform/services/ImagePicker.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/TempDir.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the bus
// daemon inherits the test's environment.
extern char** environ;

namespace dx {
namespace {
namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

// Polls like the frame loop does, for at most a few seconds.
bool PollUntilDone(ImagePick& pick) {
    // 1000 rounds of 5 ms, so a chooser that never answers fails the test after about five seconds
    // instead of hanging it.
    for (int i = 0; i < 1000; ++i) {
        if (pick.Poll()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A stand-in chooser: records its arguments one per line, prints `output`, exits with `code`.
void FakeChooser(const fs::path& dir, const char* name, const std::string& output, int code) {
    fs::path exe = dir / name;
    // The output stands in single quotes, so the shell prints `$HOME` and `;` literally; it must
    // not contain a single quote itself. `$0.args` puts the record beside the script, for example
    // zenity.args.
    std::ofstream(exe) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                       << "printf '%s' '" << output << "'\nexit " << code << "\n";
    fs::permissions(exe, fs::perms::owner_all);
}

class PickerTest : public ::testing::Test {
  protected:
    void SetUp() override { ImagePick::SetChoosers({ChooserKind::Zenity, ChooserKind::Kdialog}); }
    void TearDown() override { ImagePick::SetChoosers({}); }
    // Must be declared before `path`, whose initialiser reads bin.path. PATH is also put back
    // before the directory is deleted.
    TempDir bin;
    // PATH holds just this directory, so choosers installed on the machine are not found. The
    // scripts can therefore use only shell builtins and absolute paths.
    ScopedEnv path{"PATH", bin.path.c_str()};
};

TEST_F(PickerTest, ZenityGetsTheTitleAsOneArgumentAndItsAnswerIsThePath) {
    // The name is full of shell syntax and ends in a newline. The newline must be cut off and the
    // rest must come back unchanged.
    FakeChooser(bin.path, "zenity", "/home/u/My Sketch; rm -rf $HOME.png\n", 0);
    // Starts as the opposite of the expected value, so the check shows that Start really wrote it.
    Permission perm = Permission::Denied;
    auto pick = ImagePick::Start({"Select an image", "image/png", 1024}, &perm);
    ASSERT_TRUE(pick);
    EXPECT_EQ(perm, Permission::Granted);
    EXPECT_EQ(pick->chooser(), ChooserKind::Zenity);
    ASSERT_TRUE(PollUntilDone(*pick));
    ASSERT_TRUE(pick->path());
    EXPECT_EQ(*pick->path(), fs::path("/home/u/My Sketch; rm -rf $HOME.png"));
    std::string args = ReadAll(bin.path / "zenity.args");
    // One argument per line: the title's spaces would show up as extra lines if it had been split.
    EXPECT_NE(args.find("--file-selection\n--title=Select an image\n"), std::string::npos) << args;
    EXPECT_NE(args.find("*.png"), std::string::npos);
}

TEST_F(PickerTest, KdialogIsUsedWhenZenityIsMissing) {
    FakeChooser(bin.path, "kdialog", "/tmp/a.jpg\n", 0);
    auto pick = ImagePick::Start({});
    ASSERT_TRUE(pick);
    ASSERT_TRUE(PollUntilDone(*pick));
    EXPECT_EQ(pick->chooser(), ChooserKind::Kdialog);
    EXPECT_EQ(pick->path().value_or(""), fs::path("/tmp/a.jpg"));
    std::string args = ReadAll(bin.path / "kdialog.args");
    // rfind with position 0 matches only at the very start, so these must be the first three
    // arguments, in this order. The title is the default one, as Start got an empty request.
    EXPECT_EQ(args.rfind("--title\nSelect an image\n--getopenfilename\n", 0), 0u) << args;
}

TEST_F(PickerTest, CancelFailureAndNoChooser) {
    // Exit code 1 ends the pick without a path, whereas 255 below counts as a breakdown and moves
    // on to the next chooser.
    FakeChooser(bin.path, "zenity", "", 1);  // the user pressed Cancel
    auto pick = ImagePick::Start({});
    ASSERT_TRUE(pick && PollUntilDone(*pick));
    EXPECT_FALSE(pick->path());

    // A chooser that breaks (no display) hands over to the next one.
    LogCapture log;
    FakeChooser(bin.path, "zenity", "", 255);
    FakeChooser(bin.path, "kdialog", "/tmp/b.png", 0);
    pick = ImagePick::Start({});
    ASSERT_TRUE(pick && PollUntilDone(*pick));
    EXPECT_EQ(pick->path().value_or(""), fs::path("/tmp/b.png"));
    EXPECT_TRUE(log.Contains("zenity failed"));

    // A relative or empty answer is no path.
    FakeChooser(bin.path, "zenity", "relative.png", 0);
    // The kdialog script from the previous step is still there with a good answer. No path here
    // means that a bad answer ends the pick rather than handing over.
    pick = ImagePick::Start({});
    ASSERT_TRUE(pick && PollUntilDone(*pick));
    EXPECT_FALSE(pick->path());

    fs::remove(bin.path / "zenity");
    fs::remove(bin.path / "kdialog");
    Permission perm = Permission::Granted;
    EXPECT_EQ(ImagePick::Start({}, &perm), nullptr);
    EXPECT_EQ(perm, Permission::Denied);
    EXPECT_TRUE(log.Contains("no file chooser found"));
}

TEST_F(PickerTest, DroppingThePickClosesTheChooser) {
    // exec keeps the process id, so the number written by the shell is that of the sleep which
    // replaces it. The absolute path is needed because PATH holds only the test directory.
    std::ofstream(bin.path / "zenity") << "#!/bin/sh\necho $$ > \"$0.pid\"\nexec /bin/sleep 30\n";
    fs::permissions(bin.path / "zenity", fs::perms::owner_all);
    auto pick = ImagePick::Start({});
    ASSERT_TRUE(pick);
    pid_t child = 0;
    // Waits up to two seconds for the script to write its id; `child` stays 0 while the file is
    // missing or empty.
    for (int i = 0; i < 400 && !child; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream(bin.path / "zenity.pid") >> child;
    }
    ASSERT_GT(child, 0);
    EXPECT_FALSE(pick->Poll());
    pick.reset();
    // Signal 0 only asks whether the process exists. A zombie would still count as existing, so
    // this fails unless the child has also been waited for.
    EXPECT_NE(kill(child, 0), 0);  // gone and reaped
}

TEST(FileDrop, ListenersGetDroppedFilesUntilRemoved) {
    LogCapture log;
    std::vector<fs::path> got;
    int a = FileDrop::AddListener([&](const fs::path& p) { got.push_back(p); });
    int b = 0;
    // Removes itself from inside its own call, so Dropped must cope with the listener list
    // changing while it runs. `b` is captured by reference because the id is known only after
    // AddListener returns.
    b = FileDrop::AddListener([&](const fs::path&) { FileDrop::RemoveListener(b); });
    FileDrop::Dropped("/tmp/one.png");
    FileDrop::Dropped("/tmp/two.png");
    FileDrop::RemoveListener(a);
    FileDrop::Dropped("/tmp/three.png");
    EXPECT_EQ(got, (std::vector<fs::path>{"/tmp/one.png", "/tmp/two.png"}));
}

// ---- the portal, against a private session bus and a stand-in portal ------------------------------

class PrivateBus {
  public:
    // Starts a bus daemon and reads its address from a pipe. If anything fails the address stays
    // empty, which PortalTest takes as the sign to skip.
    PrivateBus() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // --nofork keeps the daemon under the spawned process id, so the destructor can stop and
        // reap it. --print-address=1 writes the address to descriptor 1, which is the pipe.
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", &fa, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        // The parent has to drop its writing end, or the read below would never see end of file if
        // the daemon died without printing a line.
        close(fds[1]);
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
        close(fds[0]);
    }
    ~PrivateBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = -1;
    std::string address_;
};

// Answers OpenFile like xdg-desktop-portal: a request handle, then a Response signal on it.
class FakePortal {
  public:
    enum class Answer { Chosen, Cancelled, Refused };
    FakePortal(const std::string& address, Answer answer) : answer_(answer) {
        // A private connection belongs to this object alone, which is why the destructor may close
        // it before giving up the reference.
        conn_ = dbus_connection_open_private(address.c_str(), nullptr);
        if (!conn_) return;
        dbus_bus_register(conn_, nullptr);
        // The name is requested before the thread starts and before the constructor returns, so a
        // pick started afterwards finds the portal on the bus.
        dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr);
        // Started in the body and not in the initialiser list, because stop_ and m_ are declared
        // after thread_ and must exist before Run uses them.
        thread_ = std::thread([this] { Run(); });
    }
    ~FakePortal() {
        stop_ = true;
        // Run uses conn_ until it returns, so the join has to come before the close.
        if (thread_.joinable()) thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
    }
    std::string title() {
        std::lock_guard<std::mutex> l(m_);
        return title_;
    }
    std::string filterMime() {
        std::lock_guard<std::mutex> l(m_);
        return filterMime_;
    }

  private:
    void Run() {
        // Waits at most 10 ms for traffic, so stop_ is noticed soon. It returns false once the
        // connection is lost, which also ends the loop.
        while (!stop_ && dbus_connection_read_write(conn_, 10)) {
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile"))
                    OpenFile(m);
                dbus_message_unref(m);
            }
        }
    }
    // Reads the request, records title and filter, then answers as answer_ says. The arguments are
    // the parent window, the title and a dictionary of options.
    void OpenFile(DBusMessage* call) {
        DBusMessageIter it, dict;
        dbus_message_iter_init(call, &it);
        // Passes over the parent window.
        dbus_message_iter_next(&it);
        const char* title = "";
        dbus_message_iter_get_basic(&it, &title);
        dbus_message_iter_next(&it);
        std::string token;
        for (dbus_message_iter_recurse(&it, &dict);
             dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
            DBusMessageIter e, v;
            dbus_message_iter_recurse(&dict, &e);
            const char* key = "";
            dbus_message_iter_get_basic(&e, &key);
            dbus_message_iter_next(&e);
            dbus_message_iter_recurse(&e, &v);
            if (std::string(key) == "handle_token") {
                const char* t = "";
                dbus_message_iter_get_basic(&v, &t);
                token = t;
            } else if (std::string(key) == "filters") {
                // a(sa(us)): first filter, first rule's string
                DBusMessageIter list, one, rules, rule;
                dbus_message_iter_recurse(&v, &list);
                dbus_message_iter_recurse(&list, &one);
                // Steps over the filter's display name to its list of rules.
                dbus_message_iter_next(&one);
                dbus_message_iter_recurse(&one, &rules);
                dbus_message_iter_recurse(&rules, &rule);
                // Steps over the rule's number to its string.
                dbus_message_iter_next(&rule);
                const char* mt = "";
                dbus_message_iter_get_basic(&rule, &mt);
                std::lock_guard<std::mutex> l(m_);
                filterMime_ = mt;
            }
        }
        {
            std::lock_guard<std::mutex> l(m_);
            // `title` points into the message, which Run releases after this call, so a copy is
            // kept.
            title_ = title;
        }
        if (answer_ == Answer::Refused) {
            DBusMessage* err = dbus_message_new_error(call, "org.freedesktop.DBus.Error.UnknownMethod", "no");
            dbus_connection_send(conn_, err, nullptr);
            dbus_message_unref(err);
            dbus_connection_flush(conn_);
            return;
        }
        // Builds the request path from the caller's unique name without its colon and with dots
        // replaced: ":1.42" becomes "1_42". With its own token the caller can work out the same
        // path in advance and listen on it before the reply arrives.
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* h = handle.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &h, DBUS_TYPE_INVALID);
        dbus_connection_send(conn_, reply, nullptr);
        dbus_message_unref(reply);

        // Sent right after the reply, so a caller that starts listening only once it has the reply
        // could miss it.
        DBusMessage* sig = dbus_message_new_signal(h, "org.freedesktop.portal.Request", "Response");
        DBusMessageIter a, d, e, v, arr;
        dbus_message_iter_init_append(sig, &a);
        // 0 reports success and 1 that the user cancelled. The uris entry is sent in both cases,
        // but its list is empty after a cancel.
        dbus_uint32_t code = answer_ == Answer::Chosen ? 0 : 1;
        dbus_message_iter_append_basic(&a, DBUS_TYPE_UINT32, &code);
        dbus_message_iter_open_container(&a, DBUS_TYPE_ARRAY, "{sv}", &d);
        dbus_message_iter_open_container(&d, DBUS_TYPE_DICT_ENTRY, nullptr, &e);
        const char* key = "uris";
        dbus_message_iter_append_basic(&e, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&e, DBUS_TYPE_VARIANT, "as", &v);
        dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "s", &arr);
        const char* uri = "file:///tmp/My%20Sketch%231.png";
        if (answer_ == Answer::Chosen) dbus_message_iter_append_basic(&arr, DBUS_TYPE_STRING, &uri);
        // Containers are closed from the inside out; libdbus requires this before the message can
        // be sent.
        dbus_message_iter_close_container(&v, &arr);
        dbus_message_iter_close_container(&e, &v);
        dbus_message_iter_close_container(&d, &e);
        dbus_message_iter_close_container(&a, &d);
        dbus_connection_send(conn_, sig, nullptr);
        dbus_message_unref(sig);
        // Sending only queues the messages; the flush writes them out before OpenFile returns.
        dbus_connection_flush(conn_);
    }

    DBusConnection* conn_ = nullptr;
    Answer answer_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Guards title_ and filterMime_, which the portal thread writes and the test thread reads.
    std::mutex m_;
    std::string title_, filterMime_;
};

class PortalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // libdbus is used from the test's thread and the portal's thread, so its locking is set up
        // before the first connection.
        dbus_threads_init_default();
        // Has to come before PATH is replaced below, since dbus-daemon is looked up in the real
        // PATH.
        bus_ = std::make_unique<PrivateBus>();
        if (bus_->address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
        env_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str());
        path_ = std::make_unique<ScopedEnv>("PATH", bin.path.c_str());
        ImagePick::SetChoosers({ChooserKind::Portal, ChooserKind::Zenity});
    }
    // Also runs after a skipped SetUp, when env_ and path_ are still null and resetting them does
    // nothing. The bus goes last, after the variable that names it is restored.
    void TearDown() override {
        ImagePick::SetChoosers({});
        path_.reset();
        env_.reset();
        bus_.reset();
    }
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<ScopedEnv> env_, path_;
    TempDir bin;
};

TEST_F(PortalTest, ThePortalsAnswerIsDecodedFromItsUri) {
    FakePortal portal(bus_->address(), FakePortal::Answer::Chosen);
    auto pick = ImagePick::Start({"Select an image", "image/png", 1024});
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->chooser(), ChooserKind::Portal);
    ASSERT_TRUE(PollUntilDone(*pick));
    EXPECT_EQ(pick->path().value_or(""), fs::path("/tmp/My Sketch#1.png"));
    EXPECT_EQ(portal.title(), "Select an image");
    EXPECT_EQ(portal.filterMime(), "image/png");
}

TEST_F(PortalTest, CancelRefusalAndAbsence) {
    {
        FakePortal portal(bus_->address(), FakePortal::Answer::Cancelled);
        auto pick = ImagePick::Start({});
        ASSERT_TRUE(pick && PollUntilDone(*pick));
        EXPECT_FALSE(pick->path());
    }
    // Added only after the cancel case. From here on there is a chooser to fall back to.
    FakeChooser(bin.path, "zenity", "/tmp/z.png", 0);
    {
        LogCapture log;
        FakePortal portal(bus_->address(), FakePortal::Answer::Refused);
        auto pick = ImagePick::Start({});
        ASSERT_TRUE(pick && PollUntilDone(*pick));
        // The refusal arrives as a reply on the bus, so the switch to zenity is checked after
        // polling.
        EXPECT_EQ(pick->chooser(), ChooserKind::Zenity);
        EXPECT_EQ(pick->path().value_or(""), fs::path("/tmp/z.png"));
        EXPECT_TRUE(log.Contains("the portal refused"));
    }
    // No portal on the bus: straight to zenity.
    auto pick = ImagePick::Start({});
    ASSERT_TRUE(pick);
    // The earlier portals have closed their connections, which frees the name on the bus. Start
    // settles on zenity by itself here, without a single Poll.
    EXPECT_EQ(pick->chooser(), ChooserKind::Zenity);
}

}  // namespace
}  // namespace dx

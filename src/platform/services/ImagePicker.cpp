/*
 * Walks a list of file choosers until one starts, then gathers its answer over repeated Poll
 * calls. Start copies the list and launches the first chooser that works; Poll then drains either
 * a private D-Bus connection or the stdout pipe of a child process, and goes on to the next
 * chooser when the current one fails. Finish records the outcome, after which Poll just returns
 * true. Dropped files take a separate path, from FileDrop::Dropped to a process-wide list of
 * listeners. The statics shared between calls have no lock, so everything here belongs on one
 * thread.
 */
#include "platform/services/ImagePicker.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

// Passed on to posix_spawnp so that the chooser inherits this process's environment, including its
// display and session bus settings.
extern char** environ;

namespace dx {
namespace fs = std::filesystem;

namespace {

// An empty list means no override is set, and Choosers then goes by the desktop.
std::vector<ChooserKind>& ChooserOverride() {
    static std::vector<ChooserKind> order;
    return order;
}

// Checks for the program up front, so that a missing one is skipped before a pipe or process is
// made.
bool OnPath(const char* exe) {
    const char* path = std::getenv("PATH");
    // An unset PATH gets this default, while one that is set but empty skips the loop and finds
    // nothing.
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // Empty entries, as in "/usr/bin::/bin", are skipped rather than read as the current
        // directory.
        if (!dir.empty() && access((std::string(dir) + "/" + exe).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// The session bus address, without ever starting a bus (no autolaunch).
std::string SessionBusAddress() {
    // The variable wins over the runtime directory's socket. When neither gives an address, the
    // empty result makes Portal::Open fail and the next chooser gets its turn.
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
        std::string sock = std::string(run) + "/bus";
        if (access(sock.c_str(), F_OK) == 0) return "unix:path=" + sock;
    }
    return {};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "file:///a%20b.png" or "file://localhost/..." -> "/a b.png"; empty for anything else.
std::optional<fs::path> PathFromFileUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme) return std::nullopt;
    uri.remove_prefix(scheme.size());
    if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
    if (uri.empty() || uri.front() != '/') return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // For "/a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a space, and i skips both. A '%'
        // with fewer than two characters after it is copied as it stands; one followed by non-hex
        // characters rejects the whole URI.
        if (uri[i] == '%' && i + 2 < uri.size()) {
            int hi = HexDigit(uri[i + 1]), lo = HexDigit(uri[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(char(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(uri[i]);
        }
    }
    // "%00" decodes to a NUL, which would cut the path short in any call that takes a C string.
    if (out.find('\0') != std::string::npos) return std::nullopt;
    return fs::path(out);
}

// The picture types the loader decodes, as the choosers want them.
struct Filter {
    // The portal and kdialog filter by these types; zenity uses the globs.
    std::vector<std::string> mimes;
    std::vector<std::string> globs;
};
Filter FilterFor(const std::string& mime) {
    // Whatever image type is asked for, offer every type the loader can open: a gallery shows all photos.
    (void)mime;
    // Both cases are spelled out because glob matching can be case-sensitive.
    return {{"image/png", "image/jpeg"}, {"*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG"}};
}

}  // namespace

const char* ChooserName(ChooserKind k) {
    switch (k) {
        case ChooserKind::Portal:
            return "xdg-desktop-portal";
        case ChooserKind::Zenity:
            return "zenity";
        case ChooserKind::Kdialog:
            return "kdialog";
    }
    return "?";
}

// Affects picks started later; a running pick keeps the copy it took in Start.
void ImagePick::SetChoosers(std::vector<ChooserKind> order) {
    ChooserOverride() = std::move(order);
}

std::vector<ChooserKind> ImagePick::Choosers() {
    if (!ChooserOverride().empty()) return ChooserOverride();
    const char* desk = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable can hold several names separated by colons, so this looks for KDE anywhere in
    // it.
    bool kde = desk && std::strstr(desk, "KDE");
    if (kde) return {ChooserKind::Portal, ChooserKind::Kdialog, ChooserKind::Zenity};
    return {ChooserKind::Portal, ChooserKind::Zenity, ChooserKind::Kdialog};
}

// ---- the portal request ----------------------------------------------------------------------------

struct ImagePick::Portal {
    // Private to this request and owned by it; null until Open has connected.
    DBusConnection* conn = nullptr;
    // Serial of the OpenFile call, by which Handle recognises the reply to it.
    dbus_uint32_t serial = 0;
    std::string handle;  // request object path we listen on
    bool replied = false;
    // Once set, Poll does nothing more and the destructor sends no Close.
    bool finished = false;
    bool failed = false;  // the portal refused: try the next chooser
    // Set only from a successful Response; finished without failed and without a path means the
    // pick ends empty.
    std::optional<fs::path> path;

    // Also cleans up after an Open that failed halfway, since StartNext then drops the object.
    ~Portal() {
        if (!conn) return;
        if (!finished && !handle.empty()) {
            // The user closed our side: close the dialog too.
            DBusMessage* m = dbus_message_new_method_call("org.freedesktop.portal.Desktop", handle.c_str(),
                                                          "org.freedesktop.portal.Request", "Close");
            if (m) {
                // The connection is closed right after this, so nobody would be there to read a
                // reply.
                dbus_message_set_no_reply(m, TRUE);
                dbus_connection_send(conn, m, nullptr);
                // Sending only queues the message; without the flush, closing the connection could
                // discard it.
                dbus_connection_flush(conn);
                dbus_message_unref(m);
            }
        }
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(conn);
        dbus_connection_unref(conn);
    }

    // Adds a match rule for one request path. A second call adds to the first rule rather than
    // replacing it, and Handle filters by the current handle.
    void Listen(const std::string& path) {
        std::string rule =
            "type='signal',interface='org.freedesktop.portal.Request',member='Response',path='" + path + "'";
        dbus_bus_add_match(conn, rule.c_str(), nullptr);  // no error object: does not wait for the bus
    }

    // Returns true once the OpenFile call is on its way, not when the dialog is open: a refusal
    // arrives later through Handle. Registering and asking for the name's owner do wait for the
    // bus to reply. On false the caller drops the object, whose destructor releases whatever was
    // opened.
    bool Open(const PickOptions& opt, int token) {
        std::string address = SessionBusAddress();
        if (address.empty()) return false;
        DBusError err;
        dbus_error_init(&err);
        // A private connection keeps Poll from popping messages meant for other D-Bus users in the
        // process, and lets the destructor close it.
        conn = dbus_connection_open_private(address.c_str(), &err);
        if (!conn) {
            dbus_error_free(&err);
            return false;
        }
        // Losing the bus must not end the process; Poll notices the disconnect and finishes the
        // pick instead.
        dbus_connection_set_exit_on_disconnect(conn, FALSE);
        // Asking for the owner does not start the service, so a portal that is not running counts
        // as absent.
        if (!dbus_bus_register(conn, &err) ||
            !dbus_bus_name_has_owner(conn, "org.freedesktop.portal.Desktop", &err)) {
            dbus_error_free(&err);
            return false;
        }
        // The portal derives the request path from the caller's unique name without its colon and
        // with dots as underscores, so ":1.42" becomes "1_42" and the handle ends in
        // "/request/1_42/" plus the token.
        std::string sender = dbus_bus_get_unique_name(conn);
        if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
        for (char& c : sender)
            if (c == '.') c = '_';
        // The pid and the growing counter keep the tokens of separate requests apart.
        std::string tok = "dexilo" + std::to_string(getpid()) + "_" + std::to_string(token);
        handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + tok;
        // Listening starts before the call is sent, so that a quick Response cannot arrive ahead
        // of the match rule.
        Listen(handle);

        DBusMessage* m =
            dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                         "org.freedesktop.portal.FileChooser", "OpenFile");
        if (!m) return false;
        DBusMessageIter args, dict;
        dbus_message_iter_init_append(m, &args);
        const char* parent = "";
        const char* title = opt.title.c_str();
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
        // Appends one key and its variant to the options. What fill writes must fit sig, and
        // containers close in the reverse order of opening, inner before outer.
        auto entry = [&](const char* key, const char* sig, auto&& fill) {
            DBusMessageIter e, v;
            dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &e);
            dbus_message_iter_append_basic(&e, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&e, DBUS_TYPE_VARIANT, sig, &v);
            fill(v);
            dbus_message_iter_close_container(&e, &v);
            dbus_message_iter_close_container(&dict, &e);
        };
        // append_basic takes the address of the value, so a string needs a pointer variable of its
        // own rather than a temporary.
        const char* tokc = tok.c_str();
        entry("handle_token", "s",
              [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_STRING, &tokc); });
        // D-Bus booleans are read as 32-bit values, so a one-byte C++ bool would not do here.
        dbus_bool_t yes = TRUE, no = FALSE;
        entry("modal", "b",
              [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &yes); });
        entry("multiple", "b",
              [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &no); });
        Filter f = FilterFor(opt.mime);
        // Builds a list with a single filter: ("Images", [(1, "image/png"), (1, "image/jpeg")]).
        entry("filters", "a(sa(us))", [&](DBusMessageIter& v) {
            DBusMessageIter list, one, rules;
            dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
            dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &one);
            const char* name = "Images";
            dbus_message_iter_append_basic(&one, DBUS_TYPE_STRING, &name);
            dbus_message_iter_open_container(&one, DBUS_TYPE_ARRAY, "(us)", &rules);
            for (const std::string& mt : f.mimes) {
                DBusMessageIter r;
                dbus_uint32_t kind = 1;  // 1 = MIME type, 0 = glob
                const char* s = mt.c_str();
                dbus_message_iter_open_container(&rules, DBUS_TYPE_STRUCT, nullptr, &r);
                dbus_message_iter_append_basic(&r, DBUS_TYPE_UINT32, &kind);
                dbus_message_iter_append_basic(&r, DBUS_TYPE_STRING, &s);
                dbus_message_iter_close_container(&rules, &r);
            }
            dbus_message_iter_close_container(&one, &rules);
            dbus_message_iter_close_container(&list, &one);
            dbus_message_iter_close_container(&v, &list);
        });
        dbus_message_iter_close_container(&args, &dict);
        // Fills in serial, which must be known before Handle sees the reply. The connection keeps
        // its own reference to the queued message, so ours can go at once.
        bool sent = dbus_connection_send(conn, m, &serial);
        dbus_message_unref(m);
        if (!sent) return false;
        dbus_connection_flush(conn);
        return true;
    }

    // Two messages matter: the reply to OpenFile, which confirms the request path or refuses, and
    // later the Response signal with the user's choice. Other traffic on the connection is
    // ignored.
    void Handle(DBusMessage* m) {
        int type = dbus_message_get_type(m);
        if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
            dbus_message_get_reply_serial(m) == serial) {
            replied = true;
            if (type == DBUS_MESSAGE_TYPE_ERROR) {
                const char* name = dbus_message_get_error_name(m);
                Log::Warning(std::string("ImagePick: the portal refused the file chooser: ") +
                             (name ? name : "?"));
                // Setting failed as well is what makes ImagePick::Poll try the next chooser. Other
                // endings leave it false, so a cancel does not open a second dialog.
                failed = finished = true;
                return;
            }
            const char* path = nullptr;
            if (dbus_message_get_args(m, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID) && path &&
                handle != path) {
                // Older portals pick the request path themselves.
                handle = path;
                // The first rule stays in place, but signals from the old path no longer equal
                // handle and are ignored.
                Listen(handle);
            }
            return;
        }
        if (type != DBUS_MESSAGE_TYPE_SIGNAL ||
            !dbus_message_is_signal(m, "org.freedesktop.portal.Request", "Response"))
            return;
        const char* from = dbus_message_get_path(m);
        if (!from || handle != from) return;
        // Set before the contents are read, so that a cancelled or malformed Response still ends
        // the pick, with no path.
        finished = true;
        DBusMessageIter it;
        if (!dbus_message_iter_init(m, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32)
            return;
        dbus_uint32_t response = 1;
        dbus_message_iter_get_basic(&it, &response);
        if (response != 0 || !dbus_message_iter_next(&it) ||
            dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
            return;  // 1 = cancelled, 2 = ended another way
        DBusMessageIter dict;
        // Looks through the result dictionary for "uris", a variant holding an array of strings,
        // and checks each type before reading because the data comes from another process.
        for (dbus_message_iter_recurse(&it, &dict);
             dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
            DBusMessageIter e, v, uris;
            dbus_message_iter_recurse(&dict, &e);
            if (dbus_message_iter_get_arg_type(&e) != DBUS_TYPE_STRING) continue;
            const char* key = nullptr;
            dbus_message_iter_get_basic(&e, &key);
            if (std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&e)) continue;
            dbus_message_iter_recurse(&e, &v);
            if (dbus_message_iter_get_arg_type(&v) != DBUS_TYPE_ARRAY) continue;
            dbus_message_iter_recurse(&v, &uris);
            // An empty array has no string here, so path stays empty just as after a cancel.
            if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
            const char* uri = nullptr;
            dbus_message_iter_get_basic(&uris, &uri);
            // Only the first location is used, since the request set "multiple" to false.
            path = PathFromFileUri(uri ? uri : "");
            if (!path)
                Log::Warning(std::string("ImagePick: the portal gave a location that is not a local file: ") +
                             uri);
            return;
        }
    }

    void Poll() {
        if (finished) return;
        // A timeout of 0 moves whatever bytes are ready and returns without waiting.
        if (!dbus_connection_read_write(conn, 0) || !dbus_connection_get_is_connected(conn)) {
            Log::Warning("ImagePick: lost the session bus while the file chooser was open");
            finished = true;
            return;
        }
        // Each popped message carries a reference that is ours to release.
        while (DBusMessage* m = dbus_connection_pop_message(conn)) {
            Handle(m);
            dbus_message_unref(m);
            if (finished) break;
        }
    }
};

// ---- the pick ---------------------------------------------------------------------------------------

std::shared_ptr<ImagePick> ImagePick::Start(const PickOptions& opt, Permission* permission) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<ImagePick> pick(new ImagePick());
    pick->opt_ = opt;
    pick->remaining_ = Choosers();
    bool ok = pick->StartNext();
    if (permission) *permission = ok ? Permission::Granted : Permission::Denied;
    if (!ok) {
        Log::Warning(
            "ImagePick: no file chooser found (xdg-desktop-portal, zenity or kdialog); "
            "drop a picture onto the window instead");
        return nullptr;
    }
    return pick;
}

// Used for the first start and for every fallback. Each kind leaves remaining_ before it is tried,
// so a failing chooser is not retried and the loop ends. The previous chooser must already be
// cleaned up, because a new one overwrites portal_ or pid_ and out_.
bool ImagePick::StartNext() {
    static int tokens = 0;
    while (!remaining_.empty()) {
        ChooserKind k = remaining_.front();
        remaining_.erase(remaining_.begin());
        current_ = k;
        if (k == ChooserKind::Portal) {
            auto p = std::make_unique<Portal>();
            if (p->Open(opt_, ++tokens)) {
                // Kept only after a successful Open; otherwise p is destroyed at the end of this
                // round, which closes its connection.
                portal_ = std::move(p);
                return true;
            }
            continue;
        }
        if (StartProcess(k)) return true;
    }
    return false;
}

bool ImagePick::StartProcess(ChooserKind k) {
    const char* exe = k == ChooserKind::Zenity ? "zenity" : "kdialog";
    if (!OnPath(exe)) return false;
    Filter f = FilterFor(opt_.mime);
    std::vector<std::string> args;
    if (k == ChooserKind::Zenity) {
        std::string globs;
        // Gives a space-separated list, "*.png *.PNG *.jpg" and so on, as zenity expects after the
        // "|".
        for (auto& g : f.globs) globs += (globs.empty() ? "" : " ") + g;
        args = {"zenity", "--file-selection", "--title=" + opt_.title, "--file-filter=Images | " + globs,
                "--file-filter=All files | *"};
    } else {
        std::string mimes;
        for (auto& m : f.mimes) mimes += (mimes.empty() ? "" : " ") + m;
        const char* home = std::getenv("HOME");
        // kdialog takes the start directory and then the filter, here "image/png image/jpeg"; the
        // directory is "/" when HOME is unset or empty.
        args = {"kdialog", "--title", opt_.title, "--getopenfilename", home && *home ? home : "/", mimes};
    }
    // These pointers lead into the strings of args, which must stay unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC keeps the original pipe ends out of the child; the dup2 copy on descriptor 1 lacks
    // the flag and survives as its stdout.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // The error comes back as the return value, not in errno, hence strerror(rc) below.
    int rc = posix_spawnp(&pid, exe, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // While the parent held the write end, reading could never reach end of output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        Log::Warning(std::string("ImagePick: cannot start ") + exe + ": " + std::strerror(rc));
        return false;
    }
    // Only the read end becomes non-blocking; the child's stdout still blocks as programs expect.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    out_ = fds[0];
    output_.clear();
    return true;
}

// Returns true when the pick is over, and false while the chooser runs or when another has just
// taken its place.
bool ImagePick::PollProcess() {
    char buf[4096];
    for (;;) {
        ssize_t n = read(out_, buf, sizeof buf);
        if (n > 0) {
            // Output beyond the limit is still read but dropped, so the child cannot stall on a
            // full pipe. The size is tested before appending, so at most 65535 + 4096 = 69631
            // bytes are kept.
            if (output_.size() < 65536) output_.append(buf, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EAGAIN or end of output
    }
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return false;
    // Exited: take what it wrote after our last read.
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;)
        if (output_.size() < 65536) output_.append(buf, std::size_t(n));
    close(out_);
    out_ = -1;
    // Cleared before StartNext may store a new process, and so that StopProcess cannot signal a
    // pid already reaped.
    pid_ = -1;
    // Death by a signal gives -1 and so counts as a failure, not as a cancel.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) {
        // Choosers end the path with a newline: "/home/a/x.png\n" gives "/home/a/x.png". Without
        // one, the whole output is taken.
        std::string line = output_.substr(0, output_.find('\n'));
        if (!line.empty() && line.front() == '/') return Finish(fs::path(line)), true;
        Log::Warning(std::string("ImagePick: ") + ChooserName(current_) + " gave no usable path");
        return Finish(std::nullopt), true;
    }
    if (code == 1) return Finish(std::nullopt), true;  // the user cancelled
    Log::Warning(std::string("ImagePick: ") + ChooserName(current_) + " failed (status " +
                 std::to_string(code) + ")");
    // False here means that the pick goes on with the next chooser.
    if (StartNext()) return false;
    Finish(std::nullopt);
    return true;
}

bool ImagePick::Poll() {
    if (done_) return true;
    if (portal_) {
        portal_->Poll();
        if (!portal_->finished) return false;
        // Copied out first because the reset destroys the Portal; the reset in turn precedes
        // StartNext, which may fill portal_ again.
        bool failed = portal_->failed;
        std::optional<fs::path> p = portal_->path;
        portal_.reset();
        if (failed && StartNext()) return false;
        Finish(p);
        return true;
    }
    if (pid_ > 0) return PollProcess();
    // With neither a request nor a process active, ending the pick keeps the caller from polling
    // forever.
    Finish(std::nullopt);
    return true;
}

void ImagePick::Finish(std::optional<fs::path> p) {
    done_ = true;
    path_ = std::move(p);
}

void ImagePick::StopProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Allows about 50 * 2 = 100 ms for a polite exit.
        for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // If the loop already reaped the child, waitpid returns -1 here rather than 0, and nothing
        // is killed. Otherwise SIGKILL cannot be ignored, and the blocking wait removes the
        // zombie.
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (out_ >= 0) close(out_), out_ = -1;
}

// Can hold the caller for about 100 ms when a child ignores SIGTERM. A portal dialog is closed by
// portal_'s own destructor afterwards.
ImagePick::~ImagePick() {
    StopProcess();
}

// ---- drops --------------------------------------------------------------------------------------------

namespace {
struct DropListener {
    int id;
    std::function<void(const fs::path&)> fn;
};
std::vector<DropListener>& DropListeners() {
    static std::vector<DropListener> list;
    return list;
}
}  // namespace

// Ids count up from 1, so a removed listener's id is not given to a later one.
int FileDrop::AddListener(std::function<void(const fs::path&)> fn) {
    static int next = 1;
    DropListeners().push_back({next, std::move(fn)});
    return next++;
}

void FileDrop::RemoveListener(int id) {
    std::erase_if(DropListeners(), [id](const DropListener& l) { return l.id == id; });
}

void FileDrop::Dropped(const fs::path& file) {
    // A listener may remove itself (or others) while being told.
    std::vector<DropListener> now = DropListeners();
    if (now.empty()) Log::Info("FileDrop: nothing takes dropped files here: " + file.string());
    for (auto& l : now) {
        // If listener 1 removes listener 2, the copy still holds 2, but this check against the
        // live list skips it. Listeners added meanwhile wait for the next drop.
        bool still = std::any_of(DropListeners().begin(), DropListeners().end(),
                                 [&](const DropListener& x) { return x.id == l.id; });
        if (still && l.fn) l.fn(file);
    }
}

}  // namespace dx

/*
 * Keeps a flat table of strings and 32-bit integers in memory and mirrors it to one JSON file. The
 * constructor fills entries_ through Load, and the getters and setters then touch only that map
 * until Save writes it all out. The setters and deletions raise dirty_, a completed Save lowers
 * it, and the destructor saves only while it is raised. MoveAside links loading to saving: when
 * damaged content can be neither renamed nor copied away, it clears mayWrite_ and Save then
 * refuses to run.
 */
#include "platform/core/Prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/DataDir.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace dx {
namespace fs = std::filesystem;

namespace {

// Returned by reference so that SetCurrent and the destructor can write the same slot that Current
// reads.
Prefs*& CurrentSlot() {
    static Prefs* current = nullptr;
    return current;
}

std::string Errno() {
    return std::strerror(errno);
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A single write may accept only part of the buffer: if 4 of 10 bytes go out, p moves on by 4 and
// the loop tries the remaining 6. On failure errno is left set for the caller's message.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// Makes the rename itself durable; some file systems refuse fsync on a directory, which is harmless.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The unsigned test has to come first, because is_number_integer is true for unsigned numbers as
// well. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check.
bool FitsInt32(const nlohmann::ordered_json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX);
    return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

// Save and RemoveStaleTemps must agree on this prefix. Process 412 writes "prefs.json.tmp-412-1",
// and the cleanup's strtol stops at the second dash and gets 412.
std::string TempPrefix(const fs::path& file) {
    return file.filename().string() + ".tmp-";
}

// Temporary files left by a process that was killed mid-save; files of live processes stay.
void RemoveStaleTemps(const fs::path& file) {
    std::error_code ec;
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = TempPrefix(file);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || pid == long(::getpid())) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone shows
        // that it is gone; EPERM means it runs under another user, so its file stays.
        if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH) {
            std::error_code rmEc;
            fs::remove(it->path(), rmEc);
        }
    }
}

}  // namespace

Prefs::Prefs(fs::path file) : file_(std::move(file)) {
    Load();
}

Prefs::~Prefs() {
    if (dirty_) Save();
    // Without this, Current would return a dangling pointer after the chosen store is destroyed.
    // The slot is left alone when it names another store.
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

Prefs& Prefs::Current() {
    if (Prefs* p = CurrentSlot()) return *p;
    // Touch the log first so that it outlives this store, which may log while saving at exit.
    Log::Quiet();
    static std::unique_ptr<Prefs> fallback;
    // Once built, the default store is kept, so SetCurrent(nullptr) returns to the same object
    // with its unsaved changes.
    if (!fallback) fallback = std::make_unique<Prefs>(DataDir() / kFileName);
    return *fallback;
}

void Prefs::SetCurrent(Prefs* prefs) {
    CurrentSlot() = prefs;
}

void Prefs::Load() {
    entries_.clear();
    std::error_code ec;
    // A missing file is the normal first run: the store is empty and not dirty, so no file appears
    // until something is changed or Save is called.
    if (!fs::exists(file_, ec)) {
        if (ec) MoveAside("cannot be inspected (" + ec.message() + ")");
        return;
    }
    RemoveStaleTemps(file_);

    if (fs::is_directory(file_, ec)) {
        MoveAside("is a directory");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in.is_open()) {
        MoveAside("cannot be opened (" + Errno() + ")");
        return;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        MoveAside("cannot be read");
        return;
    }
    std::string error;
    auto parsed = json::Parse(buf.str(), &error);
    if (!parsed) {
        MoveAside("is not valid JSON (" + error + ")");
        return;
    }
    if (!parsed->is_object()) {
        MoveAside("does not hold a JSON object");
        return;
    }
    // Collected separately so that a bad value late in the file leaves entries_ empty instead of
    // half filled.
    std::map<std::string, Entry> loaded;
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        const auto& v = it.value();
        if (v.is_string()) {
            loaded[it.key()] = v.get<std::string>();
        } else if (FitsInt32(v)) {
            loaded[it.key()] = v.get<int32_t>();
        } else {
            // One unsuitable value rejects the whole file: true, null, 1.5, 2147483648 and nested
            // objects all end here.
            MoveAside("holds a value that is neither a string nor a 32-bit integer at key \"" + it.key() +
                      "\"");
            return;
        }
    }
    entries_ = std::move(loaded);
}

void Prefs::MoveAside(const std::string& why) {
    const std::string base = file_.string() + ".corrupt-" + Timestamp();
    fs::path target = base;
    std::error_code ec;
    // A second file set aside within the same second gets the suffix "-2", the next one "-3".
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);

    fs::rename(file_, target, ec);
    // A copy will do where the rename fails: the content is then kept, so mayWrite_ stays true
    // although the original is still in place.
    if (ec) {
        std::error_code copyEc;
        fs::copy(file_, target, fs::copy_options::recursive, copyEc);
        if (copyEc) {
            mayWrite_ = false;
            Log::Error("PREFS: " + file_.string() + " " + why + " and could not be kept aside (" +
                       ec.message() + "); it will not be overwritten, preferences will not be saved");
            return;
        }
    }
    Log::Error("PREFS: " + file_.string() + " " + why + "; kept as " + target.string() +
               "; starting with empty preferences");
}

bool Prefs::Save() {
    if (!mayWrite_) {
        Log::Error("PREFS: not saving over " + file_.string() + ", which could not be kept aside");
        return false;
    }
    std::error_code ec;
    const fs::path dir = file_.parent_path();
    // The error code is not examined here, since a directory that could not be made shows up as a
    // failure to create the temporary file.
    if (!dir.empty()) fs::create_directories(dir, ec);

    const std::string text = json::Dump(ToJson()) + "\n";
    // Shared by all stores in the process; together with the process id it gives each save its own
    // file name, as O_EXCL refuses a name that exists.
    static unsigned counter = 0;
    const fs::path tmp = (dir.empty() ? fs::path(".") : dir) /
                         (TempPrefix(file_) + std::to_string(::getpid()) + "-" + std::to_string(++counter));

    auto fail = [&](const std::string& what) {
        Log::Error("PREFS: cannot save " + file_.string() + ": " + what);
        std::error_code rmEc;
        fs::remove(tmp, rmEc);
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + tmp.string() + " (" + Errno() + ")");
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        // The text is taken before close, which may change errno.
        std::string err = Errno();
        ::close(fd);
        return fail("cannot write " + tmp.string() + " (" + err + ")");
    }
    if (::close(fd) != 0) return fail("cannot close " + tmp.string() + " (" + Errno() + ")");
    if (::rename(tmp.c_str(), file_.c_str()) != 0) return fail("cannot replace it (" + Errno() + ")");
    SyncDirectory(dir.empty() ? fs::path(".") : dir);
    // Reached only after the rename, so a failed save leaves dirty_ as it was and the destructor
    // can try again.
    dirty_ = false;
    return true;
}

void Prefs::SetString(const std::string& key, std::string value) {
    // Replaces the type along with the value: a key that held an integer now holds a string.
    entries_[key] = std::move(value);
    dirty_ = true;
}

void Prefs::SetInt(const std::string& key, int32_t value) {
    entries_[key] = value;
    dirty_ = true;
}

std::string Prefs::GetString(const std::string& key, std::string_view def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(def);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    Log::Warning("PREFS: \"" + key + "\" holds an integer, not a string");
    return std::string(def);
}

int32_t Prefs::GetInt(const std::string& key, int32_t def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    Log::Warning("PREFS: \"" + key + "\" holds a string, not an integer");
    return def;
}

bool Prefs::GetBool(const std::string& key, bool def) const {
    // The key is checked first because a missing one must give def. A key that is present ignores
    // def: 2 gives false, and so does a string, with GetInt's warning.
    if (!HasKey(key)) return def;
    return GetInt(key, 0) == 1;
}

bool Prefs::HasKey(const std::string& key) const {
    return entries_.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
    if (entries_.erase(key)) dirty_ = true;
}

void Prefs::DeleteAll() {
    if (!entries_.empty()) dirty_ = true;
    entries_.clear();
}

std::vector<std::string> Prefs::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [k, v] : entries_) keys.push_back(k);
    return keys;
}

nlohmann::ordered_json Prefs::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Unwraps each variant so that the JSON holds a plain string or number; the order is the map's
    // sorted key order.
    for (const auto& [k, v] : entries_) std::visit([&](const auto& x) { out[k] = x; }, v);
    return out;
}

}  // namespace dx

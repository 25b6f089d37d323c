/*
 * Stores pictures in album folders and loads picture files as textures. A save runs from
 * SaveImage, which encodes, to SaveBytes, which writes and syncs a temporary file inside the album
 * and then has ClaimName give it its final name. Other programs therefore never see a half-written
 * picture under the final name. The root folder is worked out again on each call from the static
 * override, the environment and the file system, so a later SetRoot affects the saves that follow
 * it.
 */
#include "platform/services/Gallery.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace dx {
namespace fs = std::filesystem;

namespace {

// Function-local static shared by Root and SetRoot; an empty path means no override.
fs::path& RootOverride() {
    static fs::path dir;
    return dir;
}

fs::path HomeDir() {
    // A relative HOME is ignored, since the album would then depend on the working directory. The
    // password database comes next, and /tmp is the last resort.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// Expands the one form user-dirs.dirs allows: an absolute path or "$HOME/..." in double quotes.
fs::path ExpandUserDir(std::string v, const fs::path& home) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // "$HOME" is five characters long, so with home "/home/u" the value "$HOME/Pics" becomes
    // "/home/u" + "/Pics". A value that is neither this form nor absolute gives an empty path,
    // which callers read as not set.
    if (v.rfind("$HOME", 0) == 0) return home.string() + v.substr(5);
    if (!v.empty() && v.front() == '/') return v;
    return {};
}

fs::path XdgPicturesDir(const fs::path& home) {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) {
        fs::path p = ExpandUserDir(env, home);
        if (!p.empty()) return p;
    }
    fs::path config = home / ".config";
    // Only an absolute XDG_CONFIG_HOME replaces ~/.config.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
    std::ifstream f(config / "user-dirs.dirs");
    std::string line;
    // When the file cannot be opened, the loop body never runs and the result is empty, so Root
    // goes on to its next choice. Lines that do not start with the key, comments among them, are
    // skipped.
    while (std::getline(f, line)) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        fs::path p = ExpandUserDir(line.substr(key.size()), home);
        // "$HOME/" alone means the desktop has no pictures folder: the home folder is it.
        if (!p.empty()) return p;
    }
    return {};
}

std::string Errno(int e) {
    return std::strerror(e);
}

// A single file name: no separators, not "." or "..", not empty.
bool IsPlainName(std::string_view n) {
    // A NUL has to be refused because the system calls take C strings and would stop at it, using
    // a shorter name than the one checked.
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string_view::npos &&
           n.find('\0') == std::string_view::npos;
}

bool EndsWithPng(std::string_view n) {
    if (n.size() < 4) return false;
    std::string ext(n.substr(n.size() - 4));
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Creates the album folder and checks it can take files. Fills `why` when it cannot.
bool EnsureWritable(const fs::path& dir, std::string& why) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        why = "not a directory";
        return false;
    }
    // New entries in a folder need both write and search permission on it.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        why = Errno(errno);
        return false;
    }
    return true;
}

// Numbers already taken by files named prefix<n>suffix (n written as std::to_string writes it).
std::set<long> TakenNumbers(const fs::path& dir, const std::string& prefix, const std::string& suffix) {
    std::set<long> taken;
    DIR* d = opendir(dir.c_str());
    if (!d) return taken;
    while (dirent* e = readdir(d)) {
        std::string_view n = e->d_name;
        // The strict size test leaves at least one character between prefix and suffix, so
        // digits.front() below is valid and the two cannot overlap in a short name.
        if (n.size() <= prefix.size() + suffix.size() || n.substr(0, prefix.size()) != prefix ||
            n.substr(n.size() - suffix.size()) != suffix)
            continue;
        std::string_view digits = n.substr(prefix.size(), n.size() - prefix.size() - suffix.size());
        // Nine digits at most keep v below 1,000,000,000, which fits a 32-bit long. A leading zero
        // is skipped because "Dexilo07.png" does not occupy the name "Dexilo7.png" that a save
        // would try.
        if (digits.size() > 9 || digits.front() == '0') continue;
        long v = 0;
        bool ok = true;
        for (char c : digits) {
            if (c < '0' || c > '9') ok = false;
            v = v * 10 + (c - '0');
        }
        if (ok) taken.insert(v);
    }
    closedir(d);
    return taken;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal can interrupt the write before any byte is transferred; trying again loses
        // nothing. A short write simply advances done and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Flushes the directory entry itself, since syncing a file does not guarantee that its name
// survives a crash. Failures are ignored: the picture is already saved by then.
void SyncDir(const fs::path& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

enum class Claim { Done, Taken, Failed };

// Gives the temporary file its final name without ever replacing an existing file.
Claim ClaimName(const fs::path& tmp, const fs::path& target, std::string& why) {
    // link() fails with EEXIST when the target exists, so testing and taking the name are one
    // atomic step. On success the data has two names until SaveBytes unlinks the temporary one.
    if (link(tmp.c_str(), target.c_str()) == 0) return Claim::Done;
    if (errno == EEXIST) return Claim::Taken;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) {
        why = Errno(errno);
        return Claim::Failed;
    }
    // No hard links here (FAT, some network mounts): reserve the name, then move the data over it.
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return Claim::Taken;
        why = Errno(errno);
        return Claim::Failed;
    }
    close(fd);
    if (rename(tmp.c_str(), target.c_str()) != 0) {
        why = Errno(errno);
        // The reserved name is an empty file at this point; removing it keeps a failed save from
        // leaving an empty picture behind.
        unlink(target.c_str());
        return Claim::Failed;
    }
    return Claim::Done;
}

}  // namespace

const char* PermissionName(Permission p) {
    switch (p) {
        case Permission::Denied:
            return "Denied";
        case Permission::Granted:
            return "Granted";
        case Permission::ShouldAsk:
            return "ShouldAsk";
    }
    return "Denied";
}

fs::path Gallery::Root() {
    if (!RootOverride().empty()) return RootOverride();
    fs::path home = HomeDir();
    // An XDG folder is returned without checking that it exists, because EnsureWritable creates
    // missing folders on save.
    if (fs::path p = XdgPicturesDir(home); !p.empty()) return p;
    std::error_code ec;
    if (fs::is_directory(home / "Pictures", ec)) return home / "Pictures";
    return home;
}

void Gallery::SetRoot(fs::path dir) {
    RootOverride() = std::move(dir);
}

fs::path Gallery::AlbumDir(std::string_view album) {
    return Root() / std::string(album);
}

GallerySave Gallery::SaveImage(const Image& img, std::string_view album, std::string_view pattern) {
    if (img.empty()) {
        Log::Error("Gallery: nothing to save, the image is empty");
        // Granted here says that permission was not what stopped the save; the album folder has
        // not been looked at yet.
        return {Permission::Granted, false, {}};
    }
    if (!EndsWithPng(pattern)) {
        Log::Error("Gallery: only PNG files can be saved, not " + std::string(pattern));
        return {Permission::Granted, false, {}};
    }
    std::vector<std::uint8_t> png = EncodePng(img);
    if (png.empty()) return {Permission::Granted, false, {}};
    return SaveBytes(png, album, pattern);
}

GallerySave Gallery::SaveBytes(std::span<const std::uint8_t> bytes, std::string_view album,
                               std::string_view pattern) {
    // Starts out as Denied and not saved, so the early returns below report Denied.
    GallerySave out;
    if (!IsPlainName(album) || !IsPlainName(pattern)) {
        Log::Error("Gallery: album and file names must be plain names: " + std::string(album) + ", " +
                   std::string(pattern));
        return out;
    }
    const fs::path dir = AlbumDir(album);
    std::string why;
    if (!EnsureWritable(dir, why)) {
        Log::Warning("Gallery: cannot write to " + dir.string() + ": " + why);
        return out;  // Denied
    }
    out.permission = Permission::Granted;

    // The temporary file sits in the album folder because neither link() nor rename() works across
    // file systems. mkostemp replaces the X characters in place, so tmpl holds the real name
    // afterwards.
    std::string tmpl = (dir / ".dexilo-save-XXXXXX").string();
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        Log::Warning("Gallery: cannot write to " + dir.string() + ": " + Errno(e));
        if (e == EACCES || e == EPERM || e == EROFS) out.permission = Permission::Denied;
        return out;
    }
    const fs::path tmp = tmpl;
    // mkostemp creates the file readable by its owner only; this lets other users read the
    // picture.
    fchmod(fd, 0644);
    // The data is synced before the final name is claimed, so a crash should not leave that name
    // on contents that never reached the disk.
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    // Saved before close(), which may overwrite errno. A close error counts only if the write
    // itself succeeded, so the first cause is the one logged.
    int writeErr = errno;
    if (close(fd) != 0 && ok) ok = false, writeErr = errno;
    if (!ok) {
        Log::Error("Gallery: cannot write " + tmp.string() + ": " + Errno(writeErr));
        unlink(tmp.c_str());
        return out;
    }

    const std::string pat(pattern);
    const std::size_t hole = pat.find("{0}");
    if (hole == std::string::npos) {
        // A fixed name: taken means not saved, never replaced.
        Claim c = ClaimName(tmp, dir / pat, why);
        if (c == Claim::Done) out.saved = true, out.file = dir / pat;
        if (c == Claim::Taken) Log::Error("Gallery: " + (dir / pat).string() + " already exists");
        if (c == Claim::Failed) Log::Error("Gallery: cannot save " + (dir / pat).string() + ": " + why);
    } else {
        // "Dexilo{0}.png" has its hole at 6, giving the prefix "Dexilo" and, from position 9, the
        // suffix ".png".
        const std::string prefix = pat.substr(0, hole), suffix = pat.substr(hole + 3);
        std::set<long> taken = TakenNumbers(dir, prefix, suffix);
        long n = 1;
        // With 1, 2 and 4 taken, n stops at 3. If another process claims 3 first, ClaimName
        // returns Taken, 3 joins the set and the next try is 5. The scan only saves attempts;
        // ClaimName decides.
        for (;;) {
            while (taken.count(n)) ++n;
            fs::path target = dir / (prefix + std::to_string(n) + suffix);
            Claim c = ClaimName(tmp, target, why);
            if (c == Claim::Done) {
                out.saved = true;
                out.file = target;
                break;
            }
            if (c == Claim::Failed) {
                Log::Error("Gallery: cannot save " + target.string() + ": " + why);
                break;
            }
            taken.insert(n);  // someone took it since the scan
        }
    }
    // After the rename route the temporary name is already gone and this call fails harmlessly.
    unlink(tmp.c_str());  // the data now lives under its final name (or nowhere)
    if (out.saved) SyncDir(dir);
    return out;
}

std::shared_ptr<Texture> Gallery::LoadImageAtPath(const fs::path& path, const TextureLoadOptions& opt) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Log::Error("Gallery: not a file: " + path.string());
        return nullptr;
    }
    // The size is checked before decoding, so an oversized file is turned away without being read.
    // A file of exactly kMaxImageFileBytes still passes.
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxImageFileBytes) {
        Log::Error("Gallery: " + path.string() + " is too large to be a picture (" + std::to_string(size) +
                   " bytes)");
        return nullptr;
    }
    DecodeOptions d;
    d.maxSize = opt.maxSize;
    d.keepAlpha = true;
    Image img = LoadImageFile(path.string(), d);
    if (img.empty()) return nullptr;
    auto tex = Texture::Create(std::move(img), path.filename().string());
    // Trilinear filtering blends between mipmap levels, so it is chosen only when mipmaps are
    // asked for.
    tex->filter = opt.generateMipmaps ? TextureFilter::Trilinear : TextureFilter::Linear;
    return tex;
}

}  // namespace dx

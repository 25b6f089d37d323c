#pragma once
// The device gallery on desktop: albums are folders under the user's pictures directory.
//
//   root   Gallery::SetRoot(dir) when set (`--data-dir`, tests), else the XDG pictures directory
//          (XDG_PICTURES_DIR, then user-dirs.dirs), else ~/Pictures when it exists, else the home folder.
//   album  root/<album name>, created on first save.
//
// SaveImage encodes PNG (the pattern must end in ".png"), writes it under a temporary name, then
// claims "pattern with {0} = n" for the smallest n >= 1 whose file does not exist, with a hard link
// (or O_EXCL where the file system has no links), so a capture never overwrites a file, also when two
// captures race. The permission result is Granted when the album folder is writable and Denied (with
// the reason logged) when it is not; a failed write on a writable folder (disk full) is Granted with
// `saved` false and an error line. Main thread only; synchronous.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/render/Image.h"

namespace dx {

class Texture;

enum class Permission { Denied = 0, Granted = 1, ShouldAsk = 2 };
const char* PermissionName(Permission p);

struct GallerySave {
    Permission permission = Permission::Denied;
    bool saved = false;
    std::filesystem::path file;  // the file written, when saved
};

struct TextureLoadOptions {
    int maxSize = 0;  // > 0: neither side above it, aspect ratio kept
    bool generateMipmaps = true;
};

class Gallery {
  public:
    static std::filesystem::path Root();
    // An empty path goes back to the default.
    static void SetRoot(std::filesystem::path dir);
    static std::filesystem::path AlbumDir(std::string_view album);

    // Writes `img` as PNG into `album` under `pattern` ("Dexilo{0}.png").
    static GallerySave SaveImage(const Image& img, std::string_view album, std::string_view pattern);
    static GallerySave SaveBytes(std::span<const std::uint8_t> bytes, std::string_view album,
                                 std::string_view pattern);

    // Loads a picture file (PNG or JPEG, by content) as a texture; nullptr (logged) when the file is
    // missing, not an image, truncated, larger than kMaxImageFileBytes or declares more than 64 megapixels.
    static std::shared_ptr<Texture> LoadImageAtPath(const std::filesystem::path& path,
                                                    const TextureLoadOptions& opt = {});
    static constexpr std::uintmax_t kMaxImageFileBytes = 256ull << 20;
};

}  // namespace dx

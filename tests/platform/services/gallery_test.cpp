/*
 * Runs the gallery against real files in a temporary directory: saving under numbered names,
 * finding the pictures folder, and loading with a size limit. The fixture points the gallery's
 * static root into its own TempDir and clears it afterwards, so a test must not rely on a root
 * left by another. Saves go through SaveImage and are judged by the files on disk and the captured
 * log. Loads are fed files the tests write themselves, both good and broken.
 */
#include "platform/services/Gallery.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/services/TempDir.h"

namespace dx {
namespace {
namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

constexpr const char* kAlbum = "DexiloGallery";
constexpr const char* kPattern = "Dexilo{0}.png";

Image Picture(int w, int h, Color32 c = {200, 40, 40, 255}) {
    Image img(w, h, PixelFormat::RGB8);
    img.Fill(c);
    return img;
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class GalleryTest : public ::testing::Test {
  protected:
    // The folder is only named here, not created, so each test decides what SaveImage finds:
    // nothing, a plain file or a read-only album.
    void SetUp() override { Gallery::SetRoot(tmp.path / "Pictures"); }
    void TearDown() override { Gallery::SetRoot({}); }
    fs::path Album() const { return tmp.path / "Pictures" / kAlbum; }
    TempDir tmp;
};

// Saves 1, then 2, 3 and 4, deletes 3 and saves twice more. The gap at 3 is filled first and the
// next save goes on at 5, so the number comes from what is free on disk and not from a counter.
TEST_F(GalleryTest, NumbersTakeTheSmallestFreeNameAndNeverOverwrite) {
    LogCapture log;
    // The album does not exist yet: the first save creates it.
    GallerySave first = Gallery::SaveImage(Picture(4, 3), kAlbum, kPattern);
    ASSERT_EQ(first.permission, Permission::Granted);
    ASSERT_TRUE(first.saved);
    EXPECT_EQ(first.file, Album() / "Dexilo1.png");
    // The later pictures have other dimensions, so a changed size would give away an overwrite of
    // the first file.
    const auto firstSize = fs::file_size(first.file);

    // Names that only look alike do not hold numbers.
    WriteBytes(Album() / "Dexilo01.png", {1});
    // Same number but another extension, so Dexilo2.png still counts as free.
    WriteBytes(Album() / "Dexilo2.jpg", {1});
    for (int expect : {2, 3, 4}) {
        GallerySave s = Gallery::SaveImage(Picture(6, 2), kAlbum, kPattern);
        EXPECT_EQ(s.file, Album() / ("Dexilo" + std::to_string(expect) + ".png"));
    }
    EXPECT_EQ(fs::file_size(first.file), firstSize);  // never rewritten

    fs::remove(Album() / "Dexilo3.png");
    EXPECT_EQ(Gallery::SaveImage(Picture(2, 2), kAlbum, kPattern).file, Album() / "Dexilo3.png");
    EXPECT_EQ(Gallery::SaveImage(Picture(2, 2), kAlbum, kPattern).file, Album() / "Dexilo5.png");

    // The saved bytes are a PNG of the picture; no temporary file is left behind.
    Image back = LoadImageFile((Album() / "Dexilo2.png").string());
    // Dexilo2.png came from the loop above, which saves 6 x 2 pictures; the first one was 4 x 3.
    EXPECT_EQ(back.width(), 6);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.GetPixel(1, 1), Color32(200, 40, 40, 255));
    for (auto& e : fs::directory_iterator(Album())) EXPECT_NE(e.path().filename().string()[0], '.');
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Gallery"));
}

// Separate processes share no memory, so a lock or counter inside one process could not keep their
// numbers apart. The claim on a name has to hold in the file system itself.
TEST_F(GalleryTest, RacingSaversEachGetTheirOwnNumber) {
    constexpr int kProcs = 4, kEach = 6;
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcs; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetQuiet(true);
            int ok = 0;
            for (int i = 0; i < kEach; ++i)
                ok += Gallery::SaveImage(Picture(3, 3, Color32(std::uint8_t(p * 50), 0, 0, 255)), kAlbum,
                                         kPattern)
                          .saved;
            // Leaves the child at once. Returning into the test would run the fixture's teardown
            // in the child and delete the directory its siblings are still writing to.
            _exit(ok == kEach ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (pid_t k : kids) {
        int status = 0;
        // Waiting for every child before looking at the album means that no save is still under
        // way.
        waitpid(k, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 processes with 6 saves give 24 files. Numbers 1 to 24 must all load and 25 must not exist,
    // so no number was lost, shared or skipped.
    for (int n = 1; n <= kProcs * kEach; ++n) {
        fs::path f = Album() / ("Dexilo" + std::to_string(n) + ".png");
        EXPECT_EQ(LoadImageFile(f.string()).width(), 3) << f;
    }
    EXPECT_FALSE(fs::exists(Album() / ("Dexilo" + std::to_string(kProcs * kEach + 1) + ".png")));
}

TEST_F(GalleryTest, UnwritableAlbumIsDeniedWithTheReason) {
    LogCapture log;
    // A file where the pictures folder should be: nothing can be created below it.
    WriteBytes(tmp.path / "Pictures", {1, 2, 3});
    GallerySave s = Gallery::SaveImage(Picture(2, 2), kAlbum, kPattern);
    EXPECT_EQ(s.permission, Permission::Denied);
    EXPECT_FALSE(s.saved);
    EXPECT_TRUE(log.Contains("Gallery: cannot write to " + Album().string() + ": "));
    EXPECT_STREQ(PermissionName(s.permission), "Denied");
}

TEST_F(GalleryTest, ReadOnlyAlbumIsDenied) {
    // Root is not held back by the mode bits, so the save would succeed and the test would prove
    // nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    LogCapture log;
    fs::create_directories(Album());
    // Read and execute still allow listing and entering the album, but no file can be created in
    // it. TempDir adds the owner's rights again before it deletes the tree.
    fs::permissions(Album(), fs::perms::owner_read | fs::perms::owner_exec);
    GallerySave s = Gallery::SaveImage(Picture(2, 2), kAlbum, kPattern);
    EXPECT_EQ(s.permission, Permission::Denied);
    EXPECT_TRUE(log.Contains("Permission denied"));
    // A refused save must leave nothing behind, not even a temporary file.
    EXPECT_TRUE(fs::is_empty(Album()));
}

TEST_F(GalleryTest, RefusesNamesThatLeaveTheAlbumAndNonPngPatterns) {
    LogCapture log;
    // From the Pictures folder, "../x" would land in tmp.path / "x", which is checked below.
    EXPECT_FALSE(Gallery::SaveImage(Picture(2, 2), "../x", kPattern).saved);
    EXPECT_FALSE(Gallery::SaveImage(Picture(2, 2), kAlbum, "../Dexilo{0}.png").saved);
    EXPECT_FALSE(Gallery::SaveImage(Picture(2, 2), kAlbum, "Dexilo{0}.bmp").saved);
    EXPECT_FALSE(Gallery::SaveImage(Image(), kAlbum, kPattern).saved);
    EXPECT_FALSE(fs::exists(tmp.path / "x"));
    // The album was never created, so the arguments are refused before any folder is made.
    EXPECT_FALSE(fs::exists(Album()));
}

// Each step adds a stronger source while the weaker ones stay in place, so every new answer also
// proves the precedence: home, its Pictures folder, user-dirs.dirs, the environment variable,
// SetRoot.
TEST(GalleryRoot, FollowsXdgThenPicturesThenHome) {
    TempDir home;
    Gallery::SetRoot({});
    ScopedEnv h("HOME", home.path.c_str());
    // With this unset, the settings file is looked for in .config below the HOME set above.
    ScopedEnv cfg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv pic("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(Gallery::Root(), home.path);  // no Pictures folder, no XDG setting

    fs::create_directories(home.path / "Pictures");
    EXPECT_EQ(Gallery::Root(), home.path / "Pictures");

    fs::create_directories(home.path / ".config");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Root() reads it.
    std::ofstream(home.path / ".config" / "user-dirs.dirs")
        << "# written by "
           "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Bilder is never created: the setting counts even when its folder does not exist. The comment
    // and the desktop line before it have to be skipped and $HOME expanded.
    EXPECT_EQ(Gallery::Root(), home.path / "Bilder");
    EXPECT_EQ(Gallery::AlbumDir(kAlbum), home.path / "Bilder" / kAlbum);

    ScopedEnv env("XDG_PICTURES_DIR", "/srv/foto");
    EXPECT_EQ(Gallery::Root(), fs::path("/srv/foto"));

    Gallery::SetRoot(home.path / "data");
    EXPECT_EQ(Gallery::AlbumDir(kAlbum), home.path / "data" / kAlbum);
    Gallery::SetRoot({});
}

TEST(GalleryLoad, KeepsTheAspectWithinTheMaximumAndRefusesBadFiles) {
    TempDir tmp;
    LogCapture log;
    const fs::path wide = tmp.path / "wide.png", tall = tmp.path / "tall.png";
    ASSERT_TRUE(WritePng(Picture(1920, 1080), wide.string()));
    ASSERT_TRUE(WritePng(Picture(1080, 1920), tall.string()));
    auto w = Gallery::LoadImageAtPath(wide, {1024});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width(), 1024);
    // The longer side becomes 1024 and the other follows: 1080 * 1024 / 1920 = 576. The tall
    // picture gives the same numbers swapped.
    EXPECT_EQ(w->height(), 576);
    EXPECT_EQ(w->filter, TextureFilter::Trilinear);
    auto t = Gallery::LoadImageAtPath(tall, {1024});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 576);
    EXPECT_EQ(t->height(), 1024);

    std::vector<std::uint8_t> png = EncodePng(Picture(64, 64));
    struct Bad {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Half of a real PNG still begins with a valid signature, so looking at the first bytes is not
    // enough to reject it.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    // A well-formed PNG whose header declares 10000 x 10000 pixels (100 megapixels).
    std::vector<std::uint8_t> huge = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x27, 0x10,
                                      0x08, 0x02, 0x00, 0x00, 0x00, 0x35, 0x2c, 0xf5, 0x70, 0x00, 0x00, 0x00,
                                      0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0xa0, 0x0c, 0x00,
                                      0x00, 0x00, 0x40, 0x00, 0x01, 0xb7, 0x34, 0x7c, 0xef, 0x00, 0x00, 0x00,
                                      0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    for (const Bad& b : std::vector<Bad>{{"notes.png", {'h', 'e', 'l', 'l', 'o'}},
                                         {"truncated.png", truncated},
                                         {"huge.png", huge},
                                         {"empty.png", {}}}) {
        WriteBytes(tmp.path / b.name, b.bytes);
        EXPECT_EQ(Gallery::LoadImageAtPath(tmp.path / b.name, {1024}), nullptr) << b.name;
    }
    EXPECT_TRUE(log.Contains("more than 64 megapixels"));
    EXPECT_EQ(Gallery::LoadImageAtPath(tmp.path / "missing.png"), nullptr);
    EXPECT_EQ(Gallery::LoadImageAtPath(tmp.path), nullptr);  // a folder

    // A file far larger than any picture is refused without being read.
    const fs::path big = tmp.path / "big.jpg";
    WriteBytes(big, {0xff, 0xd8, 0xff});
    // Grows the file to one byte past the limit without writing the content from here. The three
    // bytes before make it start like a JPEG.
    fs::resize_file(big, Gallery::kMaxImageFileBytes + 1);
    EXPECT_EQ(Gallery::LoadImageAtPath(big, {1024}), nullptr);
    EXPECT_TRUE(log.Contains("too large"));
}

}  // namespace
}  // namespace dx

/*
 * Checks the preference store against real files: values surviving a save and reopen, defaults for
 * missing or mistyped keys, unreadable files set aside, and saves cut short by SIGKILL. Each
 * PrefsTest case works in its own temporary directory, and persistence is checked by opening a
 * second store on the same path, so the answer comes from the file and not from memory. The
 * current store, the data directory override and the environment are shared by the whole process,
 * so the last two cases put back what they change.
 */
#include "platform/core/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/DataDir.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace dx {
namespace {
namespace fs = std::filesystem;

// A fresh directory per case, removed afterwards.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "dexilo-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so tmpl holds the real directory name only
        // after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "prefs.json";
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A file that cannot be opened reads as an empty string, which the kill test's whole() rejects
    // too.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const fs::path& p, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a store opens it.
        std::ofstream(p, std::ios::binary) << text;
    }
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> out;
        // rfind with position 0 can match only at the start of the name. Directory order is
        // unspecified, so callers check the count before using an element.
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }

    fs::path dir_, file_;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReopen) {
    {
        Prefs p(file_);
        EXPECT_FALSE(p.HasKey("PosaUtente_3"));
        EXPECT_EQ(p.GetString("PosaUtente_3", "none"), "none");
        EXPECT_EQ(p.GetInt("BatterySave", 7), 7);
        p.SetString("PosaUtente_3", R"({"nomePosa":"PosaUtente_3","zoom":0.1})");
        p.SetInt("BatterySave", 1);
        // The lowest int is an edge case for parsing: its magnitude, 2147483648, does not fit in a
        // signed 32-bit value.
        p.SetInt("min", INT32_MIN);
        p.SetString("gone", "x");
        p.DeleteKey("gone");
        ASSERT_TRUE(p.Save());
        EXPECT_FALSE(p.dirty());
    }
    Prefs p(file_);
    EXPECT_EQ(p.GetString("PosaUtente_3"), R"({"nomePosa":"PosaUtente_3","zoom":0.1})");
    EXPECT_EQ(p.GetInt("BatterySave"), 1);
    EXPECT_EQ(p.GetInt("min"), INT32_MIN);
    EXPECT_FALSE(p.HasKey("gone"));
    // Keys come back in byte order, not insertion order: capitals sort before lowercase, so "min"
    // is last.
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"BatterySave", "PosaUtente_3", "min"}));
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::others_read, fs::perms::none);
}

// The temporary store is destroyed at the end of its statement without a Save call, so its
// destructor has to write the change.
TEST_F(PrefsTest, UnsavedChangesAreSavedWhenTheStoreCloses) {
    { Prefs(file_).SetString("CurrentVersion", "1.0.0"); }
    EXPECT_EQ(Prefs(file_).GetString("CurrentVersion"), "1.0.0");
}

TEST_F(PrefsTest, BooleansAreTrueOnlyForOne) {
    Prefs p(file_);
    // A bool is read as "equals 1", not "is nonzero", so 2 and -1 both give false.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, expected] : cases) {
        p.SetInt("orientationVertical", stored);
        EXPECT_EQ(p.GetBool("orientationVertical"), expected) << stored;
    }
    EXPECT_FALSE(p.GetBool("missing"));
    EXPECT_TRUE(p.GetBool("missing", true));
    p.SetBool("b", true);
    EXPECT_EQ(p.GetInt("b"), 1);
}

TEST_F(PrefsTest, WrongTypeGivesTheDefaultAndAWarning) {
    Prefs p(file_);
    p.SetInt("n", 5);
    p.SetString("s", "5");
    // Capture starts after the setters, so the count of 2 is one warning for each mismatched read.
    // The string "5" is not converted to a number.
    LogCapture log;
    EXPECT_EQ(p.GetString("n", "d"), "d");
    EXPECT_EQ(p.GetInt("s", -1), -1);
    EXPECT_EQ(log.Count("PREFS:"), 2);
}

TEST_F(PrefsTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Each text must fail as a whole, with no key kept from it. 4294967296 is 2^32, which would
    // turn into a plausible 0 if it were cut to 32 bits.
    const char* cases[] = {
        "{\"a\":1",            // torn
        "",                    // empty
        "[1,2]",               // not an object
        "{\"a\":1.5}",         // not an integer
        "{\"a\":true}",        // not a string or an integer
        "{\"a\":4294967296}",  // outside 32 bits
        "\xff\xfe garbage",    // not text at all
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        Write(file_, text);
        // The store loads in its constructor, so the capture has to exist first.
        LogCapture log;
        Prefs p(file_);
        EXPECT_TRUE(p.Keys().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "PREFS: " + file_.string()));
        EXPECT_TRUE(log.Contains("starting with empty preferences"));
        auto aside = FilesStartingWith("prefs.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), text);  // byte for byte
        EXPECT_FALSE(fs::exists(file_));

        p.SetInt("BatterySave", 0);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(Read(aside[0]), text);  // saving did not touch the kept copy
        // Removing the kept copy lets the next case expect exactly one again.
        fs::remove(aside[0]);
    }
}

TEST_F(PrefsTest, TwoCorruptFilesInOneSecondBothKept) {
    Write(file_, "x");
    { Prefs p(file_); }
    Write(file_, "y");
    { Prefs p(file_); }
    EXPECT_EQ(FilesStartingWith("prefs.json.corrupt-").size(), 2u);
}

TEST_F(PrefsTest, DirectoryAtTheFilePathIsMovedAsideToo) {
    // A file cannot be renamed over a directory, so a later save could not replace this one if it
    // stayed in place.
    fs::create_directory(file_);
    LogCapture log;
    Prefs p(file_);
    EXPECT_TRUE(log.Contains("is a directory"));
    p.SetInt("k", 1);
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Prefs(file_).GetInt("k"), 1);
}

TEST_F(PrefsTest, SaveCreatesMissingDirectories) {
    fs::path nested = dir_ / "a" / "b" / "prefs.json";
    Prefs p(nested);
    p.SetInt("k", 3);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Prefs(nested).GetInt("k"), 3);
}

// A child saves in a loop; the parent reads the file while it does, then kills it at a random moment.
// Every read, and the file left behind, must be one whole save: a reader sees what a crash would leave.
TEST_F(PrefsTest, KillDuringSaveNeverLeavesATornFile) {
    {
        Prefs p(file_);
        p.SetInt("n", -1);
        p.SetString("a", "start");
        p.SetString("b", "start");
        ASSERT_TRUE(p.Save());
    }
    // Cheap enough for each polled read; the full parse runs once per round. Payloads are only
    // lowercase letters, so a file cut inside one cannot end in "}\n".
    auto whole = [](const std::string& text) {
        return text.size() > 2 && text.front() == '{' && text.compare(text.size() - 2, 2, "}\n") == 0;
    };
    std::mt19937 rng(1234);
    int reads = 0;
    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            Log::SetQuiet(true);
            Prefs p(file_);
            // The child leaves this loop only by being killed, so it never runs the parent's
            // assertions or the fixture's cleanup.
            for (int i = 0;; ++i) {
                // Lengths cycle from 100000 to 106000 and the letter changes with each save, so i
                // = 8 gives 101000 times 'i'. Both keys get the same payload, so a mix of two
                // saves would show up as a differing from b.
                std::string payload(100000 + (i % 7) * 1000, char('a' + i % 26));
                p.SetInt("n", i);
                p.SetString("a", payload);
                p.SetString("b", payload);
                p.Save();
                if (i == 0) (void)!write(ready[1], "s", 1);
            }
        }
        // With the parent's write end closed, the read below returns 0 instead of blocking if the
        // child dies before its first save.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);  // the child is in its save loop now
        close(ready[0]);
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 30000);
        bool torn = false;
        while (!torn && std::chrono::steady_clock::now() < until) {
            torn = !whole(Read(file_));
            ++reads;
        }
        // The child is killed and reaped before torn is asserted, so a failing round leaves no
        // process behind, and nothing is still writing when the file is read again.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_FALSE(torn) << "round " << round;

        const std::string text = Read(file_);
        ASSERT_TRUE(whole(text)) << "round " << round;
        auto parsed = json::Parse(text);
        ASSERT_TRUE(parsed) << "round " << round;
        ASSERT_TRUE(parsed->contains("n") && parsed->contains("a") && parsed->contains("b"));
        EXPECT_EQ((*parsed)["a"], (*parsed)["b"]) << "round " << round;
    }
    EXPECT_GT(reads, 20);
    // The killed children's temporary files are cleared by the next store that opens the file.
    LogCapture log;
    Prefs p(file_);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "PREFS:"));
    EXPECT_TRUE(FilesStartingWith("prefs.json.tmp-").empty());
    EXPECT_TRUE(FilesStartingWith("prefs.json.corrupt-").empty());
}

TEST_F(PrefsTest, CurrentIsTheStoreSetOrTheDefaultUnderTheDataDir) {
    // Puts the default store inside this case's directory rather than the user's own; the empty
    // path at the end drops the override.
    SetDataDir(dir_);
    {
        Prefs mine(dir_ / "other.json");
        Prefs::SetCurrent(&mine);
        EXPECT_EQ(&Prefs::Current(), &mine);
    }  // a store that goes away stops being current
    EXPECT_EQ(Prefs::Current().file(), dir_ / "prefs.json");
    SetDataDir({});
}

TEST(DataDir, FollowsXdgThenHomeAndCanBeOverridden) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // setenv may invalidate the pointer from getenv, so the value is copied now; later oldXdg only
    // tells whether the variable was set.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DataDir(), fs::path("/tmp/xdg/dexilo"));
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // invalid, ignored
    EXPECT_EQ(DataDir().filename(), "dexilo");
    EXPECT_EQ(DataDir().parent_path().filename(), "share");
    SetDataDir("/srv/dx");
    EXPECT_EQ(DataDir(), fs::path("/srv/dx"));
    SetDataDir({});
    EXPECT_EQ(DataDir().parent_path().filename(), "share");
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace dx

#pragma once
// A fresh directory per test case, removed afterwards (permissions restored first).
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace dx::test {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "dexilo-svc-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(path, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Sets an environment variable for the scope of a test and puts the old value back.
struct ScopedEnv {
    std::string name, old;
    bool had;
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        const char* o = getenv(name.c_str());
        had = o != nullptr;
        if (o) old = o;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

}  // namespace dx::test

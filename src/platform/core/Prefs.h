#pragma once
// The preferences store: string and integer values by key, kept in one JSON file.
//
// Values live in memory; Save() writes the whole store atomically (temporary file in the same
// directory, fsync, rename, fsync of the directory), so a crash or a kill at any moment leaves the
// old file or the new one, never a torn one. Unsaved changes are also saved when the store is
// destroyed, as a store does when the app quits.
//
// A file that exists but cannot be read, is not JSON, or holds anything but string and integer
// values, is moved aside to "<name>.corrupt-YYYYMMDD-HHMMSS", reported with Log::Error, and the store
// starts empty. If it cannot be moved aside, Save() refuses to overwrite it.
//
// Booleans are the integers 1 and 0; GetBool is true only for 1.
// The static Current() is the store the app's behaviours use: the one given to SetCurrent, or else a
// store on DataDir()/prefs.json opened on first use. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace dx {

class Prefs {
  public:
    static constexpr const char* kFileName = "prefs.json";

    explicit Prefs(std::filesystem::path file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    static Prefs& Current();
    // The store Current() returns; nullptr goes back to the default store. Not owned.
    static void SetCurrent(Prefs* prefs);

    void SetString(const std::string& key, std::string value);
    // `def` when the key is missing; a key holding an integer also gives `def`, with a warning.
    std::string GetString(const std::string& key, std::string_view def = "") const;
    void SetInt(const std::string& key, int32_t value);
    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
    bool GetBool(const std::string& key, bool def = false) const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the store out; false (and a log line) when the file could not be written.
    bool Save();
    bool dirty() const { return dirty_; }

    // Keys in sorted order, and every entry as the JSON object the file holds (for state dumps).
    std::vector<std::string> Keys() const;
    nlohmann::ordered_json ToJson() const;
    const std::filesystem::path& file() const { return file_; }

  private:
    using Entry = std::variant<std::string, int32_t>;
    void Load();
    void MoveAside(const std::string& why);

    std::filesystem::path file_;
    std::map<std::string, Entry> entries_;
    bool dirty_ = false;
    bool mayWrite_ = true;  // false while an unreadable file could not be moved out of the way
};

}  // namespace dx

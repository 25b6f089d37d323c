#pragma once
// Development log: lines for developers, never shown to the user.
// Thread-compatible only (the app is single-threaded). Sinks receive every line that is not silenced.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dx {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Log, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Silences stderr output (sinks and the capture still receive lines).
    static void SetQuiet(bool quiet);
    static bool Quiet();

    // Extra receivers (the scripted session records the run's lines). Returns an id for RemoveSink.
    static int AddSink(std::function<void(const LogLine&)> sink);
    static void RemoveSink(int id);
};

// Records every line written while it lives; tests assert on what a case logged.
class LogCapture {
  public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // any line containing text
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    int id_;
    bool wasQuiet_;
};

}  // namespace dx

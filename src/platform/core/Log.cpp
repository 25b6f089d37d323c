/*
 * Writes each line to stderr unless quiet, then passes it to the registered sinks in the order
 * they were added. All calls share one function-local static, built on first use, so logging also
 * works during static initialisation. LogCapture is a sink tied to a scope: it registers on
 * construction, then unregisters and restores the quiet flag on destruction.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace dx {

namespace {
struct LogState {
    bool quiet = false;
    int nextId = 1;
    std::vector<std::pair<int, std::function<void(const LogLine&)>>> sinks;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (!s.quiet) {
        const char* tag =
            level == LogLevel::Log ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
        // A string_view need not be null-terminated, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
    }
    if (s.sinks.empty()) return;
    LogLine line{level, std::string(text)};
    // Copy: a sink may remove itself while being called.
    auto sinks = s.sinks;
    // Because this runs over the copy, a sink removed by an earlier one still gets the current
    // line, and one added now starts with the next.
    for (auto& [id, fn] : sinks) fn(line);
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}
bool Log::Quiet() {
    return State().quiet;
}

int Log::AddSink(std::function<void(const LogLine&)> sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

LogCapture::LogCapture(bool quiet) : wasQuiet_(Log::Quiet()) {
    if (quiet) Log::SetQuiet(true);
    // The sink holds this, so the object must stay in place and the destructor must remove the
    // sink.
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
    // Nested captures have to end in reverse order, since each restores the flag it found.
    Log::SetQuiet(wasQuiet_);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts matching lines, not occurrences within a line.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace dx

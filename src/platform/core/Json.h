#pragma once
// JSON text for records and settings, on nlohmann::ordered_json (keys keep their insertion order).
//
// Dump writes compact text (no whitespace). A floating-point number that is exactly a 32-bit float is
// written in the shortest text that reads back to that same float (0.1f -> 0.1); any other double in
// the shortest text that reads back to that double. Whole floating values keep a ".0" (2.0f -> 2.0)
// so that a float stays a float when the text is read again; integers are written as integers.
// Non-finite numbers have no JSON form: they are written as null, with a warning in the log.
//
// Parse never throws: malformed text, or nesting deeper than kMaxDepth, gives a log line, the reason
// in *error when given, and nullopt.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dx::json {

using ordered_json = nlohmann::ordered_json;

inline constexpr int kMaxDepth = 256;

std::string Dump(const ordered_json& value);
std::optional<ordered_json> Parse(std::string_view text, std::string* error = nullptr);

// The number text Dump writes for a float (no JSON quoting involved).
std::string FormatFloat(float value);

}  // namespace dx::json

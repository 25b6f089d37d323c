/*
 * Converts JSON values to compact text and back. Dump recurses through Write, which formats
 * floating-point numbers itself and leaves string escaping and the remaining scalars to nlohmann's
 * dump. Parse measures bracket nesting before the parser runs, and turns both a refusal and an
 * exception into a logged reason and nullopt.
 */
#include "platform/core/Json.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"

namespace dx::json {
namespace {

// A shortest form without a point or exponent would read back as an integer.
void KeepFloating(std::string& text) {
    // "2" becomes "2.0", while "1e+20" already reads back as floating and stays as it is.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
}

template <class F>
std::string Shortest(F value) {
    char buf[64];
    // to_chars gives the shortest text that reads back to the same F, whatever the locale, and
    // writes no terminator, so res.ptr marks the end. The type matters: 0.1f gives 0.1, but the
    // same value widened to double needs 0.10000000149011612.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, res.ptr);
    KeepFloating(text);
    return text;
}

void AppendString(std::string& out, const std::string& s) {
    // nlohmann's escaping; invalid UTF-8 is replaced rather than thrown.
    out += ordered_json(s).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void Write(std::string& out, const ordered_json& v) {
    switch (v.type()) {
        case ordered_json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                AppendString(out, it.key());
                out += ':';
                Write(out, it.value());
            }
            out += '}';
            break;
        }
        case ordered_json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                Write(out, e);
            }
            out += ']';
            break;
        }
        case ordered_json::value_t::number_float: {
            // JSON values hold floats as doubles, so a round trip through float tells which
            // precision is enough. Non-finite values go first because to_chars would write inf or
            // nan, which JSON does not allow.
            const double d = v.get<double>();
            if (!std::isfinite(d)) {
                Log::Warning("JSON: a non-finite number has no JSON form; written as null");
                out += "null";
            } else if (double(float(d)) == d) {
                out += Shortest(float(d));
            } else {
                out += Shortest(d);
            }
            break;
        }
        case ordered_json::value_t::string:
            AppendString(out, v.get_ref<const std::string&>());
            break;
        default:  // null, boolean, integers, binary, discarded
            out += v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
            break;
    }
}

// Deepest bracket nesting outside strings; the parser and the value's destructor both recurse, so
// hostile input is refused before it reaches them.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside strings do not count, and the character after a backslash is skipped so
        // that an escaped quote does not end the string. For example, [{"a":"]["}] has depth 2.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Stray closers can take depth below zero; such text is malformed and is left for the
            // parser to reject.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::string FormatFloat(float value) {
    // Gives the same null as Write, but without the warning.
    if (!std::isfinite(value)) return "null";
    return Shortest(value);
}

std::string Dump(const ordered_json& value) {
    std::string out;
    Write(out, value);
    return out;
}

std::optional<ordered_json> Parse(std::string_view text, std::string* error) {
    std::string reason;
    // Exactly kMaxDepth levels are still accepted.
    if (NestingDepth(text) > kMaxDepth) {
        reason = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    } else {
        try {
            return ordered_json::parse(text.begin(), text.end());
        } catch (const std::exception& e) {  // parse_error, and bad_alloc on absurd input
            reason = e.what();
        }
    }
    Log::Error("JSON: cannot read the text: " + reason);
    // Written only on failure; after a success the caller's string keeps its old content.
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace dx::json

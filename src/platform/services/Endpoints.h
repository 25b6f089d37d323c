#pragma once
// Web addresses the app reaches: the suggestion endpoint (form POST) and the store page (opened in the
// browser). Each is a setting: a command-line flag wins, then an environment variable, then the
// content's default, then the built-in one.
//
//   Suggestion  --suggestion-url URL   DEXILO_SUGGESTION_URL
//   StorePage   --store-url URL        DEXILO_STORE_URL
//
// Only http and https addresses are used; anything else is ignored with a warning and the next
// source applies.
#include <string>
#include <string_view>
#include <vector>

namespace dx {

enum class Endpoint { Suggestion, StorePage };

struct Endpoints {
    static std::string Get(Endpoint e);
    // Content defaults (scene setup); empty restores the built-in one.
    static void SetDefault(Endpoint e, std::string url);
    // What a flag gave; empty clears it.
    static void SetOverride(Endpoint e, std::string url);
    static const char* FlagName(Endpoint e);
    static const char* EnvName(Endpoint e);
    static const char* BuiltIn(Endpoint e);
    // Takes "--suggestion-url URL", "--store-url=URL"... out of `args` and applies them.
    // Returns false (logged) when a flag lacks its value.
    static bool ConsumeFlags(std::vector<std::string>& args);
    static bool IsWebUrl(std::string_view url);
};

}  // namespace dx

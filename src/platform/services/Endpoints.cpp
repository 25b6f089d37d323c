/*
 * Resolves an endpoint to an address at the moment of the call, trying the sources in order of
 * precedence. The setters and ConsumeFlags store strings unchecked in static slots. Get does the
 * checking, so a bad address stays stored and logs a warning on each lookup that reaches it. Flags
 * have to be consumed before the first Get that should see them.
 */
#include "platform/services/Endpoints.h"

#include <cstdlib>

#include "platform/core/Log.h"

namespace dx {
namespace {

struct Slot {
    std::string def, flag;
};
Slot& S(Endpoint e) {
    static Slot slots[2];
    return slots[e == Endpoint::Suggestion ? 0 : 1];
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Usable(const std::string& url, const char* from) {
    // An empty string means the source is unset, so it is passed over without a warning.
    if (url.empty()) return false;
    if (Endpoints::IsWebUrl(url)) return true;
    Log::Warning(std::string("Endpoints: ignoring ") + from + ", not an http(s) address: " + url);
    return false;
}

}  // namespace

bool Endpoints::IsWebUrl(std::string_view url) {
    std::string l = Lower(url.substr(0, 8));
    bool scheme = l.rfind("https://", 0) == 0 || l.rfind("http://", 0) == 0;
    std::size_t start = url.find("://");
    bool host = scheme && start != std::string_view::npos && url.size() > start + 3 && url[start + 3] != '/';
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;  // no spaces or controls
    return host;
}

const char* Endpoints::FlagName(Endpoint e) {
    return e == Endpoint::Suggestion ? "--suggestion-url" : "--store-url";
}
const char* Endpoints::EnvName(Endpoint e) {
    return e == Endpoint::Suggestion ? "DEXILO_SUGGESTION_URL" : "DEXILO_STORE_URL";
}
const char* Endpoints::BuiltIn(Endpoint e) {
    return e == Endpoint::Suggestion ? "https://dexilo.app/api/suggestion"
                                     : "https://play.google.com/store/apps/details?id=com.dexilo.app";
}

void Endpoints::SetDefault(Endpoint e, std::string url) {
    S(e).def = std::move(url);
}
void Endpoints::SetOverride(Endpoint e, std::string url) {
    S(e).flag = std::move(url);
}

std::string Endpoints::Get(Endpoint e) {
    if (Usable(S(e).flag, FlagName(e))) return S(e).flag;
    if (const char* env = std::getenv(EnvName(e)); env && Usable(env, EnvName(e))) return env;
    if (Usable(S(e).def, "the content's address")) return S(e).def;
    return BuiltIn(e);
}

bool Endpoints::ConsumeFlags(std::vector<std::string>& args) {
    bool ok = true;
    // The index moves on only past arguments that are kept; erasing a flag already brings the next
    // argument to position i.
    for (std::size_t i = 0; i < args.size();) {
        bool matched = false;
        for (Endpoint e : {Endpoint::Suggestion, Endpoint::StorePage}) {
            const std::string flag = FlagName(e);
            if (args[i] == flag) {
                matched = true;
                if (i + 1 >= args.size()) {
                    Log::Error("Endpoints: " + flag + " needs an address");
                    ok = false;
                    args.erase(args.begin() + long(i));
                } else {
                    SetOverride(e, args[i + 1]);
                    args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
                }
            } else if (args[i].rfind(flag + "=", 0) == 0) {
                matched = true;
                SetOverride(e, args[i].substr(flag.size() + 1));
                args.erase(args.begin() + long(i));
            }
            // After an erase, args[i] is a different argument or past the end, so it must not be
            // tested against the other flag in this pass.
            if (matched) break;
        }
        if (!matched) ++i;
    }
    return ok;
}

}  // namespace dx

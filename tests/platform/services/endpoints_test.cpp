/*
 * Checks how one endpoint's address is chosen among competing sources and which strings pass as
 * web addresses. The first test adds a stronger source at a time, then spoils the strongest and
 * expects the next one down to answer. Overrides and defaults are set through static calls and
 * outlive a test, so it clears them at the end.
 */
#include "platform/services/Endpoints.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/TempDir.h"

namespace dx {
namespace {
using test::ScopedEnv;

TEST(Endpoints, FlagBeatsEnvironmentBeatsContentBeatsBuiltIn) {
    LogCapture log;
    ScopedEnv env("DEXILO_SUGGESTION_URL", nullptr);
    EXPECT_EQ(Endpoints::Get(Endpoint::Suggestion), Endpoints::BuiltIn(Endpoint::Suggestion));
    Endpoints::SetDefault(Endpoint::Suggestion, "https://content.example/s");
    EXPECT_EQ(Endpoints::Get(Endpoint::Suggestion), "https://content.example/s");
    // Saves the unset state left by `env`. Destruction runs in reverse, so the variable is unset
    // first and then gets its outer value back.
    ScopedEnv set("DEXILO_SUGGESTION_URL", "http://127.0.0.1:8080/s");
    EXPECT_EQ(Endpoints::Get(Endpoint::Suggestion), "http://127.0.0.1:8080/s");

    std::vector<std::string> args = {"dexilo",           "--store-url=https://store.example/app",
                                     "--suggestion-url", "https://flag.example/s",
                                     "--size",           "800x600"};
    EXPECT_TRUE(Endpoints::ConsumeFlags(args));
    // Both spellings are consumed: `--name=value` takes one entry, `--name value` takes two, so
    // six entries shrink to three.
    EXPECT_EQ(args, (std::vector<std::string>{"dexilo", "--size", "800x600"}));
    EXPECT_EQ(Endpoints::Get(Endpoint::Suggestion), "https://flag.example/s");
    EXPECT_EQ(Endpoints::Get(Endpoint::StorePage), "https://store.example/app");

    // Addresses that are not web addresses are passed over, with a warning.
    Endpoints::SetOverride(Endpoint::Suggestion, "file:///etc/passwd");
    EXPECT_EQ(Endpoints::Get(Endpoint::Suggestion), "http://127.0.0.1:8080/s");
    EXPECT_TRUE(log.Contains("not an http(s) address: file:///etc/passwd"));

    args = {"--suggestion-url"};
    // A flag without its value fails but is still removed.
    EXPECT_FALSE(Endpoints::ConsumeFlags(args));
    EXPECT_TRUE(args.empty());

    Endpoints::SetOverride(Endpoint::Suggestion, "");
    Endpoints::SetOverride(Endpoint::StorePage, "");
    Endpoints::SetDefault(Endpoint::Suggestion, "");
}

TEST(Endpoints, WebUrlShape) {
    for (const char* ok : {"https://a.b/c", "HTTP://a:80/", "http://[::1]:9/x"})
        EXPECT_TRUE(Endpoints::IsWebUrl(ok)) << ok;
    for (const char* bad : {"", "https://", "https:///path", "ftp://a/b", "javascript:alert(1)",
                            "https://a b/", "https://a/\n"})
        EXPECT_FALSE(Endpoints::IsWebUrl(bad)) << bad;
}

}  // namespace
}  // namespace dx

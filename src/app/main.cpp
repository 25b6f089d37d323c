// dexilo: the app in a window, scripted sessions and offscreen renders.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Host.h"
#include "app/RenderMode.h"
#include "app/ScriptRunner.h"
#include "platform/app/Application.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/services/Endpoints.h"

namespace {

// Printed to stderr by Usage, to stdout for --help, and handed to the render mode for its own use.
const char* kUsage =
    "Usage:\n"
    "  dexilo [--size WxH] [--data-dir DIR]              the app in a window\n"
    "  dexilo play SCRIPT.json [--window] [--data-dir DIR] a scripted session (offscreen unless --window)\n"
    "  dexilo render [--pose NAME | --preset K | --slot N | --pose-file FILE] --out FILE.png [options]\n"
    "      --size WxH (default 1920x1080) --model N --skin N --sky N --grid N --mirror --ortho\n"
    "      --filter fisheye|manga3|manga4|paper1|paper3|comics|blueprint|edge (repeatable)\n"
    "      --transparent --data-dir DIR\n"
    "  any mode: --suggestion-url URL --store-url URL (or DEXILO_SUGGESTION_URL, DEXILO_STORE_URL)\n"
    "  dexilo --version | --help\n";

// Exit code 2 marks a bad command line, while the window and play modes return 1 when the host,
// the script file or a step fails. An empty reason prints the usage text alone.
int Usage(const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "dexilo: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// Accepts 16 to 8192 on each side, so "1280x720" gives 1280 and 720 while "8x720" is refused. The
// outputs are written only on success, leaving the caller's defaults intact after a failure.
bool ParseSize(const std::string& s, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0;
    std::istringstream in(s);
    if (!(in >> a >> x >> b) || (x != 'x' && x != 'X') || a < 16 || b < 16 || a > 8192 || b > 8192)
        return false;
    w = a;
    h = b;
    return true;
}

int RunWindow(const std::vector<std::string>& args) {
    dexilo::app::HostOptions opt;
    opt.window = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A flag given last without its value fails this test and ends up as an unknown argument.
        if (args[i] == "--size" && i + 1 < args.size()) {
            if (!ParseSize(args[++i], opt.width, opt.height)) return Usage("bad --size " + args[i]);
        } else if (args[i] == "--data-dir" && i + 1 < args.size()) {
            opt.dataDir = args[++i];
        } else {
            return Usage("unknown argument " + args[i]);
        }
    }
    std::string err;
    auto host = dexilo::app::CreateHost(opt, &err);
    if (!host) {
        std::fprintf(stderr, "dexilo: %s\n", err.c_str());
        return 1;
    }
    // The loop's result becomes the exit code of the process.
    return host->RunLoop();
}

int RunPlay(const std::vector<std::string>& args) {
    std::string script;
    dexilo::app::HostOptions opt;
    // Stays set with --window too, so showing the session does not change its timing.
    opt.manualClock = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--window") {
            opt.window = true;
        } else if (args[i] == "--data-dir" && i + 1 < args.size()) {
            opt.dataDir = args[++i];
        } else if (script.empty() && args[i].rfind("--", 0) != 0) {
            // Only the first argument without a leading "--" is taken as the script; a second one
            // is rejected below.
            script = args[i];
        } else {
            return Usage("unknown argument " + args[i]);
        }
    }
    if (script.empty()) return Usage("play needs a script");
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream f(script, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "dexilo: cannot read %s\n", script.c_str());
        return 1;
    }
    std::stringstream text;
    text << f.rdbuf();
    std::string perr;
    auto json = dx::json::Parse(text.str(), &perr);
    if (!json) {
        std::fprintf(stderr, "dexilo: %s is not valid JSON: %s\n", script.c_str(), perr.c_str());
        return 1;
    }
    dexilo::app::ScriptSettings settings;
    std::string err;
    // The header is read before the host exists, because size and frame time are creation options.
    if (!dexilo::app::ReadScriptSettings(*json, settings, &err)) {
        std::fprintf(stderr, "dexilo: %s: %s\n", script.c_str(), err.c_str());
        return 1;
    }
    opt.width = settings.width;
    opt.height = settings.height;
    opt.dt = settings.dt;
    // The sides are swapped only when they contradict the orientation: 1280x720 with "portrait"
    // becomes 720x1280, while 720x1280 or a square stays as it is.
    if (settings.orientation == "portrait" && opt.width > opt.height) std::swap(opt.width, opt.height);
    if (settings.orientation == "landscape" && opt.width < opt.height) std::swap(opt.width, opt.height);
    auto host = dexilo::app::CreateHost(opt, &err);
    if (!host) {
        std::fprintf(stderr, "dexilo: %s\n", err.c_str());
        return 1;
    }
    if (!dexilo::app::RunScript(*host, *json, &err)) {
        std::fprintf(stderr, "dexilo: %s: %s\n", script.c_str(), err.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The endpoint flags are handled before a mode is chosen, since the checks below look only at
    // the first argument and the window and play modes refuse flags they do not know.
    std::vector<std::string> args(argv + 1, argv + argc);
    // --suggestion-url / --store-url override the web endpoints for any mode.
    if (!dx::Endpoints::ConsumeFlags(args)) return Usage("bad endpoint URL");
    if (!args.empty() && (args[0] == "--version" || args[0] == "-v")) {
        std::printf("dexilo %s\n", dx::Application::version().c_str());
        return 0;
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The mode word is dropped, so the handler sees only its own arguments.
    if (!args.empty() && args[0] == "play") return RunPlay({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "render")
        return dexilo::app::RunRender({args.begin() + 1, args.end()}, kUsage);
    // Everything else means the window, including an empty command line. A misspelled mode
    // therefore also lands here and is reported as an unknown argument.
    return RunWindow(args);
}

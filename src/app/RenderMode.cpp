/*
 * Turns command-line arguments into one PNG. RunRender first parses and cross-checks the
 * arguments, then reads the pose file, and creates the offscreen host only once both have
 * succeeded. It then applies the pose, the look choices and the filters by calling operations of
 * scene behaviours by name through reflection. Frames run before that so the behaviours are there
 * to call, and again afterwards so the result shows in the captured image.
 */
#include "app/RenderMode.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/Host.h"
#include "app/PoseFile.h"
#include "hand/Movimento.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflection.h"
#include "platform/render/Image.h"
#include "platform/scene/Engine.h"

namespace dexilo::app {

namespace {

struct RenderArgs {
    std::string pose, poseFile, out, dataDir;
    std::optional<int> preset, slot, model, skin, sky, grid;
    bool mirror = false, ortho = false, transparent = false;
    std::vector<std::string> filters;
    int width = 1920, height = 1080;
};

// Accepts a whole decimal number from -100000 to 100000 and leaves out untouched otherwise. strtol
// stops at the first character it cannot use, so "12x" is refused because end points at the x; an
// empty text is refused by its own test, since end then points at the terminator.
bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < -100000 || v > 100000) return false;
    out = int(v);
    return true;
}

// A behaviour of the open scenes by type name.
dx::Component* Find(const char* type) {
    const dx::TypeInfo* t = dx::TypeRegistry::Find(type);
    return t ? dx::Engine::Current()->FindObjectOfType(*t, true) : nullptr;
}

// False when no such behaviour is open or the invocation fails; arg stays null for operations that
// take none.
bool Call(const char* type, const char* op, const dx::Value* arg = nullptr) {
    dx::Component* c = Find(type);
    if (!c) return false;
    return dx::InvokeMethod(c->GetType(), dx::ReflectPtr(c), op, arg);
}

// Reads 0 when the behaviour or the field is missing, so Choose then passes the target itself as
// the delta.
int ReadInt(const char* type, const char* field) {
    dx::Component* c = Find(type);
    if (!c) return 0;
    const dx::FieldInfo* f = c->GetType().FindFieldInHierarchy(field);
    if (!f) return 0;
    int v = 0;
    dx::FromValue(f->get(dx::ReflectPtr(c)), v);
    return v;
}

// Steps a wrap-around choice (Cambia...(delta)) from its current index to `target`.
void Choose(const char* field, const char* op, int target) {
    // With the field at 3 and a target of 1 the operation receives -2.
    dx::Value delta{target - ReadInt("Personalizzazione", field)};
    Call("Personalizzazione", op, &delta);
}

// Reports on standard error and returns exit code 1, so callers can write return Fail(...);
// usageError does the same with code 2 and the usage text.
int Fail(const std::string& m) {
    std::fprintf(stderr, "dexilo render: %s\n", m.c_str());
    return 1;
}

}  // namespace

int RunRender(const std::vector<std::string>& args, const char* usage) {
    RenderArgs a;
    auto usageError = [&](const std::string& why) {
        std::fprintf(stderr, "dexilo render: %s\n%s", why.c_str(), usage);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& k = args[i];
        // Takes the following argument as the value and moves i onto it, so the loop does not read
        // it as an option.
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        auto nextInt = [&](std::optional<int>& v) {
            std::string s;
            int x = 0;
            if (!next(s) || !ParseInt(s, x)) return false;
            v = x;
            return true;
        };
        std::string v;
        if (k == "--pose") {
            if (!next(a.pose)) return usageError("--pose needs a name");
        } else if (k == "--preset") {
            if (!nextInt(a.preset)) return usageError("--preset needs an index");
        } else if (k == "--slot") {
            if (!nextInt(a.slot)) return usageError("--slot needs a number");
        } else if (k == "--pose-file") {
            if (!next(a.poseFile)) return usageError("--pose-file needs a file");
        } else if (k == "--out") {
            if (!next(a.out)) return usageError("--out needs a file");
        } else if (k == "--data-dir") {
            if (!next(a.dataDir)) return usageError("--data-dir needs a folder");
        } else if (k == "--size") {
            int w = 0, h = 0;
            char x = 0;
            // A missing value becomes an empty text, on which the extraction fails, so it ends in
            // the same usage error as a malformed size.
            std::istringstream in(next(v) ? v : "");
            if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 || h > 8192)
                return usageError("--size must be WxH");
            a.width = w;
            a.height = h;
        } else if (k == "--model") {
            if (!nextInt(a.model)) return usageError("--model needs an index");
        } else if (k == "--skin") {
            if (!nextInt(a.skin)) return usageError("--skin needs an index");
        } else if (k == "--sky") {
            if (!nextInt(a.sky)) return usageError("--sky needs an index");
        } else if (k == "--grid") {
            if (!nextInt(a.grid)) return usageError("--grid needs an index");
        } else if (k == "--mirror") {
            a.mirror = true;
        } else if (k == "--ortho") {
            a.ortho = true;
        } else if (k == "--transparent") {
            a.transparent = true;
        } else if (k == "--filter") {
            static const char* known[] = {"fisheye", "manga3", "manga4",    "paper1",
                                          "paper3",  "comics", "blueprint", "edge"};
            if (!next(v)) return usageError("--filter needs a name");
            bool ok = false;
            for (const char* n : known) ok = ok || v == n;
            if (!ok) return usageError("unknown filter " + v);
            a.filters.push_back(v);
        } else {
            return usageError("unknown argument " + k);
        }
    }
    if (a.out.empty()) return usageError("--out is required");
    // Each bool counts as 0 or 1, so --pose together with --slot gives 2 and is refused; no source
    // at all is allowed and applies no pose.
    int sources = !a.pose.empty() + a.preset.has_value() + a.slot.has_value() + !a.poseFile.empty();
    if (sources > 1) return usageError("give one of --pose, --preset, --slot, --pose-file");
    int styles = 0;
    // fisheye and edge combine with a style and are left out of the count. Repeats count too, so
    // manga3 given twice is 2 and refused.
    for (auto& f : a.filters) styles += f != "fisheye" && f != "edge";
    if (styles > 1)
        return usageError(
            "only one style filter (manga3, manga4, paper1, paper3, comics, blueprint) at a time");

    std::string poseText;
    if (!a.poseFile.empty()) {
        std::ifstream f(a.poseFile, std::ios::binary);
        if (!f) return Fail("cannot read " + a.poseFile);
        std::stringstream ss;
        ss << f.rdbuf();
        poseText = ss.str();
    }

    HostOptions opt;
    opt.width = a.width;
    opt.height = a.height;
    opt.manualClock = true;
    opt.dataDir = a.dataDir;
    opt.transparent = a.transparent;
    opt.firstScene = false;  // a still picture needs no loading screen
    std::string err;
    auto host = CreateHost(opt, &err);
    if (!host) return Fail(err);
    for (int i = 0; i < 3; ++i) host->Frame();

    if (!a.pose.empty()) {
        // The prefix keeps --pose to the pose-loading operations; without it, other reflected
        // methods of the behaviour could be called from the command line.
        bool isPose = a.pose.rfind("CaricaPosa_", 0) == 0;
        dx::Component* m = Find("Movimento");
        if (!isPose || !m || !m->GetType().FindMethodInHierarchy(a.pose))
            return Fail("unknown pose " + a.pose);
        Call("Movimento", a.pose.c_str());
    } else if (a.preset) {
        dx::Component* m = Find("Movimento");
        // The list is read only for its length. Without the behaviour or the field, list stays
        // null, fails the array test and reports an unknown preset. With 5 presets, 0 to 4 pass.
        const dx::FieldInfo* f = m ? m->GetType().FindFieldInHierarchy("listaPosePreset") : nullptr;
        dx::Json list;
        if (f && f->toJson) f->toJson(dx::ReflectPtr(m), list);
        if (!list.is_array() || *a.preset < 0 || *a.preset >= int(list.size()))
            return Fail("unknown preset " + std::to_string(*a.preset));
        dx::Value k{*a.preset};
        Call("Movimento", "CaricaPosaPreset", &k);
    } else if (a.slot) {
        // Asks the preferences first, so a slot without a saved pose ends with exit code 1 before
        // the load is called.
        if (!dx::Prefs::Current().HasKey(Movimento::ChiavePosa(*a.slot)))
            return Fail("no pose saved in slot " + std::to_string(*a.slot));
        dx::Value k{*a.slot};
        Call("Movimento", "CaricaPosaUtente", &k);
    } else if (!a.poseFile.empty()) {
        std::string why;
        if (!ApplyPoseText(poseText, &why)) return Fail(a.poseFile + ": " + why);
    }
    if (a.model) Choose("numMano", "CambiaMano", *a.model);
    if (a.skin) Choose("materiale", "CambiaMateriale", *a.skin);
    if (a.sky) Choose("cielo", "CambiaCielo", *a.sky);
    if (a.grid) Choose("griglia", "CambiaGriglie", *a.grid);
    if (a.mirror) Call("Personalizzazione", "Mirror");
    if (a.ortho) Call("CameraNuova", "ImpostaOrthographic");
    // Names were checked during parsing, so each one matches exactly one line; the operations run
    // in the order the filters were given.
    for (auto& f : a.filters) {
        if (f == "fisheye") Call("Personalizzazione", "CambiaFishEye");
        if (f == "edge") Call("Personalizzazione", "CambiaEdge");
        if (f == "manga3") Call("Personalizzazione", "CambiaManga3Bool");
        if (f == "manga4") Call("Personalizzazione", "CambiaManga4Bool");
        if (f == "paper1") Call("Personalizzazione", "CambiaPaper1Bool");
        if (f == "paper3") Call("Personalizzazione", "CambiaPaper3Bool");
        if (f == "comics") Call("Personalizzazione", "CambiaComicsBool");
        if (f == "blueprint") Call("Personalizzazione", "CambiaBluePrint3Bool");
    }
    // The UI is not part of a reference picture.
    if (dx::SceneObject* canvas = dx::Engine::Current()->FindObjectByName("Canvas", true))
        canvas->SetActive(false);
    // Let the delayed Iniz, tweens and the camera settle.
    for (int i = 0; i < 30; ++i) host->Frame();
    // The 30 frames at the fixed 1/60 s make half a second of app time before the capture.
    dx::Image img;
    if (!host->Capture(img, &err)) return Fail("cannot capture: " + err);
    if (!dx::WritePng(img, a.out)) return Fail("cannot write " + a.out);
    return 0;
}

}  // namespace dexilo::app

#pragma once
// Scripted sessions (`dexilo play SCRIPT.json`): a JSON script of steps run against a Host on a fixed
// frame time. Every step goes through the real input path (touch framework, UI event system,
// widgets) or through reflection, as a UI binding would.
//
//   {"size": [1280, 720], "dt": 0.0166667, "orientation": "landscape",
//    "steps": [{"frames": 90}, {"tap": "ColliderIndiceFalangina"}, {"shot": "out/a.png"}, ...]}
//
// The app starts in its first scene; the steps begin once the main scene is up, or at the very first
// frame with "start": "first" (a script that watches the start-up itself).
//
// Input steps queue their events and run one frame, so a press is seen before its release.
// Steps: tap / press / release NAME, slider NAME value, drag {from, to, frames, fingers} (a point is
// [x, y], a name, or {"at": NAME, "offset": [dx, dy]}), pinch, twist, touch, mouse, wheel, key,
// type TEXT (into the focused field), drop PATH (a file dropped on the window), call, wait, frames,
// shot, dump, expect WHAT (equals / near+tol[+modulo] / between [lo, hi] / not) and until WHAT (the same,
// running frames until it holds, within N seconds). What "expect" can read is listed at Runner::Read in
// ScriptRunner.cpp. A failing step stops the run: RunScript returns false and `error` names the step.
#include <string>

#include "app/Host.h"
#include "platform/core/Reflection.h"

namespace dexilo::app {

struct ScriptSettings {
    int width = 1280, height = 720;
    double dt = 1.0 / 60.0;
    std::string orientation;      // "", "landscape" or "portrait"
    bool fromFirstScene = false;  // "start": "first"; otherwise ("main") wait for the main scene
};

// Reads the header of a script (size, dt, orientation); false with `error` for malformed text.
bool ReadScriptSettings(const dx::Json& script, ScriptSettings& out, std::string* error);
// Runs the steps. Paths in shot and dump are relative to the working directory.
bool RunScript(Host& host, const dx::Json& script, std::string* error);

}  // namespace dexilo::app

/*
 * Plays a script of JSON steps against a running host and stops at the first one that fails.
 * RunScript checks the settings, may wait for the main scene, and hands the steps to Runner, which
 * picks a handler by the key it finds in each step. Handlers for input queue events and then run
 * frames, because queued input reaches the app when a frame runs; handlers for checks and files
 * look at the state the last frame left. A failure is thrown as Fail, gains the step's number on
 * the way up and ends as RunScript's error text.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/StateDump.h"
#include "content/Scenes.h"
#include "platform/app/Application.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"

namespace dexilo::app {

using dx::Json;
using dx::Vector2;
using dx::Vector3;

namespace {

// Finger ids the runner uses for gestures, kept away from the ids a script names itself.
constexpr int kTapFinger = 0;
// Shared by press, release and slider steps. It differs from the tap finger, so a script can hold
// one object and tap another.
constexpr int kPressFinger = 7;
// Drags, pinches and twists have their own pair, so they can run while a press is still held.
constexpr int kGestureFingerA = 10;
constexpr int kGestureFingerB = 11;

// Thrown for a step that cannot be carried out or does not hold. It does not derive from
// std::exception, so each place that catches needs a clause of its own for it.
struct Fail {
    std::string message;
};

// The argument what is only the field's name for the message. Exactly two numbers are accepted,
// whole or fractional.
Vector2 ReadPoint(const Json& j, const char* what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw Fail{std::string(what) + " must be [x, y]"};
    return {j[0].get<float>(), j[1].get<float>()};
}

// A missing key and a value of another type give the same message, since the caller needs the
// number in both cases.
float ReadNumber(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) throw Fail{std::string("\"") + key + "\" must be a number"};
    return it->get<float>();
}

// Only a missing key yields the fallback; a present but unusable value fails. A number written as
// 5.0 counts as fractional and is refused.
int ReadFrames(const Json& j, int fallback) {
    auto it = j.find("frames");
    if (it == j.end()) return fallback;
    if (!it->is_number_integer() || it->get<int>() < 1) throw Fail{"\"frames\" must be a whole number >= 1"};
    return it->get<int>();
}

// Holds what outlives a single step: the host, the frame time used to turn seconds into frames,
// the point of a held press and the captured log. Fingers and keys put down by one step stay down
// until a later step lifts them, so the order of steps matters.
class Runner {
  public:
    Runner(Host& host, double dt) : host_(host), dt_(dt) {}

    // Counts steps from 1 and rethrows with the step's own JSON in front, so a failure reads like:
    // step 3 {"key":"?"}: unknown key. The rethrow leaves the loop, so the steps after it do not
    // run.
    void Run(const Json& steps) {
        int n = 0;
        for (const Json& step : steps) {
            ++n;
            try {
                if (!step.is_object()) throw Fail{"a step must be an object"};
                Step(step);
            } catch (const Fail& f) {
                throw Fail{"step " + std::to_string(n) + " " + step.dump() + ": " + f.message};
            } catch (const std::exception& e) {
                // Mostly the JSON library's own exceptions: at() on a missing key or get() on the
                // wrong type. Handlers rely on this and leave many of those cases unchecked.
                throw Fail{"step " + std::to_string(n) + " " + step.dump() + ": malformed (" + e.what() +
                           ")"};
            }
        }
    }

    // The first scene hands over to the main scene after about a second. The steps start after the
    // main scene's first frame, once its behaviours have started and its UI is laid out.
    void WaitForMainScene() {
        // Turns seconds of app time into frames: with a dt of 0.25 the limit is 40 frames.
        const int limit = std::max(1, int(std::ceil(kMainSceneWait / dt_)));
        for (int i = 0; i < limit; ++i) {
            dx::Scene* s = dx::SceneManager::GetActiveScene();
            // Read before the frame runs. When the scene is found open, the same pass still runs
            // one frame and only then returns; reading it after the frame would let steps start
            // before the scene has had a frame of its own.
            const bool open = s && s->name() == content::kMainScene;
            host_.Frame();
            if (open) return;
        }
        throw Fail{std::string("the main scene \"") + content::kMainScene + "\" did not open within " +
                   std::to_string(int(kMainSceneWait)) + " s"};
    }

  private:
    static constexpr double kMainSceneWait = 10;  // seconds of app time
    dx::InputState& input() { return host_.engine().input(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host_.Frame();
    }

    // The first key that matches decides and the others are ignored or serve as its parameters: a
    // step with both "tap" and "shot" only taps. A new step kind must therefore not use a key that
    // an earlier kind takes as a parameter, and its place in this order matters.
    void Step(const Json& s) {
        if (s.contains("touch")) return Touch(s);
        if (s.contains("mouse")) return Mouse(s);
        if (s.contains("wheel")) {
            input().QueueWheel({0, ReadNumber(s, "wheel")});
            return Frames(1);
        }
        if (s.contains("key")) return Key(s);
        if (s.contains("type")) return Type(s);
        if (s.contains("drop")) return Drop(s);
        if (s.contains("tap")) return Tap(s);
        if (s.contains("press")) return Press(s, true);
        if (s.contains("release")) return Press(s, false);
        if (s.contains("slider")) return SliderStep(s);
        if (s.contains("drag")) return Drag(s.at("drag"));
        if (s.contains("pinch")) return Pinch(s.at("pinch"));
        if (s.contains("twist")) return Twist(s.at("twist"));
        if (s.contains("call")) return Call(s);
        if (s.contains("shot")) return Shot(s);
        if (s.contains("dump")) return Dump(s);
        if (s.contains("expect")) return Expect(s);
        if (s.contains("until")) return Until(s);
        if (s.contains("wait")) {
            float secs = ReadNumber(s, "wait");
            if (secs < 0 || !std::isfinite(secs)) throw Fail{"\"wait\" must be a number of seconds >= 0"};
            // Rounds up to whole frames. The small subtraction absorbs rounding noise: 0.1 read as
            // a float is slightly more than 0.1, so with a dt of 0.05 the quotient is about
            // 2.00000003, which would round up to 3 frames; with it the result is 2. A wait of 0
            // still runs one frame.
            return Frames(std::max(1, int(std::ceil(secs / dt_ - 1e-6))));
        }
        if (s.contains("frames")) return Frames(ReadFrames(s, 1));
        throw Fail{"unknown step"};
    }

    // Sends one event for one finger and runs one frame, so a down and a later up are seen in
    // different frames. Steps that belong together must use the same "id", which is 0 when left
    // out.
    void Touch(const Json& s) {
        // A value that is not a text becomes empty and falls through to the error at the end of
        // the chain.
        std::string kind = s.at("touch").is_string() ? s.at("touch").get<std::string>() : "";
        int id = s.value("id", 0);
        if (kind == "down") {
            input().QueueFingerDown(id, ReadPoint(s.at("at"), "\"at\""));
        } else if (kind == "move") {
            input().QueueFingerMove(id, ReadPoint(s.at("at"), "\"at\""));
        } else if (kind == "up") {
            if (s.contains("at"))
                input().QueueFingerUp(id, ReadPoint(s.at("at"), "\"at\""));
            else
                input().QueueFingerUp(id);
        } else if (kind == "cancel") {
            input().QueueFingerCancel(id);
        } else {
            throw Fail{"\"touch\" must be down, move, up or cancel"};
        }
        Frames(1);
    }

    void Mouse(const Json& s) {
        std::string kind = s.at("mouse").is_string() ? s.at("mouse").get<std::string>() : "";
        int button = s.value("button", 0);
        // The move is queued ahead of the button so that the click lands at the new position.
        // Without "at" the pointer stays where it was.
        if (s.contains("at")) input().QueueMouseMove(ReadPoint(s.at("at"), "\"at\""));
        if (kind == "down")
            input().QueueMouseButton(button, true);
        else if (kind == "up")
            input().QueueMouseButton(button, false);
        else if (kind != "move")
            throw Fail{"\"mouse\" must be down, move or up"};
        Frames(1);
    }

    // Sends a single event: "down" defaults to true, and letting the key go takes another step
    // with "down": false.
    void Key(const Json& s) {
        if (!s.at("key").is_string()) throw Fail{"\"key\" must name a key"};
        dx::KeyCode k = dx::KeyCodeFromName(s.at("key").get<std::string>());
        if (k == dx::KeyCode::None) throw Fail{"unknown key"};
        bool down = s.value("down", true);
        input().QueueKey(k, down);
        Frames(1);
    }

    // Text typed into the focused field, as the keyboard's text input delivers it.
    void Type(const Json& s) {
        if (!s.at("type").is_string()) throw Fail{"\"type\" must be a text"};
        input().QueueText(s.at("type").get<std::string>());
        Frames(1);
    }

    // A file dropped onto the window: the same call the window makes, with an absolute path.
    void Drop(const Json& s) {
        if (!s.at("drop").is_string() || s.at("drop").get<std::string>().empty())
            throw Fail{"\"drop\" must be a file path"};
        std::error_code ec;
        // Joins a relative path with the working directory; it does not check that the file
        // exists, so a script can also drop a missing one.
        std::filesystem::path p = std::filesystem::absolute(s.at("drop").get<std::string>(), ec);
        if (ec) throw Fail{"cannot make \"" + s.at("drop").get<std::string>() + "\" absolute"};
        dx::FileDrop::Dropped(p);
        Frames(1);
    }

    // Resolves the target of a touch, which must be active. The second lookup includes inactive
    // objects and serves only the message, telling a hidden object apart from a missing or
    // misspelt one. Takes JSON so that a target that is not a text fails here for the callers.
    dx::SceneObject& Named(const Json& nameJson) {
        if (!nameJson.is_string()) throw Fail{"the target must be an object name"};
        std::string name = nameJson.get<std::string>();
        dx::Engine& e = host_.engine();
        if (dx::SceneObject* o = e.FindObjectByName(name, false)) return *o;
        if (e.FindObjectByName(name, true)) throw Fail{"\"" + name + "\" is not active"};
        throw Fail{"no object named \"" + name + "\""};
    }

    // Where a person would touch the object: a widget at its centre, a 3D object at its collider's.
    Vector2 ScreenPointOf(dx::SceneObject& o) {
        // A widget's centre is used as a screen point directly, with no camera involved, so this
        // case returns before the main camera is needed.
        if (auto* r = o.GetComponent<dx::UIRect>()) return r->worldCenter();
        Vector3 world = o.node().position();
        // Collider centres are given in the object's own space, hence TransformPoint. Without one
        // of these three colliders the node's position is used, which may lie away from the
        // visible shape.
        if (auto* b = o.GetComponent<dx::BoxCollider>())
            world = o.node().TransformPoint(b->center);
        else if (auto* sp = o.GetComponent<dx::SphereCollider>())
            world = o.node().TransformPoint(sp->center);
        else if (auto* cap = o.GetComponent<dx::CapsuleCollider>())
            world = o.node().TransformPoint(cap->center);
        dx::Camera* cam = dx::Camera::main();
        if (!cam) throw Fail{"no main camera to find \"" + o.name() + "\" on screen"};
        Vector3 p = cam->WorldToScreenPoint(world);
        // A depth of zero or less means the point is not in front of the camera, where the
        // projected x and y would mislead. A point beside the screen is not refused here; the
        // onscreen check covers that.
        if (p.z <= 0 || !std::isfinite(p.x) || !std::isfinite(p.y))
            throw Fail{"\"" + o.name() + "\" is behind the camera"};
        return {p.x, p.y};
    }

    // A screen point: [x, y] in pixels, an object's name (where a tap on it lands), or
    // {"at": name, "offset": [dx, dy]} (pixels from that point).
    Vector2 PointOf(const Json& j, const char* what) {
        // A bare name and {"at": name} give the same point; the object form exists to carry an
        // offset. With an object at (400, 300) and an offset of [10, -20] the result is (410,
        // 280).
        if (j.is_string()) return ScreenPointOf(Named(j));
        if (j.is_object()) {
            Vector2 p = ScreenPointOf(Named(j.at("at")));
            if (j.contains("offset")) p += ReadPoint(j.at("offset"), "\"offset\"");
            return p;
        }
        return ReadPoint(j, what);
    }

    // Down and up go into separate frames so the app sees the finger held for one frame. The point
    // is worked out once, so an object that moves when touched is still released where it was
    // pressed.
    void Tap(const Json& s) {
        Vector2 p = ScreenPointOf(Named(s.at("tap")));
        input().QueueFingerDown(kTapFinger, p);
        Frames(1);
        input().QueueFingerUp(kTapFinger, p);
        Frames(1);
    }

    // Lets a script hold an object over several steps. There is one finger and one stored point,
    // so only one press can be held at a time. A release also looks up its object by name, which
    // must still be active then, but it uses the object for nothing else.
    void Press(const Json& s, bool down) {
        dx::SceneObject& o = Named(s.at(down ? "press" : "release"));
        if (down) {
            pressAt_ = ScreenPointOf(o);
            input().QueueFingerDown(kPressFinger, pressAt_);
        } else {
            // Lifts at the point where the press went down and not at the object's present place,
            // so an object that has moved meanwhile does not turn the press into a drag.
            input().QueueFingerUp(kPressFinger, pressAt_);
        }
        Frames(1);
    }

    // Sets a slider by dragging with a finger, so the app goes through the same input path as with
    // a person. Takes eight frames in all: one for the press, six for the moves and one for the
    // release. It does not check that the slider reached the value; a following "expect" can.
    void SliderStep(const Json& s) {
        dx::SceneObject& o = Named(s.at("slider"));
        auto* slider = o.GetComponent<dx::Slider>();
        if (!slider) throw Fail{"\"" + o.name() + "\" has no slider"};
        float value = ReadNumber(s, "value");
        // The handle's parent is the area the handle travels in, which can be smaller than the
        // whole widget. A slider without a handle falls back to its own rectangle.
        dx::UIRect* track =
            slider->handleRect ? slider->handleRect->parentRect() : o.GetComponent<dx::UIRect>();
        if (!track) throw Fail{"\"" + o.name() + "\" has no track"};
        Vector2 c[4];
        track->GetWorldCorners(c);  // counter-clockwise from the bottom-left
        // Midpoints of the four edges. For a track with corners (100, 50), (300, 50), (300, 70)
        // and (100, 70), left is (100, 60) and right is (300, 60). Taking them from world corners
        // keeps this right for a scaled or rotated track.
        const Vector2 left = (c[0] + c[3]) * 0.5f, right = (c[1] + c[2]) * 0.5f;
        const Vector2 bottom = (c[0] + c[1]) * 0.5f, top = (c[3] + c[2]) * 0.5f;
        Vector2 start, end;
        // start is the end of the track that stands for minValue and end the one for maxValue, so
        // the mapping below needs no case for the direction.
        switch (slider->direction()) {
            case dx::SliderDirection::LeftToRight:
                start = left, end = right;
                break;
            case dx::SliderDirection::RightToLeft:
                start = right, end = left;
                break;
            case dx::SliderDirection::BottomToTop:
                start = bottom, end = top;
                break;
            case dx::SliderDirection::TopToBottom:
                start = top, end = bottom;
                break;
        }
        // Maps a value to a point on the track: with a range of 0 to 10 and a track from (100, 60)
        // to (300, 60), 2.5 gives t = 0.25 and the point (150, 60). Values outside the range land
        // on the nearer end, and an empty range lands on start, which avoids a division by zero.
        auto at = [&](float v) {
            float range = slider->maxValue() - slider->minValue();
            float t = range != 0 ? (v - slider->minValue()) / range : 0;
            t = dx::mathf::Clamp01(t);
            return start + (end - start) * t;
        };
        // Grab the handle where it is and drag it to the value, as a finger would.
        Vector2 from = at(slider->value()), to = at(value);
        input().QueueFingerDown(kPressFinger, from);
        Frames(1);
        const int frames = 6;
        // Counting from 1 skips the starting point, already touched, and makes the last move land
        // on the target: from x = 100 to 160 the finger visits 110, 120 and so on up to 160.
        for (int i = 1; i <= frames; ++i) {
            input().QueueFingerMove(kPressFinger, from + (to - from) * (float(i) / frames));
            Frames(1);
        }
        input().QueueFingerUp(kPressFinger, to);
        Frames(1);
    }

    // Moves in equal parts along a straight line, 20 by default, with one more frame each for the
    // press and the release, so 22 in all. Here d is the object under "drag" and not the whole
    // step, so "frames" and "fingers" belong inside it.
    void Drag(const Json& d) {
        // Both ends are read before the finger goes down: "to" may name what the drag moves.
        Vector2 from = PointOf(d.at("from"), "\"from\""), to = PointOf(d.at("to"), "\"to\"");
        int frames = ReadFrames(d, 20);
        int fingers = d.value("fingers", 1);
        if (fingers != 1 && fingers != 2) throw Fail{"\"fingers\" must be 1 or 2"};
        // The second finger keeps this fixed distance from the first. Both then move in parallel,
        // so the gesture contains no pinch or twist.
        const Vector2 gap{0, 80};
        input().QueueFingerDown(kGestureFingerA, from);
        if (fingers == 2) input().QueueFingerDown(kGestureFingerB, from + gap);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Vector2 p = from + (to - from) * (float(i) / frames);
            input().QueueFingerMove(kGestureFingerA, p);
            if (fingers == 2) input().QueueFingerMove(kGestureFingerB, p + gap);
            Frames(1);
        }
        input().QueueFingerUp(kGestureFingerA);
        if (fingers == 2) input().QueueFingerUp(kGestureFingerB);
        Frames(1);
    }

    // Runs a gesture with two fingers mirrored about a centre that stays put. offsetAt receives
    // the progress from 0 to 1 and returns the first finger's offset; the second gets its
    // negative. Both moves are queued before the same frame, so the app does not see one finger
    // moved without the other.
    void TwoFingers(Vector2 center, int frames, const std::function<Vector2(float)>& offsetAt) {
        Vector2 o0 = offsetAt(0);
        input().QueueFingerDown(kGestureFingerA, center + o0);
        input().QueueFingerDown(kGestureFingerB, center - o0);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Vector2 o = offsetAt(float(i) / frames);
            input().QueueFingerMove(kGestureFingerA, center + o);
            input().QueueFingerMove(kGestureFingerB, center - o);
            Frames(1);
        }
        input().QueueFingerUp(kGestureFingerA);
        input().QueueFingerUp(kGestureFingerB);
        Frames(1);
    }

    // "from" and "to" are distances between the two fingers, so each finger sits at half of it
    // from the centre. Going from 100 to 300, halfway the distance is 200 and the fingers are 100
    // pixels to either side. Zero is refused because both fingers would share one point.
    void Pinch(const Json& p) {
        Vector2 c = ReadPoint(p.at("center"), "\"center\"");
        float from = ReadNumber(p, "from"), to = ReadNumber(p, "to");
        if (from <= 0 || to <= 0) throw Fail{"pinch distances must be positive"};
        TwoFingers(c, ReadFrames(p, 20),
                   [&](float t) { return Vector2((from + (to - from) * t) * 0.5f, 0); });
    }

    // Keeps both fingers on a circle, so their distance stays at twice the radius and only the
    // angle changes. A turn of 90 degrees with the default radius begins at offset (120, 0),
    // passes about (84.9, 84.9) halfway and ends at (0, 120).
    void Twist(const Json& p) {
        Vector2 c = ReadPoint(p.at("center"), "\"center\"");
        float deg = ReadNumber(p, "degrees");
        float radius = p.value("radius", 120.0f);
        TwoFingers(c, ReadFrames(p, 20), [&](float t) {
            float a = deg * t * dx::mathf::kDeg2Rad;
            return Vector2(std::cos(a) * radius, std::sin(a) * radius);
        });
    }

    // Invokes a reflected operation directly, without going through input, then runs one frame so
    // its effects are there for the next step. An "arg" given to an operation that takes none is
    // ignored.
    void Call(const Json& s) {
        if (!s.at("call").is_string())
            throw Fail{"\"call\" must be \"Type.Operation\" or \"Object/Type.Operation\""};
        std::string what = s.at("call").get<std::string>();
        // Splits at the last dot: "Movimento.CaricaPosaPreset" gives the owner "Movimento" and the
        // operation "CaricaPosaPreset". A text with no dot, or with nothing before or after it, is
        // refused.
        auto dot = what.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == what.size())
            throw Fail{"\"call\" must be \"Type.Operation\" or \"Object/Type.Operation\""};
        std::string op = what.substr(dot + 1);
        dx::Component* comp = FindComponent(what.substr(0, dot));
        const std::string typeName = comp->GetType().name;
        const dx::MethodInfo* m = comp->GetType().FindMethodInHierarchy(op);
        if (!m) throw Fail{typeName + " has no operation " + op};
        dx::Value arg;
        if (m->arity == 1) {
            if (!s.contains("arg")) throw Fail{typeName + "." + op + " needs an \"arg\""};
            const Json& a = s.at("arg");
            // The order of these tests matters: is_number() is also true for whole numbers, so
            // they are tested first to arrive as an int and not as a float.
            if (a.is_boolean())
                arg = a.get<bool>();
            else if (a.is_number_integer())
                arg = a.get<int>();
            else if (a.is_number())
                arg = a.get<float>();
            else if (a.is_string())
                arg = a.get<std::string>();
            else
                throw Fail{"\"arg\" must be a bool, a number or a text"};
        }
        if (!m->invoke(dx::ReflectPtr(comp), m->arity == 1 ? &arg : nullptr, nullptr))
            throw Fail{"\"arg\" does not convert for " + typeName + "." + op};
        Frames(1);
    }

    // Errors are dropped on purpose of the flow: when the folder cannot be made, opening the file
    // fails next and the caller reports that. A bare file name has no parent and needs nothing.
    static void EnsureParent(const std::string& path) {
        std::filesystem::path p(path);
        std::error_code ec;
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    }

    // Runs no frame of its own, so the picture shows what the previous step left on screen. Dump
    // works the same way, so a shot and a dump side by side describe the same frame.
    void Shot(const Json& s) {
        if (!s.at("shot").is_string()) throw Fail{"\"shot\" must be a file path"};
        std::string path = s.at("shot").get<std::string>();
        dx::Image img;
        std::string err;
        if (!host_.Capture(img, &err)) throw Fail{"cannot capture the frame: " + err};
        EnsureParent(path);
        if (!dx::WritePng(img, path)) throw Fail{"cannot write " + path};
    }

    void Dump(const Json& s) {
        if (!s.at("dump").is_string()) throw Fail{"\"dump\" must be a file path"};
        std::string path = s.at("dump").get<std::string>();
        EnsureParent(path);
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        if (!f) throw Fail{"cannot write " + path};
        f << DumpState(log_.lines()).dump(1, ' ');
        if (!f.good()) throw Fail{"cannot write " + path};
    }

    // Reads what an "expect" step names:
    //   "Type.member" / "Object/Type.member"  a reflected field of a component ("Object/Type#N" for
    //                                         the N-th of its type on the object); also a behaviour's
    //                                         enabled, a slider's value / minValue / maxValue and a
    //                                         toggle's isOn
    //   "node:Object.property"                localPosition, position, localEulerAngles, eulerAngles,
    //                                         localScale of the object's node
    //   "active:Object"                       the object's activeInHierarchy
    //   "scene"                               the name of the active scene
    //   "prefs:KEY"                           the stored value (absent: null)
    //   "log:TEXT"                            whether a log line of the run contains TEXT
    //   "file:PATH"                           whether the file exists
    //   "text:PATH"                           the file's content (absent: null)
    //   "json:PATH"                           the file's content as JSON (absent or malformed: null)
    //   "image:PATH"                          [width, height] of a PNG or JPEG (unreadable: null)
    //   "point:Object"                        {x, y}: where a tap on the object lands, in pixels
    //   "onscreen:Object"                     whether the widget's rectangle (a 3D object: its point)
    //                                         lies wholly inside the screen
    //   "screen"                              [width, height] of the screen in pixels
    // Besides reflected fields, members include the text of a label or text field, a text field's
    // isFocused, a widget's interactable, a dropdown's value, a renderer's material (its name) and
    // mainTexture ([width, height] of its material's main texture, null without one).
    // Members, node properties and points may be followed by parts of the value: ".y" of a vector, ".r" of a
    // colour, ".2" of a list ("node:PolsoPointer0.localEulerAngles.y", "Luce0/Light.color.b").
    Json Read(const std::string& what) {
        // Returns what follows the given prefix, or an empty text when it does not match; the
        // branches test the match themselves first.
        auto prefix = [&](const char* p) {
            return what.rfind(p, 0) == 0 ? what.substr(std::strlen(p)) : std::string();
        };
        if (what.rfind("active:", 0) == 0) {
            std::string name = prefix("active:");
            // Inactive objects are included here, otherwise the answer could not be false.
            dx::SceneObject* o = host_.engine().FindObjectByName(name, true);
            if (!o) throw Fail{"no object named \"" + name + "\""};
            return o->activeInHierarchy();
        }
        if (what.rfind("prefs:", 0) == 0) {
            std::string key = prefix("prefs:");
            Json all = dx::Prefs::Current().ToJson();
            return all.contains(key) ? all[key] : Json(nullptr);
        }
        if (what.rfind("log:", 0) == 0) {
            std::string text = prefix("log:");
            return log_.Contains(text);
        }
        if (what.rfind("file:", 0) == 0) {
            std::error_code ec;
            // The error_code form makes a path that cannot be queried count as absent instead of
            // throwing.
            return std::filesystem::exists(prefix("file:"), ec);
        }
        if (what.rfind("text:", 0) == 0) {
            auto text = ReadFile(prefix("text:"));
            return text ? Json(*text) : Json(nullptr);
        }
        if (what.rfind("json:", 0) == 0) {
            auto text = ReadFile(prefix("json:"));
            // An absent file and malformed JSON both end as null, so an "until" step can wait for
            // a file that is still being written.
            auto j = text ? dx::json::Parse(*text, nullptr) : std::nullopt;
            return j ? *j : Json(nullptr);
        }
        if (what.rfind("image:", 0) == 0) {
            std::error_code ec;
            // Checked before loading so that a missing path or a folder reads as null without a
            // load being tried.
            if (!std::filesystem::is_regular_file(prefix("image:"), ec)) return nullptr;
            dx::Image img = dx::LoadImageFile(prefix("image:"));
            if (img.empty()) return nullptr;
            return Json::array({img.width(), img.height()});
        }
        if (what.rfind("onscreen:", 0) == 0) return OnScreen(Named(Json(prefix("onscreen:"))));
        if (what == "screen") return Json::array({host_.width(), host_.height()});
        if (what == "scene") {
            dx::Scene* s = dx::SceneManager::GetActiveScene();
            return s ? Json(s->name()) : Json(nullptr);
        }
        const bool node = what.rfind("node:", 0) == 0;
        if (what.rfind("point:", 0) == 0) {
            // "point:Object" or "point:Object.x": the name ends at the first dot.
            const std::string rest = prefix("point:");
            const auto dot = rest.find('.');
            Json v;
            // substr with npos as its length takes the whole rest, so the form without a dot needs
            // no branch here.
            dx::ToJsonValue(ScreenPointOf(Named(Json(rest.substr(0, dot)))), v);
            return dot == std::string::npos ? v : Part(what, v, rest.substr(dot + 1));
        }
        const std::string target = node ? prefix("node:") : what;
        // The owner ends at the first dot after its last slash; object and type names hold no dots.
        const auto slash = target.rfind('/');
        const auto dot = target.find('.', slash == std::string::npos ? 0 : slash);
        if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
            throw Fail{"cannot read \"" + what + "\""};
        // In "Luce0/Light.color.b" the slash is at 5, dot at 11 and next at 17, so the owner is
        // "Luce0/Light", the member is "color" and "b" goes to Part. Without a second dot the
        // member runs to the end.
        const auto next = target.find('.', dot + 1);
        const std::string member = target.substr(dot + 1, next == std::string::npos ? next : next - dot - 1);
        Json v = node ? NodeValue(target.substr(0, dot), member)
                      : MemberValue(FindComponent(target.substr(0, dot)), member);
        return next == std::string::npos ? v : Part(what, v, target.substr(next + 1));
    }

    // Descends "a.b.2" into a value: keys of objects, indices of lists.
    static Json Part(const std::string& what, Json v, const std::string& path) {
        for (std::size_t from = 0;;) {
            const auto next = path.find('.', from);
            const std::string p = path.substr(from, next == std::string::npos ? next : next - from);
            if (v.is_object() && v.contains(p)) {
                v = Json(v[p]);
            } else if (v.is_array() && !p.empty() && p.size() < 9 &&
                       p.find_first_not_of("0123456789") == std::string::npos && std::stoul(p) < v.size()) {
                // Reached only for one to eight digits that name an index below the list's size,
                // so neither stoul nor the access can go out of range.
                v = Json(v[std::stoul(p)]);
            } else {
                throw Fail{"\"" + what + "\": no part \"" + p + "\" in " + v.dump()};
            }
            if (next == std::string::npos) return v;
            from = next + 1;
        }
    }

    // Empty only when the file cannot be opened; a file with no content gives an empty text, which
    // "text:" reports as "" and not as null.
    static std::optional<std::string> ReadFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        if (!f) return std::nullopt;
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }

    bool OnScreen(dx::SceneObject& o) {
        const float w = float(host_.width()), h = float(host_.height());
        // Allows half a pixel on each side, so a widget that fills the screen still passes after
        // rounding: on a width of 1280, x = 1280.4 is inside and 1280.6 is not.
        auto inside = [&](Vector2 p) {
            return p.x >= -0.5f && p.y >= -0.5f && p.x <= w + 0.5f && p.y <= h + 0.5f;
        };
        if (auto* r = o.GetComponent<dx::UIRect>()) {
            Vector2 c[4];
            r->GetWorldCorners(c);
            // The screen is a rectangle and so convex, which means four corners inside put the
            // whole widget inside.
            return inside(c[0]) && inside(c[1]) && inside(c[2]) && inside(c[3]);
        }
        // An object behind the camera fails the step here instead of giving false, because
        // ScreenPointOf throws.
        return inside(ScreenPointOf(o));
    }

    // Tries the reflected field first, so it wins over an accessor of the same name. A field that
    // cannot be written as JSON falls through to the accessors below, and a member that none of
    // them knows fails the step.
    Json MemberValue(dx::Component* comp, const std::string& member) {
        const dx::TypeInfo& type = comp->GetType();
        Json v;
        if (const dx::FieldInfo* f = type.FindFieldInHierarchy(member); f && f->toJson) {
            f->toJson(dx::ReflectPtr(comp), v);
            return v;
        }
        // State kept behind accessors; read directly, since invoking an operation could change things.
        if (member == "enabled")
            if (auto* b = dynamic_cast<dx::Behaviour*>(comp)) return b->enabled();
        // These casts are tried one after another and fall through when the member does not match,
        // so a component that passes several of them can answer for each.
        if (auto* sl = dynamic_cast<dx::Slider*>(comp)) {
            if (member == "value") return sl->value();
            if (member == "minValue") return sl->minValue();
            if (member == "maxValue") return sl->maxValue();
        }
        if (auto* t = dynamic_cast<dx::Toggle*>(comp); t && member == "isOn") return t->isOn();
        if (auto* f = dynamic_cast<dx::TextField*>(comp)) {
            if (member == "text") return f->text();
            if (member == "isFocused") return f->isFocused();
        }
        if (auto* t = dynamic_cast<dx::TextBase*>(comp); t && member == "text") return t->text();
        if (auto* d = dynamic_cast<dx::Dropdown*>(comp); d && member == "value") return d->value();
        if (auto* sel = dynamic_cast<dx::Selectable*>(comp); sel && member == "interactable")
            return sel->interactable();
        if (auto* r = dynamic_cast<dx::Renderer*>(comp);
            r && (member == "material" || member == "mainTexture")) {
            // A renderer without a material gives null, which a script can test for, and not a
            // failure.
            dx::MaterialPtr m = r->sharedMaterial();
            if (!m) return nullptr;
            if (member == "material") return m->name;
            const auto& t = m->mainTexture();
            return t ? Json::array({t->width(), t->height()}) : Json(nullptr);
        }
        throw Fail{type.name + " has no field " + member};
    }

    // Finds inactive objects too, unlike Named, since reading a transform needs no touch to land.
    Json NodeValue(const std::string& name, const std::string& property) {
        dx::SceneObject* o = host_.engine().FindObjectByName(name, true);
        if (!o) throw Fail{"no object named \"" + name + "\""};
        const dx::SceneNode& n = o->node();
        Vector3 v;
        if (property == "localPosition")
            v = n.localPosition();
        else if (property == "position")
            v = n.position();
        else if (property == "localEulerAngles")
            v = n.localEulerAngles();
        else if (property == "eulerAngles")
            v = n.eulerAngles();
        else if (property == "localScale")
            v = n.localScale();
        else
            throw Fail{"a node has no \"" + property + "\""};
        Json j;
        dx::ToJsonValue(v, j);
        return j;
    }

    // Resolves "Type", "Object/Type" or "Object/Type#N". With an object name it searches that
    // object's components, active or not; without one it takes whichever component of the type the
    // engine finds, so scenes with several of a type need the longer form.
    dx::Component* FindComponent(const std::string& target) {
        std::string objectName, typeName = target;
        if (auto slash = target.rfind('/'); slash != std::string::npos) {
            objectName = target.substr(0, slash);
            typeName = target.substr(slash + 1);
        }
        // "Type#N": the N-th component of that type on the object, as the state dump names them.
        int nth = 1;
        if (auto hash = typeName.find('#'); hash != std::string::npos) {
            // At most three digits are accepted, which gives 1 to 999 and keeps stoi from
            // overflowing.
            const std::string n = typeName.substr(hash + 1);
            if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(n) < 1)
                throw Fail{"\"" + typeName + "\": the number after # must be 1 or more"};
            nth = std::stoi(n);
            typeName = typeName.substr(0, hash);
        }
        const dx::TypeInfo* type = dx::TypeRegistry::Find(typeName);
        if (!type) throw Fail{"unknown type \"" + typeName + "\""};
        if (!objectName.empty()) {
            dx::SceneObject* o = host_.engine().FindObjectByName(objectName, true);
            if (!o) throw Fail{"no object named \"" + objectName + "\""};
            // Counts only components that match, derived types included. For N = 2 the first match
            // raises seen to 1 and the second is returned. If the loop runs out, seen is the total
            // found, which the message reports.
            int seen = 0;
            for (auto& c : o->components())
                if (c->GetType().IsA(*type) && ++seen == nth) return c.get();
            throw Fail{"\"" + objectName + "\" has " + std::to_string(seen) + " " + typeName +
                       (nth > 1 ? ", not " + std::to_string(nth) : "")};
        }
        // The search across scenes returns a single component, so there is nothing for the number
        // to count.
        if (nth > 1) throw Fail{"\"" + typeName + "#" + std::to_string(nth) + "\" needs an object name"};
        dx::Component* comp = host_.engine().FindObjectOfType(*type, true);
        if (!comp) throw Fail{"no " + typeName + " in the open scenes"};
        return comp;
    }

    // Why the value of an "expect" or "until" step does not match; empty when it does.
    static std::string Mismatch(const Json& s, const Json& v) {
        // The first of "near", "between", "equals" and "not" that is present decides, and the
        // others are ignored.
        if (s.contains("near")) {
            double want = s.at("near").get<double>(), tol = s.value("tol", 1e-3);
            // For a value of 359.99, a target of 0 and "modulo" 360, off starts as 359.99 and the
            // remainder makes it -0.01, which passes with a "tol" of 0.05 but not with the default
            // of 0.001.
            double off = v.is_number() ? v.get<double>() - want : 0;
            // "modulo": 360 compares angles, where 359.99 lies next to 0.
            if (const double m = s.value("modulo", 0.0); m > 0) off = std::remainder(off, m);
            // off is 0 for a value that is not a number, so the type has to be tested as well or
            // such a value would match.
            if (!v.is_number() || std::fabs(off) > tol)
                return "expected " + std::to_string(want) + " +/- " + std::to_string(tol) + ", got " +
                       v.dump();
        } else if (s.contains("between")) {
            const Json& r = s.at("between");
            if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number())
                throw Fail{"\"between\" must be [low, high]"};
            // Both ends belong to the range.
            if (!v.is_number() || v.get<double>() < r[0].get<double>() ||
                v.get<double>() > r[1].get<double>())
                return "expected " + r[0].dump() + " to " + r[1].dump() + ", got " + v.dump();
        } else if (s.contains("equals")) {
            // Numbers match across whole and fractional types, so 1 equals 1.0, but without any
            // tolerance. A float holding 0.1 is not equal to the double 0.1, so fractions are
            // better compared with "near".
            const Json& want = s.at("equals");
            // Objects compare by their keys, whatever order a file wrote them in.
            bool same = v == want || nlohmann::json(v) == nlohmann::json(want) ||
                        (v.is_number() && want.is_number() && v.get<double>() == want.get<double>());
            if (!same) return "expected " + want.dump() + ", got " + v.dump();
        } else if (s.contains("not")) {
            // Most useful with null: "json:PATH" with "not": null holds once the file exists and
            // parses.
            if (v == s.at("not")) return "expected anything but " + v.dump();
        } else {
            throw Fail{"\"expect\" and \"until\" need \"equals\", \"near\", \"between\" or \"not\""};
        }
        return {};
    }

    // Looks once and runs no frame, so it judges the state right after the previous step.
    void Expect(const Json& s) {
        if (!s.at("expect").is_string()) throw Fail{"\"expect\" must name what to read"};
        if (std::string why = Mismatch(s, Read(s.at("expect").get<std::string>())); !why.empty())
            throw Fail{why};
    }

    // Runs frames until the expectation holds, for outcomes that arrive from outside the frame (a
    // network reply, a chooser process); fails once "within" seconds of app time (default 5) pass.
    void Until(const Json& s) {
        if (!s.at("until").is_string()) throw Fail{"\"until\" must name what to read"};
        const std::string what = s.at("until").get<std::string>();
        const double within = s.contains("within") ? ReadNumber(s, "within") : 5.0;
        // Written as a negated comparison so that a NaN is refused too.
        if (!(within >= 0) || within > 600) throw Fail{"\"within\" must be 0 to 600 seconds"};
        const int limit = int(std::ceil(within / dt_ - 1e-6));
        // Checks before running a frame, so an expectation that already holds costs no time and
        // "within": 0 is a single check. With 5 seconds and a dt of 0.05 the limit is 100: up to
        // 100 frames and 101 checks.
        for (int i = 0;; ++i) {
            // Only a mismatch is waited out. When Read throws, for example because the named
            // object does not exist yet, the step fails at once.
            std::string why = Mismatch(s, Read(what));
            if (why.empty()) return;
            if (i >= limit) throw Fail{why + " (still, after " + std::to_string(i) + " frames)"};
            Frames(1);
        }
    }

    Host& host_;
    // Must equal the frame time the host advances by, otherwise waits and limits given in seconds
    // come out too long or too short.
    double dt_;
    // Written by "press" and read by "release"; a release without an earlier press has no
    // meaningful point.
    Vector2 pressAt_;
    // Lives as long as the runner, which is built before the wait for the main scene, so "log:"
    // and the dump are not limited to lines from the current step.
    dx::LogCapture log_{false};
};

}  // namespace

// Needs no host, so it can be called before one is made. Settings that the script leaves out keep
// the values already in out; on failure, those read before the faulty one have been written. The
// steps are only checked to be an array here, and their content is judged when each one runs.
bool ReadScriptSettings(const Json& script, ScriptSettings& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (!script.is_object()) return fail("a script must be a JSON object");
    if (script.contains("size")) {
        const Json& s = script["size"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
            s[0].get<int>() < 16 || s[1].get<int>() < 16 || s[0].get<int>() > 8192 || s[1].get<int>() > 8192)
            return fail("\"size\" must be [width, height] in pixels (16 to 8192)");
        out.width = s[0].get<int>();
        out.height = s[1].get<int>();
    }
    if (script.contains("dt")) {
        // Zero is refused because seconds are divided by this value to get frames; exactly 1 is
        // still allowed.
        if (!script["dt"].is_number() || script["dt"].get<double>() <= 0 || script["dt"].get<double>() > 1)
            return fail("\"dt\" must be a frame time in seconds (0 to 1)");
        out.dt = script["dt"].get<double>();
    }
    if (script.contains("orientation")) {
        std::string o = script["orientation"].is_string() ? script["orientation"].get<std::string>() : "";
        if (o != "landscape" && o != "portrait") return fail("\"orientation\" must be landscape or portrait");
        out.orientation = o;
    }
    if (script.contains("start")) {
        std::string st = script["start"].is_string() ? script["start"].get<std::string>() : "";
        if (st != "first" && st != "main") return fail("\"start\" must be first or main");
        // Decides whether RunScript lets the steps begin in the first scene or waits for the main
        // one.
        out.fromFirstScene = st == "first";
    }
    if (!script.contains("steps") || !script["steps"].is_array())
        return fail("a script needs a \"steps\" array");
    return true;
}

// Uses only the frame time and the start choice from the settings. Size and orientation are
// checked but not applied here, since the host already exists. Returns false with the reason in
// error, and the host stays in whatever state the failed step left.
bool RunScript(Host& host, const Json& script, std::string* error) {
    ScriptSettings settings;
    if (!ReadScriptSettings(script, settings, error)) return false;
    Runner runner(host, settings.dt);
    try {
        // When the host has opened the main scene directly, this finds it on the first pass and
        // costs one frame.
        if (!settings.fromFirstScene) runner.WaitForMainScene();
        runner.Run(script["steps"]);
    } catch (const Fail& f) {
        if (error) *error = f.message;
        return false;
    } catch (const std::exception& e) {
        // nlohmann's at() on a missing key.
        if (error) *error = std::string("malformed step: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace dexilo::app

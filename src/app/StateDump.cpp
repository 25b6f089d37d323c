/*
 * Gathers one JSON snapshot in a single walk over the current engine's scene objects. The same
 * pass fills the object map and, whenever a component turns out to be a camera or a light, appends
 * a short entry to a separate list. Preferences and log lines are added after the walk and do not
 * depend on an engine. A final pass over the finished tree replaces values that JSON cannot carry.
 */
#include "app/StateDump.h"

#include <cmath>

#include "platform/core/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"

namespace dexilo::app {

using dx::Json;

namespace {
Json Vec(dx::Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}

// JSON cannot hold NaN or infinity: write them as text so a dump never fails.
void Sanitise(Json& j) {
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Only floats are tested, so integers, strings, booleans and null pass through unchanged.
        if (!std::isfinite(d)) j = std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
    } else if (j.is_array() || j.is_object()) {
        for (auto& x : j) Sanitise(x);
    }
}
}  // namespace

Json DumpState(const std::vector<dx::LogLine>& log) {
    Json out = Json::object();
    Json objects = Json::object();
    Json cameras = Json::array();
    Json lights = Json::array();
    dx::Engine* engine = dx::Engine::Current();
    // With no current engine the three scene sections stay empty but are still present, so readers
    // can rely on the keys.
    if (engine) {
        engine->ForEachObject(true, [&](dx::SceneObject& o) {
            Json j = Json::object();
            const dx::SceneNode& n = o.node();
            j["activeSelf"] = o.activeSelf();
            j["activeInHierarchy"] = o.activeInHierarchy();
            j["layer"] = o.layer();
            j["localPosition"] = Vec(n.localPosition());
            j["position"] = Vec(n.position());
            j["localEulerAngles"] = Vec(n.localEulerAngles());
            j["localScale"] = Vec(n.localScale());
            Json comps = Json::object();
            for (auto& c : o.components()) {
                const dx::TypeInfo& t = c->GetType();
                Json fields = t.ToJson(dx::ReflectPtr(c.get()));
                // The enabled flag belongs to Behaviour, so it is added on top of the reflected
                // fields; components of other kinds get no such entry here.
                if (auto* b = dynamic_cast<dx::Behaviour*>(c.get())) fields["enabled"] = b->enabled();
                std::string key = t.name;
                // Keys must be unique or a later component would overwrite an earlier one: three
                // of type T become "T", "T#2" and "T#3".
                for (int k = 2; comps.contains(key); ++k) key = t.name + "#" + std::to_string(k);
                comps[key] = std::move(fields);
                if (auto* cam = dynamic_cast<dx::Camera*>(c.get())) {
                    cameras.push_back({{"object", o.HierarchyPath()},
                                       {"fieldOfView", cam->fieldOfView},
                                       {"orthographic", cam->orthographic},
                                       {"orthographicSize", cam->orthographicSize},
                                       {"enabled", cam->enabled()}});
                }
                if (auto* l = dynamic_cast<dx::Light*>(c.get())) {
                    dx::Color col = l->color;
                    // The rotation is in world space, unlike localEulerAngles in the object entry.
                    // The path carries no "#2" suffix, even where the object's own key does.
                    lights.push_back({{"object", o.HierarchyPath()},
                                      {"color", Json::array({col.r, col.g, col.b, col.a})},
                                      {"intensity", l->intensity},
                                      {"rotation", Vec(n.eulerAngles())},
                                      {"enabled", l->enabled()}});
                }
            }
            j["components"] = std::move(comps);
            std::string path = o.HierarchyPath();
            std::string key = path;
            // Objects sharing a path are numbered in visiting order, the first keeping the plain
            // path.
            for (int k = 2; objects.contains(key); ++k) key = path + "#" + std::to_string(k);
            objects[key] = std::move(j);
            return true;
        });
    }
    out["objects"] = std::move(objects);
    out["cameras"] = std::move(cameras);
    out["lights"] = std::move(lights);
    out["prefs"] = dx::Prefs::Current().ToJson();
    Json lines = Json::array();
    for (const dx::LogLine& l : log) {
        const char* level =
            l.level == dx::LogLevel::Log ? "log" : (l.level == dx::LogLevel::Warning ? "warning" : "error");
        lines.push_back({{"level", level}, {"text", l.text}});
    }
    out["log"] = std::move(lines);
    // Must come last, so that it also covers reflected fields and preferences.
    Sanitise(out);
    return out;
}

}  // namespace dexilo::app

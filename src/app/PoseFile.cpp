/*
 * Checks that a text parses to a JSON object, then finds the posing component through the type
 * registry and hands it the unparsed text through a reflected call.
 */
#include "app/PoseFile.h"

#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "platform/scene/Engine.h"

namespace dexilo::app {

bool ApplyPoseText(const std::string& text, std::string* why) {
    std::string err;
    auto j = dx::json::Parse(text, &err);
    if (!j || !j->is_object()) {
        if (why) *why = j ? "a pose record is a JSON object" : err;
        return false;
    }
    // The posing behaviour reads the record itself (validation included).
    const dx::TypeInfo* t = dx::TypeRegistry::Find("Movimento");
    dx::Component* m = t ? dx::Engine::Current()->FindObjectOfType(*t, true) : nullptr;
    if (!m) {
        if (why) *why = "the main scene has no posing behaviour";
        return false;
    }
    dx::Value arg{text};
    dx::Value ok{false};
    // Three ways to fail share one message: the call itself fails, ok holds no bool, or the method
    // answered false.
    if (!dx::InvokeMethod(m->GetType(), dx::ReflectPtr(m), "CaricaPosaDaTesto", &arg, &ok) ||
        !std::get_if<bool>(&ok) || !std::get<bool>(ok)) {
        if (why) *why = "not a pose record this scene can apply (see the log)";
        return false;
    }
    return true;
}

}  // namespace dexilo::app

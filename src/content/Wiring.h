#pragma once
// Scene wiring through reflection: the builders set a behaviour's reference fields by name, as a
// scene file would, so the content does not depend on every field's C++ type.
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneObject.h"

namespace dexilo::content {

// Sets field `name` of `c` to `value`; logs an error when the field is missing or does not take it.
bool Set(dx::Component* c, std::string_view name, const dx::Value& value);
bool SetRef(dx::Component* c, std::string_view name, dx::Object* target);

inline dx::Value Obj(dx::Object* o) {
    if (!o) return {};
    return dx::ObjectPtr{dx::ReflectPtr(o), &o->GetType()};
}

}  // namespace dexilo::content

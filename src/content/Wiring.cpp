/*
 * Looks a field up by name through the component's type and its bases, then lets the field's own
 * setter accept or refuse the value. Failures return false and leave the caller running.
 */
#include "content/Wiring.h"

namespace dexilo::content {

bool Set(dx::Component* c, std::string_view name, const dx::Value& value) {
    // A null component is the one failure that is not logged.
    if (!c) return false;
    const dx::FieldInfo* f = c->GetType().FindFieldInHierarchy(name);
    if (!f || !f->set) {
        dx::Log::Error("Scene: " + c->GetType().name + " has no settable field " + std::string(name));
        return false;
    }
    if (!f->set(dx::ReflectPtr(c), value)) {
        dx::Log::Error("Scene: " + c->GetType().name + "." + std::string(name) + " does not take " +
                       dx::ValueToString(value));
        return false;
    }
    return true;
}

bool SetRef(dx::Component* c, std::string_view name, dx::Object* target) {
    return Set(c, name, Obj(target));
}

}  // namespace dexilo::content

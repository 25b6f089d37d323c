/*
 * Implements the by-name side of reflection: turning values into text and JSON, looking up
 * members, reading and writing whole instances, and invoking operations. A TypeInfo carries lists
 * of fields and methods whose stored functions do the typed work, so the code here only finds the
 * right entry and calls it. Lookups follow the base pointers from the derived type upwards, while
 * serialisation runs from the root downwards. The registry is one process-wide list of pointers to
 * type descriptions, which it does not own.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"

namespace dx {

// The first match wins when two names share a number. The returned pointer refers to the string
// inside values, so it holds only while that list is unchanged.
const char* EnumInfo::NameOf(int v) const {
    for (auto& [n, x] : values)
        if (x == v) return n.c_str();
    return nullptr;
}

std::optional<int> EnumInfo::ValueOf(std::string_view n) const {
    for (auto& [name, x] : values)
        if (name == n) return x;
    return std::nullopt;
}

std::string EnumValue::name() const {
    if (info)
        if (const char* n = info->NameOf(value)) return n;
    return std::to_string(value);
}

namespace {
// %g keeps six significant digits and drops trailing zeros: 0.1f prints as 0.1, and 1234567 as
// 1.23457e+06. The text is for reading and may not restore the exact number.
std::string FloatText(double f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}
}  // namespace

// "(1, 2, 3)": appended piece by piece (GCC 12 misreads chained string + as overlapping copies).
static std::string Tuple(std::initializer_list<float> xs, const char* open) {
    std::string out = open;
    bool first = true;
    for (float x : xs) {
        if (!first) out.append(", ");
        out.append(FloatText(x));
        first = false;
    }
    out.push_back(')');
    return out;
}

std::string ValueToString(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return FloatText(f); }
        std::string operator()(double d) const { return FloatText(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Vector2 p) const { return Tuple({p.x, p.y}, "("); }
        std::string operator()(Vector3 p) const { return Tuple({p.x, p.y, p.z}, "("); }
        std::string operator()(Quaternion q) const { return Tuple({q.x, q.y, q.z, q.w}, "("); }
        std::string operator()(Color c) const { return Tuple({c.r, c.g, c.b, c.a}, "RGBA("); }
        std::string operator()(const EnumValue& e) const { return e.name(); }
        std::string operator()(const ObjectPtr& o) const {
            if (!o.ptr) return "null";
            // isObject must be checked before the cast: only for such types does ptr hold an
            // Object*, while for a record it points to the record itself.
            if (o.type && o.type->isObject) return ObjectNameForJson(static_cast<Object*>(o.ptr));
            return o.type ? o.type->name : "object";
        }
    };
    return std::visit(V{}, v);
}

namespace {
template <class P>
Json JsonOf(const P& p) {
    Json j;
    ToJsonValue(p, j);
    return j;
}
}  // namespace

Json ValueToJson(const Value& v) {
    struct V {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(int i) const { return i; }
        // JSON has no form for infinity or NaN, so these are written as text such as "inf".
        Json operator()(float f) const { return std::isfinite(f) ? Json(double(f)) : Json(FloatText(f)); }
        Json operator()(double d) const { return std::isfinite(d) ? Json(d) : Json(FloatText(d)); }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(Vector2 p) const { return JsonOf(p); }
        Json operator()(Vector3 p) const { return JsonOf(p); }
        Json operator()(Quaternion p) const { return JsonOf(p); }
        Json operator()(Color p) const { return JsonOf(p); }
        // Gives the name here, whereas ToJsonAny writes an enum field as its integer.
        Json operator()(const EnumValue& e) const { return e.name(); }
        Json operator()(const ObjectPtr& o) const { return o.ptr ? Json(ValueToString(o)) : Json(nullptr); }
    };
    return std::visit(V{}, v);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // The walk starts at the type itself, so a type is also its own kind. Descriptions are
    // compared by address, not by name.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The result points into the fields vector and would dangle if the vector grew; the reflection
// macros finish adding fields before StaticType returns.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// The nearest type is searched first, so a derived field hides a base field of the same name.
const FieldInfo* TypeInfo::FindFieldInHierarchy(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (auto* f = t->FindField(n)) return f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethodInHierarchy(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (auto* m = t->FindMethod(n)) return m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was gathered from the derived type to the root, so it is walked backwards: for C
    // derived from B derived from A, the fields come out as A's, B's, then C's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

Json TypeInfo::ToJson(const void* self) const {
    Json j = Json::object();
    for (const FieldInfo* f : AllFields()) {
        if (!f->toJson) continue;
        Json v;
        f->toJson(self, v);
        // If a base and a derived type share a field name, the later, derived value replaces the
        // base's under the same key.
        j[f->name] = std::move(v);
    }
    return j;
}

bool TypeInfo::FromJson(void* self, const Json& j) const {
    if (!j.is_object()) {
        Log::Warning("JSON: expected an object for " + name);
        return false;
    }
    // Goes through the declared fields, not the keys of j. A field that fails is logged and the
    // rest are still read, so a true result does not mean that every field was accepted.
    for (const FieldInfo* f : AllFields()) {
        if (!f->fromJson) continue;
        auto it = j.find(f->name);
        if (it == j.end()) continue;
        if (!f->fromJson(self, *it))
            Log::Warning("JSON: field " + name + "." + f->name + " has the wrong form");
    }
    return true;
}

namespace {
// Created on first use, so a type can register even while static objects are still being
// initialised.
std::vector<const TypeInfo*>& Types() {
    static std::vector<const TypeInfo*> v;
    return v;
}
}  // namespace

// Only the same description is ignored when repeated. Two different ones with equal names are both
// kept, and Find returns the one registered first.
void TypeRegistry::Register(const TypeInfo* t) {
    for (auto* x : Types())
        if (x == t) return;
    Types().push_back(t);
}

// A type described with the macros is found only after its StaticType has run once, because that
// is where it registers.
const TypeInfo* TypeRegistry::Find(std::string_view name) {
    for (auto* t : Types())
        if (t->name == name) return t;
    return nullptr;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() {
    return Types();
}

bool InvokeMethod(const TypeInfo& type, void* self, std::string_view name, const Value* arg, Value* result) {
    const MethodInfo* m = type.FindMethodInHierarchy(name);
    if (!m) {
        Log::Warning("Reflection: " + type.name + " has no operation " + std::string(name));
        return false;
    }
    // Checked before the call so that the log can tell a missing argument from an unsuitable one.
    // The opposite case is no error: an argument given to a method without parameters is dropped.
    if (m->arity == 1 && !arg) {
        Log::Warning("Reflection: " + type.name + "." + std::string(name) + " needs an argument");
        return false;
    }
    if (!m->invoke(self, m->arity == 1 ? arg : nullptr, result)) {
        Log::Warning("Reflection: " + type.name + "." + std::string(name) + " argument does not convert");
        return false;
    }
    return true;
}

namespace detail {
bool ToInt(const Value& v, int& out) {
    if (auto* i = std::get_if<int>(&v)) return out = *i, true;
    if (auto* b = std::get_if<bool>(&v)) return out = *b ? 1 : 0, true;
    if (auto* e = std::get_if<EnumValue>(&v)) return out = e->value, true;
    if (auto* f = std::get_if<float>(&v)) {
        if (!std::isfinite(*f)) return false;
        return out = int(*f), true;
    }
    if (auto* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d)) return false;
        return out = int(*d), true;
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        long x = std::strtol(s->c_str(), &end, 10);
        // The empty string needs its own test: strtol stops at once on the terminating zero, which
        // would otherwise pass as 0. "12" is accepted and "12px" is not.
        if (s->empty() || *end) return false;
        return out = int(x), true;
    }
    return false;
}
// Stricter than ToInt about types, as bools and enum values are refused. Text may use any form
// strtod reads in full, such as "1e3".
bool ToFloat(const Value& v, double& out) {
    if (auto* f = std::get_if<float>(&v)) return out = *f, true;
    if (auto* d = std::get_if<double>(&v)) return out = *d, true;
    if (auto* i = std::get_if<int>(&v)) return out = *i, true;
    if (auto* s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        double x = std::strtod(s->c_str(), &end);
        if (s->empty() || *end) return false;
        return out = x, true;
    }
    return false;
}
}  // namespace detail

void ToJsonValue(const Vector2& v, Json& j) {
    // A brace list of pairs that start with a string becomes a JSON object, and ordered_json keeps
    // the keys in the order written.
    j = Json{{"x", v.x}, {"y", v.y}};
}
void ToJsonValue(const Vector3& v, Json& j) {
    j = Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}
void ToJsonValue(const Quaternion& v, Json& j) {
    j = Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
}
void ToJsonValue(const Color& v, Json& j) {
    j = Json{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}};
}

namespace {
// Returns false only for a key that is present but not a number, and leaves out untouched in that
// case.
bool Num(const Json& j, const char* k, float& out) {
    auto it = j.find(k);
    if (it == j.end()) return true;  // missing keys keep zero values
    if (!it->is_number()) return false;
    out = it->get<float>();
    return true;
}
}  // namespace

// Parses into a fresh r and assigns at the end, so a failure leaves v as it was. A missing key
// therefore does not keep the old component of v.
bool FromJsonValue(const Json& j, Vector2& v) {
    if (!j.is_object()) return false;
    Vector2 r;
    if (!Num(j, "x", r.x) || !Num(j, "y", r.y)) return false;
    v = r;
    return true;
}
bool FromJsonValue(const Json& j, Vector3& v) {
    if (!j.is_object()) return false;
    Vector3 r;
    if (!Num(j, "x", r.x) || !Num(j, "y", r.y) || !Num(j, "z", r.z)) return false;
    v = r;
    return true;
}
bool FromJsonValue(const Json& j, Quaternion& v) {
    if (!j.is_object()) return false;
    // Zeros are spelled out so that an absent key reads as 0 whatever the default constructor
    // sets: {"w": 1} gives (0, 0, 0, 1).
    Quaternion r{0, 0, 0, 0};
    if (!Num(j, "x", r.x) || !Num(j, "y", r.y) || !Num(j, "z", r.z) || !Num(j, "w", r.w)) return false;
    v = r;
    return true;
}
bool FromJsonValue(const Json& j, Color& v) {
    if (!j.is_object()) return false;
    // Alpha starts at 0 too, so a colour written without "a" is read as fully transparent.
    Color r{0, 0, 0, 0};
    if (!Num(j, "r", r.r) || !Num(j, "g", r.g) || !Num(j, "b", r.b) || !Num(j, "a", r.a)) return false;
    v = r;
    return true;
}

}  // namespace dx

#pragma once
// Reflection: each class declares its public fields and operations once, and the rest of the system
// (scene bindings of event slots, member-path messages, JSON records, the state dump of scripted
// sessions) reaches them by name.
//
//   // Movimento.h                        // Movimento.cpp
//   class Movimento : public dx::Behaviour { DX_REFLECT_BEGIN(Movimento, dx::Behaviour)
//       DX_REFLECTED(Movimento)               DX_FIELD(sogliaTap)
//   public:                                   DX_METHOD(Aggiorna)
//       float sogliaTap = 1;                DX_REFLECT_END()
//       void Aggiorna();
//   };
//
// Plain records (not scene objects) use DX_RECORD(T) in the class body and `void` as base.
// Fields are read and written as `Value`, and to/from JSON in declaration order. Operations take no
// argument or one argument. Nothing here throws: a failed conversion returns false / an empty Value.
// Object-derived instances are always passed as `Object*` cast to void*; records as a pointer to
// themselves. Reflected hierarchies use single inheritance.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace dx {

using Json = nlohmann::ordered_json;
class TypeInfo;

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const char* NameOf(int v) const;
    std::optional<int> ValueOf(std::string_view n) const;
};

struct EnumValue {
    int value = 0;
    const EnumInfo* info = nullptr;
    std::string name() const;  // value name, or the number as text for unnamed values
    bool operator==(const EnumValue& o) const { return value == o.value && info == o.info; }
};

// A pointer to a reflected instance with its dynamic type.
struct ObjectPtr {
    void* ptr = nullptr;
    const TypeInfo* type = nullptr;
    bool operator==(const ObjectPtr& o) const { return ptr == o.ptr; }
};

using Value = std::variant<std::monostate, bool, int, float, double, std::string, Vector2, Vector3,
                           Quaternion, Color, EnumValue, ObjectPtr>;

// Human-readable form for logs and dumps.
std::string ValueToString(const Value& v);
Json ValueToJson(const Value& v);

struct FieldInfo {
    std::string name;
    std::function<Value(const void*)> get;
    std::function<bool(void*, const Value&)> set;    // empty when not settable from a Value
    std::function<void(const void*, Json&)> toJson;  // empty when not serialisable
    std::function<bool(void*, const Json&)> fromJson;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // Invokes with `arg` (nullptr for arity 0). Returns false when the argument does not convert.
    std::function<bool(void* self, const Value* arg, Value* result)> invoke;
};

class TypeInfo {
  public:
    std::string name;
    const TypeInfo* base = nullptr;
    bool isObject = false;  // derives from dx::Object
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    bool IsA(const TypeInfo& other) const;
    // Looks on this type only; the Find*InHierarchy forms walk the bases too.
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    const FieldInfo* FindFieldInHierarchy(std::string_view n) const;
    const MethodInfo* FindMethodInHierarchy(std::string_view n) const;
    // Every field from the root base down, in declaration order.
    std::vector<const FieldInfo*> AllFields() const;

    // Serialises the fields of an instance in declaration order (bases first).
    Json ToJson(const void* self) const;
    // Reads the fields present in `j`; unknown keys are ignored, missing ones left untouched.
    // Returns false (and logs) when `j` is not an object.
    bool FromJson(void* self, const Json& j) const;
};

class TypeRegistry {
  public:
    static void Register(const TypeInfo* t);
    static const TypeInfo* Find(std::string_view name);
    static const std::vector<const TypeInfo*>& All();
};

// Invokes a method by name on an instance (walks bases). Logs a warning and returns false when missing.
bool InvokeMethod(const TypeInfo& type, void* self, std::string_view name, const Value* arg = nullptr,
                  Value* result = nullptr);
// Instance pointer as reflection expects it (Object* for objects).
inline void* ReflectPtr(Object* o) {
    return static_cast<void*>(o);
}

// ---- conversion traits -------------------------------------------------------------------------

template <class E>
struct EnumRegistration {
    static inline const EnumInfo* info = nullptr;
};
// Declares the value names of an enumeration once: DX_ENUM(Tocco::TipoTocco, {"Tap",0}, ...).
template <class E>
const EnumInfo* RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
    static EnumInfo info{std::move(name), std::move(values)};
    EnumRegistration<E>::info = &info;
    return &info;
}

template <class T, class = void>
struct HasStaticType : std::false_type {};
template <class T>
struct HasStaticType<T, std::void_t<decltype(T::StaticType())>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Pointee = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T, std::size_t N>
struct IsVector<std::array<T, N>> : std::true_type {};

namespace detail {
template <class T>
ObjectPtr MakeObjectPtr(T* p) {
    if (!p) return {};
    if constexpr (std::is_base_of_v<Object, T>) {
        return {static_cast<void*>(static_cast<Object*>(p)), &p->GetType()};
    } else {
        return {static_cast<void*>(p), &T::StaticType()};
    }
}
template <class T>
T* FromObjectPtr(const ObjectPtr& op) {
    if (!op.ptr || !op.type) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        if (!op.type->isObject) return nullptr;
        return dynamic_cast<T*>(static_cast<Object*>(op.ptr));
    } else {
        if (!op.type->IsA(T::StaticType())) return nullptr;
        return static_cast<T*>(op.ptr);
    }
}
bool ToInt(const Value& v, int& out);
bool ToFloat(const Value& v, double& out);
}  // namespace detail

// Value <-> T. Supported: bool, int-like, float, double, std::string, the math types, enums,
// pointers and Refs to reflected types.
template <class T>
Value ToValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        return EnumValue{static_cast<int>(v), EnumRegistration<T>::info};
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<int>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return v;
    } else if constexpr (std::is_same_v<T, double>) {
        return v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                         std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>) {
        return v;
    } else if constexpr (std::is_pointer_v<T> &&
                         HasStaticType<std::remove_cv_t<std::remove_pointer_t<T>>>::value) {
        return detail::MakeObjectPtr(const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(v));
    } else if constexpr (IsRef<T>::value) {
        return detail::MakeObjectPtr(v.get());
    } else {
        return std::monostate{};
    }
}

template <class T>
bool FromValue(const Value& val, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (auto* b = std::get_if<bool>(&val)) return out = *b, true;
        int i;
        if (detail::ToInt(val, i)) return out = i != 0, true;
        return false;
    } else if constexpr (std::is_enum_v<T>) {
        if (auto* e = std::get_if<EnumValue>(&val)) return out = static_cast<T>(e->value), true;
        if (auto* s = std::get_if<std::string>(&val)) {
            auto* info = EnumRegistration<T>::info;
            if (auto v = info ? info->ValueOf(*s) : std::nullopt) return out = static_cast<T>(*v), true;
            return false;
        }
        int i;
        if (detail::ToInt(val, i)) return out = static_cast<T>(i), true;
        return false;
    } else if constexpr (std::is_integral_v<T>) {
        int i;
        if (detail::ToInt(val, i)) return out = static_cast<T>(i), true;
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        double d;
        if (detail::ToFloat(val, d)) return out = static_cast<T>(d), true;
        return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (auto* s = std::get_if<std::string>(&val)) return out = *s, true;
        if (std::holds_alternative<std::monostate>(val)) return false;
        out = ValueToString(val);
        return true;
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                         std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>) {
        if (auto* p = std::get_if<T>(&val)) return out = *p, true;
        if constexpr (std::is_same_v<T, Vector3>) {
            if (auto* p = std::get_if<Vector2>(&val)) return out = Vector3(*p), true;
        }
        if constexpr (std::is_same_v<T, Vector2>) {
            if (auto* p = std::get_if<Vector3>(&val)) return out = Vector2(p->x, p->y), true;
        }
        return false;
    } else if constexpr (std::is_pointer_v<T> &&
                         HasStaticType<std::remove_cv_t<std::remove_pointer_t<T>>>::value) {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (std::holds_alternative<std::monostate>(val)) return out = nullptr, true;
        auto* op = std::get_if<ObjectPtr>(&val);
        if (!op) return false;
        P* p = detail::FromObjectPtr<P>(*op);
        if (!p && op->ptr) return false;
        out = p;
        return true;
    } else if constexpr (IsRef<T>::value) {
        using P = typename IsRef<T>::Pointee;
        P* p = nullptr;
        if (!FromValue<P*>(val, p)) return false;
        out = T(p);
        return true;
    } else {
        (void)val;
        (void)out;
        return false;
    }
}

// JSON forms: numbers, bools, texts; vectors {"x":..}; colours {"r":..}; arrays; nested records;
// enums as their integer; references as the object's name (write only).
void ToJsonValue(const Vector2& v, Json& j);
void ToJsonValue(const Vector3& v, Json& j);
void ToJsonValue(const Quaternion& v, Json& j);
void ToJsonValue(const Color& v, Json& j);
bool FromJsonValue(const Json& j, Vector2& v);
bool FromJsonValue(const Json& j, Vector3& v);
bool FromJsonValue(const Json& j, Quaternion& v);
bool FromJsonValue(const Json& j, Color& v);
std::string ObjectNameForJson(const Object* o);

template <class T>
void ToJsonAny(const T& v, Json& j) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        j = v;
    } else if constexpr (std::is_enum_v<T>) {
        j = static_cast<int>(v);
    } else if constexpr (std::is_integral_v<T>) {
        j = static_cast<std::int64_t>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        j = static_cast<double>(v);
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                         std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>) {
        ToJsonValue(v, j);
    } else if constexpr (IsVector<T>::value) {
        j = Json::array();
        for (const auto& e : v) {
            Json x;
            ToJsonAny(e, x);
            j.push_back(std::move(x));
        }
    } else if constexpr (IsRef<T>::value) {
        j = v ? Json(ObjectNameForJson(v.get())) : Json(nullptr);
    } else if constexpr (std::is_pointer_v<T>) {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_base_of_v<Object, P>) {
            j = v ? Json(ObjectNameForJson(v)) : Json(nullptr);
        } else {
            j = v ? Json("<record>") : Json(nullptr);
        }
    } else if constexpr (HasStaticType<T>::value) {
        j = T::StaticType().ToJson(&v);
    } else {
        j = nullptr;
    }
}

template <class T>
bool FromJsonAny(const Json& j, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_number_integer()) return false;
        v = static_cast<T>(j.get<int>());
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return false;
        v = static_cast<T>(j.get<std::int64_t>());
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        v = static_cast<T>(j.get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                         std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>) {
        return FromJsonValue(j, v);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T out{};
        if constexpr (requires { out.resize(0); }) out.resize(j.size());
        std::size_t n = std::min<std::size_t>(out.size(), j.size());
        for (std::size_t i = 0; i < n; ++i)
            if (!FromJsonAny(j[i], out[i])) return false;
        v = std::move(out);
        return true;
    } else if constexpr (HasStaticType<T>::value && !std::is_base_of_v<Object, T>) {
        return T::StaticType().FromJson(&v, j);
    } else {
        (void)j;
        (void)v;
        return false;
    }
}

// ---- builder used by the DX_REFLECT macros -----------------------------------------------------

template <class C>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    static C* Self(void* p) {
        if constexpr (std::is_base_of_v<Object, C>) {
            return dynamic_cast<C*>(static_cast<Object*>(p));
        } else {
            return static_cast<C*>(p);
        }
    }
    static const C* Self(const void* p) { return Self(const_cast<void*>(p)); }

    template <class F>
    TypeBuilder& Field(const char* name, F C::*member) {
        FieldInfo f;
        f.name = name;
        f.get = [member](const void* p) -> Value {
            const C* c = Self(p);
            return c ? ToValue(c->*member) : Value{};
        };
        if constexpr (!std::is_const_v<F>) {
            f.set = [member](void* p, const Value& v) {
                C* c = Self(p);
                return c && FromValue(v, c->*member);
            };
            f.fromJson = [member](void* p, const Json& j) {
                C* c = Self(p);
                return c && FromJsonAny(j, c->*member);
            };
        }
        f.toJson = [member](const void* p, Json& j) {
            if (const C* c = Self(p)) ToJsonAny(c->*member, j);
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // A method of no argument, whatever its constness; a void result gives an empty value.
    template <class R, class F>
    TypeBuilder& Method0(const char* name, F call) {
        return Add0(name, [call](C* c) {
            if constexpr (std::is_void_v<R>) {
                call(c);
                return Value{};
            } else {
                return ToValue(call(c));
            }
        });
    }
    template <class R>
    TypeBuilder& Method(const char* name, R (C::*fn)()) {
        return Method0<R>(name, [fn](C* c) { return (c->*fn)(); });
    }
    template <class R>
    TypeBuilder& Method(const char* name, R (C::*fn)() const) {
        return Method0<R>(name, [fn](C* c) { return (c->*fn)(); });
    }
    template <class R, class A>
    TypeBuilder& Method(const char* name, R (C::*fn)(A)) {
        using Arg = std::remove_cv_t<std::remove_reference_t<A>>;
        MethodInfo m;
        m.name = name;
        m.arity = 1;
        m.invoke = [fn](void* p, const Value* arg, Value* result) {
            C* c = Self(p);
            if (!c || !arg) return false;
            Arg a{};
            if (!FromValue(*arg, a)) return false;
            if constexpr (std::is_void_v<R>) {
                (c->*fn)(a);
            } else {
                Value r = ToValue((c->*fn)(a));
                if (result) *result = std::move(r);
            }
            return true;
        };
        t_.methods.push_back(std::move(m));
        return *this;
    }

  private:
    template <class Fn>
    TypeBuilder& Add0(const char* name, Fn call) {
        MethodInfo m;
        m.name = name;
        m.arity = 0;
        m.invoke = [call](void* p, const Value*, Value* result) {
            C* c = Self(p);
            if (!c) return false;
            Value r = call(c);
            if (result) *result = std::move(r);
            return true;
        };
        t_.methods.push_back(std::move(m));
        return *this;
    }
    TypeInfo& t_;
};

namespace detail {
template <class B>
const TypeInfo* BaseTypeOf() {
    if constexpr (std::is_void_v<B>) {
        return nullptr;
    } else {
        return &B::StaticType();
    }
}
}  // namespace detail

}  // namespace dx

#define DX_REFLECTED(T)                              \
  public:                                            \
    static const ::dx::TypeInfo& StaticType();       \
    const ::dx::TypeInfo& GetType() const override { \
        return StaticType();                         \
    }                                                \
                                                     \
  private:

#define DX_RECORD(T)                           \
  public:                                      \
    static const ::dx::TypeInfo& StaticType(); \
                                               \
  private:

#define DX_REFLECT_BEGIN(T, Base)           \
    const ::dx::TypeInfo& T::StaticType() { \
        static const ::dx::TypeInfo* info_ = [] {                             \
            static ::dx::TypeInfo storage_;                                   \
            auto* t = &storage_;                                              \
            t->name = #T;                                                     \
            t->base = ::dx::detail::BaseTypeOf<Base>();                       \
            t->isObject = std::is_base_of_v<::dx::Object, T>;                 \
            using Self = T;                                                   \
            ::dx::TypeBuilder<Self> b(*t);
#define DX_FIELD(f) b.Field(#f, &Self::f);
#define DX_METHOD(m) b.Method(#m, &Self::m);
// For overloaded operations: DX_METHOD_AS(SetValue, void (Self::*)(float))
#define DX_METHOD_AS(m, sig) b.Method(#m, static_cast<sig>(&Self::m));

#define DX_REFLECT_END()                          \
    ::dx::TypeRegistry::Register(t);              \
    return static_cast<const ::dx::TypeInfo*>(t); \
    }                                             \
    ();                                           \
    return *info_;                                \
    }

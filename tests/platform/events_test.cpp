/*
 * Exercises calls and data access by name. Macros list the fields and operations of a type; event
 * slots, InvokeMethod and JSON conversion then look them up there. Rec serves both as an event
 * argument and as the record converted to JSON, while Target notes which calls reached it. Tests
 * that use scene objects build an Engine first.
 */
#include <gtest/gtest.h>

#include "platform/core/EventSlot.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

using namespace dx;

namespace {
struct Rec {
    DX_RECORD(Rec)
  public:
    int x = 0;
    float f = 0;
    std::string s;
    std::vector<float> arr;
    Vector3 v;
};
// JSON keys come out in the order listed here, so reordering these lines breaks the exact text
// expected below.
DX_REFLECT_BEGIN(Rec, void)
DX_FIELD(x)
DX_FIELD(f)
DX_FIELD(s)
DX_FIELD(arr)
DX_FIELD(v)
DX_REFLECT_END()

class Target : public Behaviour {
    DX_REFLECTED(Target)
  public:
    int calls = 0;
    int lastInt = 0;
    // Borrowed pointer, compared by address to show that the slot passes the caller's own record.
    Rec* lastRec = nullptr;
    void Ping() { ++calls; }
    void Take(int v) { lastInt = v; }
    void TakeRec(Rec* r) { lastRec = r; }
};
// SetEnabled is not listed here, yet it is invoked on a Target below: lookup continues into the
// Behaviour base named in this line.
DX_REFLECT_BEGIN(Target, Behaviour)
DX_FIELD(calls)
DX_METHOD(Ping)
DX_METHOD(Take)
DX_METHOD(TakeRec)
DX_REFLECT_END()
}  // namespace

TEST(EventSlots, BoundAndRuntimeListenersAreCountedApart) {
    Engine engine;
    auto* t = SceneObject::Create("t")->AddComponent<Target>();
    EventSlot<Rec*> slot;
    int runtime = 0;
    int id = slot.AddListener([&](Rec*) { ++runtime; });
    EXPECT_FALSE(slot.HasBound());
    // Three ways to treat the argument: Ping drops the record, TakeRec receives it, and Take gets
    // the 7 stored with the binding instead.
    slot.Bind(t, "Ping");
    slot.Bind(t, "TakeRec");
    slot.Bind(t, "Take", Value{7});
    EXPECT_EQ(slot.PersistentCount(), 3);
    EXPECT_EQ(slot.RuntimeCount(), 1);
    Rec r;
    slot.Invoke(&r);
    EXPECT_EQ(t->calls, 1);
    EXPECT_EQ(t->lastRec, &r);  // the record itself, not a copy
    EXPECT_EQ(t->lastInt, 7);
    EXPECT_EQ(runtime, 1);
    slot.RemoveListener(id);
    slot.Invoke(&r);
    EXPECT_EQ(runtime, 1);
}

TEST(EventSlots, ListenerMayRemoveItselfAndDestroyedTargetsAreSkipped) {
    Engine engine;
    auto* o = SceneObject::Create("t");
    auto* t = o->AddComponent<Target>();
    EventSlot<> slot;
    slot.Bind(t, "Ping");
    int id = 0, n = 0;
    // The lambda captures id by reference, because AddListener returns the id only after the
    // lambda exists. Removing itself during the first Invoke must not disturb that call, and the
    // second reaches Ping alone.
    id = slot.AddListener([&] {
        ++n;
        slot.RemoveListener(id);
    });
    slot.Invoke();
    slot.Invoke();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t->calls, 2);
    // The Step lets the destruction complete. The binding still counts afterwards, but Invoke
    // passes over it.
    Destroy(o);
    engine.Step();
    slot.Invoke();  // no crash, nothing to call
    EXPECT_EQ(slot.PersistentCount(), 1);
}

TEST(EventSlots, MissingOperationWarnsOnce) {
    Engine engine;
    LogCapture log;
    auto* t = SceneObject::Create("t")->AddComponent<Target>();
    EventSlot<> slot;
    // Binding an unknown name is accepted, and two invocations leave a single warning in total.
    slot.Bind(t, "Nope");
    slot.Invoke();
    slot.Invoke();
    EXPECT_EQ(log.Count("has no operation Nope"), 1);
}

TEST(ReflectionTest, FieldsByNameAndJsonInDeclarationOrder) {
    const TypeInfo& t = Rec::StaticType();
    Rec r;
    ASSERT_TRUE(t.FindField("x")->set(&r, Value{5}));
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(std::get<int>(t.FindField("x")->get(&r)), 5);
    r.arr = {1, 2};
    r.s = "a";
    EXPECT_EQ(t.ToJson(&r).dump(),
              R"({"x":5,"f":0.0,"s":"a","arr":[1.0,2.0],"v":{"x":0.0,"y":0.0,"z":0.0}})");
    Rec back;
    LogCapture log;
    // The unknown key is ignored, the whole numbers in arr are read as floats, and the absent s
    // keeps its default.
    ASSERT_TRUE(t.FromJson(&back, Json::parse(R"({"unknown":1,"x":3,"arr":[4,5,6]})")));
    EXPECT_EQ(back.x, 3);
    EXPECT_EQ(back.arr.size(), 3u);
    EXPECT_EQ(back.s, "");  // missing stays at its zero value
    // A record needs a JSON object at the top, so an array is refused.
    EXPECT_FALSE(t.FromJson(&back, Json::array()));
}

TEST(ReflectionTest, InvokeByNameOnBehaviours) {
    Engine engine;
    auto* tg = SceneObject::Create("t")->AddComponent<Target>();
    Value arg{9};
    EXPECT_TRUE(InvokeMethod(tg->GetType(), ReflectPtr(tg), "Take", &arg));
    EXPECT_EQ(tg->lastInt, 9);
    Value off{false};
    EXPECT_TRUE(InvokeMethod(tg->GetType(), ReflectPtr(tg), "SetEnabled", &off));
    EXPECT_FALSE(tg->enabled());
    LogCapture log;
    EXPECT_FALSE(InvokeMethod(tg->GetType(), ReflectPtr(tg), "Missing"));
    EXPECT_TRUE(log.Contains("has no operation Missing"));
}

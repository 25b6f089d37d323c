// The wrist chain: hold-to-turn buttons within limits, the rest pose, the pivot reset, the free
// turn and the keyboard aid.
#include <string>

#include "hand/RigMano.h"
#include "platform/core/Reflection.h"

using namespace dx;

namespace {
// Starts the rig in SetUp, so the wrist chain is in place before each test. In Componente, nodo is
// the place in the chain, 0 to 2, and k picks the local Euler component: 0 for x, 1 for y, 2 for
// z.
class PolsoTest : public RigMano {
  protected:
    void SetUp() override {
        RigMano::SetUp();
        Avvia();
    }
    float Componente(int nodo, int k) const { return catena[nodo]->node().localEulerAngles()[k]; }
};
}  // namespace

// Each direction turns one component of one chain node at 20 degrees per second. From rest, "x+"
// takes node 0's y from 200 to 220 in one second and stops at 260, while "x-" goes down to 100.
TEST_F(PolsoTest, EachButtonTurnsItsNodeAtSpeedUntilItsLimit) {
    struct Caso {
        const char* asse;
        int nodo, componente;
        float dopoUnSecondo, limite;
    } casi[] = {
        {"x+", 0, 1, 220, 260}, {"x-", 0, 1, 180, 100}, {"y+", 1, 0, 65, 70},
        {"y-", 1, 0, 25, 0},    {"z+", 2, 2, 200, 230}, {"z-", 2, 2, 160, 140},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.asse);
        // Back to rest for each row, because the expected values are counted from the rest pose
        // and the row before ended at a limit.
        mov->ResetPolso();
        const Vector3 prima = catena[c.nodo]->node().localEulerAngles();
        mov->RuotaPolsoOn(c.asse);
        Avanza(10, 0.1);
        EXPECT_NEAR(Componente(c.nodo, c.componente), c.dopoUnSecondo, 1e-3f);
        for (int k = 0; k < 3; ++k) {
            if (k != c.componente) {
                EXPECT_FLOAT_EQ(Componente(c.nodo, k), prima[k]);
            }
        }
        // Six seconds at 20 degrees per second allow 120 degrees, more than the longest way left
        // (80, for "x-"). The 4-degree steps do not land on each limit by themselves: "y-" gets
        // from 25 to 1, then must stop at 0 and not at -3.
        Avanza(30, 0.2);  // far past the limit
        EXPECT_FLOAT_EQ(Componente(c.nodo, c.componente), c.limite);
        mov->RuotaPolsoOff(c.asse);
        EXPECT_FALSE(mov->polsoXpiu || mov->polsoXmeno || mov->polsoYpiu || mov->polsoYmeno ||
                     mov->polsoZpiu || mov->polsoZmeno);
    }
}

// The flags are read right after the call, so no frame is needed to see that a wrong string sets
// none of them.
TEST_F(PolsoTest, AxisStringsMustMatchExactly) {
    for (const char* s : {"X+", "x", "+", "", "x+ ", "Z-"}) {
        mov->RuotaPolsoOn(s);
        EXPECT_FALSE(mov->polsoXpiu || mov->polsoXmeno || mov->polsoYpiu || mov->polsoYmeno ||
                     mov->polsoZpiu || mov->polsoZmeno)
            << '"' << s << '"';
    }
    // The number codes act on the nodes without a frame in between. Codes outside the known ones
    // must leave all three nodes at their rest angles.
    mov->newPolsoRotazione(6);
    mov->newPolsoRotazione(-1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(catena[k]->node().localEulerAngles(), Movimento::kRiposoPolso[k]);
}

// Each direction has its own flag, so x+ and x- can be held together and add up to nothing while
// z+ goes on from 180 to 190. Once x- is released, x+ gains 20 * 0.5 = 10 degrees, from 200 to
// 210.
TEST_F(PolsoTest, ReleasingOneButtonLeavesTheOthersTurningAndOppositesCancel) {
    mov->RuotaPolsoOn("x+");
    mov->RuotaPolsoOn("x-");
    mov->RuotaPolsoOn("z+");
    Avanza(5, 0.1);
    EXPECT_NEAR(Componente(0, 1), 200, 1e-3f);  // opposite buttons cancel
    EXPECT_NEAR(Componente(2, 2), 190, 1e-3f);
    mov->RuotaPolsoOff("x-");
    Avanza(5, 0.1);
    EXPECT_NEAR(Componente(0, 1), 210, 1e-3f);
    EXPECT_NEAR(Componente(2, 2), 200, 1e-3f);
    EXPECT_TRUE(mov->polsoZpiu);
}

TEST_F(PolsoTest, ResetsRestoreTheRestPoseAndZeroThePivot) {
    for (const char* s : {"x+", "y-", "z+"}) mov->RuotaPolsoOn(s);
    Avanza(10, 0.1);
    // The buttons are still held here, so the angles are compared before another frame can turn
    // the chain again.
    mov->ResetPolso();
    EXPECT_EQ(catena[0]->node().localEulerAngles(), Vector3(0, 200, 0));
    EXPECT_EQ(catena[1]->node().localEulerAngles(), Vector3(45, 180, 180));
    EXPECT_EQ(catena[2]->node().localEulerAngles(), Vector3(45, 0, 180));

    // The pivot gets a rotated parent so that world and local rotation differ. ResetPerno must
    // clear the world rotation; setting the local one to identity would leave the parent's 10, 20,
    // 30 in place.
    auto* sopra = SceneObject::Create("sopraPerno");
    sopra->node().SetEulerAngles({10, 20, 30});
    perno->node().SetParent(&sopra->node());
    perno->node().SetLocalEulerAngles({5, 6, 7});
    mov->ResetPerno();
    EXPECT_TRUE(StessaRotazione(perno->node().rotation(), Quaternion::identity()));
}

TEST_F(PolsoTest, FreeTurnSpinsTheWristAboutRuotaPolsoAxesInPlace) {
    ruotaPolso->node().SetEulerAngles({0, 90, 0});  // its up is the world up, its right the world back
    // This frame sets the frame time to 0.25 s, which the direct calls below then use: 20 * 0.25 =
    // 5 degrees for each call.
    Avanza(1, 0.25);
    const Vector3 pos = polso->node().position();
    const Quaternion prima = polso->node().rotation();
    // The flag is set and the update called by hand, with no engine frame in between that would
    // also turn the chain nodes through the same flag.
    mov->polsoXpiu = true;
    mov->RuotaPolsoUpdate();  // 20 deg/s for 0.25 s, negative about up
    EXPECT_TRUE(StessaRotazione(polso->node().rotation(), Quaternion::AngleAxis(-5, Vector3::up()) * prima));
    mov->polsoXpiu = false;
    mov->polsoYmeno = true;
    // The new turn is multiplied on the left of the earlier one, so it is about the world
    // direction of ruotaPolso's right axis, not about the wrist's own axis.
    mov->RuotaPolsoUpdate();
    EXPECT_TRUE(
        StessaRotazione(polso->node().rotation(), Quaternion::AngleAxis(5, ruotaPolso->node().right()) *
                                                      Quaternion::AngleAxis(-5, Vector3::up()) * prima));
    EXPECT_NEAR((polso->node().position() - pos).magnitude(), 0, 1e-5f);
}

// S raises node 0's y and F lowers node 2's z, each by 20 * 0.1 = 2 degrees. The result is the
// work of the one direct DebugPolso call; a second call in the frame would have given 204 and 176.
TEST_F(PolsoTest, DebugKeysTurnTheChain) {
    engine.input().QueueKey(KeyCode::S, true);
    engine.input().QueueKey(KeyCode::F, true);
    Avanza(1, 0.1);
    mov->DebugPolso();
    EXPECT_NEAR(Componente(0, 1), 202, 1e-3f);
    EXPECT_NEAR(Componente(2, 2), 178, 1e-3f);
}

TEST_F(PolsoTest, ScriptsReachTheWristByName) {
    // What UI bindings and scripted sessions do: operations with an argument, by name.
    const Value asse = std::string("y+");
    ASSERT_TRUE(InvokeMethod(Movimento::StaticType(), ReflectPtr(mov), "RuotaPolsoOn", &asse));
    EXPECT_TRUE(mov->polsoYpiu);
    const Value codice = 3;
    ASSERT_TRUE(InvokeMethod(Movimento::StaticType(), ReflectPtr(mov), "newPolsoRotazione", &codice));
    // An object reference is written as its path in the scene, so the value for polso also shows
    // that start-up put it below the last chain node.
    const Json stato = Movimento::StaticType().ToJson(ReflectPtr(mov));
    EXPECT_EQ(stato["polsoYpiu"], true);
    EXPECT_EQ(stato["polso"], "polsoPointer0/polsoPointer1/polsoPointer2/polso");  // hung at Start
    EXPECT_EQ(stato["polsoPointer"].size(), 3u);
}

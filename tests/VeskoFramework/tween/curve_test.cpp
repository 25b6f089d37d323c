// Standard curves at the listed points, the cache rule, Bezier paths, ParametriAnimazione and the
// curve utilities.
#include <gtest/gtest.h>

#include <cmath>

#include "VeskoFramework/Scripts/tween/CurvaAnimazione.h"
#include "VeskoFramework/Scripts/tween/CurvaBezier.h"
#include "VeskoFramework/Scripts/tween/ParametriAnimazione.h"
#include "VeskoFramework/Scripts/tween/VeskoFrameworkTween.h"
#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/core/Log.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Engine.h"

namespace {

// One row of the table: the curve type, the time at which it is read and the value expected there.
struct Punto {
    TipoCurvaAnimazione tipo;
    float t;
    float atteso;
};

TEST(CurvaAnimazione, ValuesAtTheListedPoints) {
    // The rows can be checked by hand: Smooth at 0.25 is 3 x 0.0625 - 2 x 0.015625 = 0.15625.
    // BackIn is BackOut turned about the centre, so its value at 0.25 is 1 - 1.19765625 =
    // -0.19765625. Both leave the 0 to 1 range, so code that uses them must accept overshoot.
    const Punto casi[] = {
        {TipoCurvaAnimazione::Lineare, 0.3f, 0.3f},
        {TipoCurvaAnimazione::LineareInversa, 0.3f, 0.7f},
        {TipoCurvaAnimazione::Smooth, 0.25f, 0.15625f},
        {TipoCurvaAnimazione::Esponenziale, 0.5f, 0.25f},
        {TipoCurvaAnimazione::Logaritmica, 0.5f, 0.75f},
        {TipoCurvaAnimazione::LogaritmicaInversa, 0.0f, 1.0f},
        {TipoCurvaAnimazione::LogaritmicaInversa, 0.5f, 0.75f},
        {TipoCurvaAnimazione::LogaritmicaInversa, 1.0f, 0.0f},
        {TipoCurvaAnimazione::BackOut, 0.75f, 1.19765625f},
        {TipoCurvaAnimazione::BackOut, 0.7727f, 1.1994f},
        {TipoCurvaAnimazione::BackOut, 1.0f, 1.0f},
        {TipoCurvaAnimazione::BackIn, 0.25f, -0.19765625f},
        {TipoCurvaAnimazione::BackIn, 0.2273f, -0.1994f},
        {TipoCurvaAnimazione::Pulse, 0.0f, 0.0f},
        {TipoCurvaAnimazione::Pulse, 0.5f, 1.0f},
        {TipoCurvaAnimazione::Pulse, 1.0f, 0.0f},
    };
    // The tolerance suits the rows given to four decimals; the message names the curve and time,
    // since one assertion serves the whole table.
    for (const Punto& c : casi)
        EXPECT_NEAR(CurvaAnimazione::TipoCurva(c.tipo)->Evaluate(c.t), c.atteso, 1e-4f)
            << "curve " << int(c.tipo) << " at " << c.t;
    // Pulse is a mirror image.
    auto pulse = CurvaAnimazione::Pulse();
    // Samples from the first half are enough, as each is compared with its partner in the second:
    // 0.1 with 0.9, 0.2 with 0.8, 0.35 with 0.65.
    for (float t : {0.1f, 0.2f, 0.35f}) EXPECT_NEAR(pulse->Evaluate(t), pulse->Evaluate(1 - t), 1e-4f);
}

TEST(CurvaAnimazione, PulseKeepsItsExactKeys) {
    // The local pointer must outlive k: with no scheduler the getter hands out a fresh curve, and
    // nothing else would keep its keys alive.
    const auto pulse = CurvaAnimazione::Pulse();
    const auto& k = pulse->keys();
    ASSERT_EQ(k.size(), 3u);
    // Keys are compared exactly, weights and mode included. The outer slopes are opposite and the
    // weights mirrored, which gives the curve its symmetry.
    EXPECT_EQ(k[0], dx::Keyframe(0, 0, 4.2f, 4.2f, 0, 0.1f, dx::WeightedMode::Both));
    EXPECT_EQ(k[1], dx::Keyframe(0.5f, 1, 0, 0, 0.333f, 0.333f, dx::WeightedMode::Both));
    EXPECT_EQ(k[2], dx::Keyframe(1, 0, -4.2f, -4.2f, 0.1f, 0, dx::WeightedMode::Both));
    EXPECT_EQ(CurvaAnimazione::BackOut()->keys()[1].inTangent, -1.85f);
}

TEST(CurvaAnimazione, UnknownTypesGiveSmooth) {
    EXPECT_EQ(*CurvaAnimazione::TipoCurva(TipoCurvaAnimazione::Smooth), *CurvaAnimazione::Smooth());
    // The curves are dereferenced to compare contents, because without a scheduler two calls
    // return different objects.
    EXPECT_EQ(*CurvaAnimazione::TipoCurva(static_cast<TipoCurvaAnimazione>(42)), *CurvaAnimazione::Smooth());
}

TEST(CurvaAnimazione, SharedWhileASchedulerExistsFreshOtherwise) {
    dx::Engine engine;
    dx::LogCapture log;
    auto a = CurvaAnimazione::Lineare();
    auto b = CurvaAnimazione::Lineare();
    // The pointers differ while the contents match: each call built its own curve.
    EXPECT_NE(a, b);
    EXPECT_EQ(*a, *b);
    // Has to come before Instance() below, which creates the scheduler.
    EXPECT_FALSE(VeskoTween::IsCreato());  // the getters never create the scheduler

    VeskoTween* s = VeskoTween::Instance();
    EXPECT_EQ(CurvaAnimazione::Lineare(), CurvaAnimazione::Lineare());
    EXPECT_EQ(CurvaAnimazione::Pulse(), s->curvaAnimazionePulse);
    // This curve is the exception: even with a scheduler, two calls give two objects, so a change
    // to one is not seen by the other and pointers cannot be used to recognise it.
    EXPECT_NE(CurvaAnimazione::LogaritmicaInversa(), CurvaAnimazione::LogaritmicaInversa());
    EXPECT_NEAR(CurvaAnimazione::LogaritmicaInversa()->Evaluate(0.5f), 0.75f, 1e-6f);
}

TEST(CurvaBezier, PointsOnThePathAndNodeBinding) {
    CurvaBezier c({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
    dx::Vector3 m = c.GetPosizione(0.5f);
    EXPECT_NEAR(m.x, 0.5f, 1e-6f);
    // At 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8, so y is 3/8 + 3/8 = 0.75 and x is 3/8 +
    // 1/8 = 0.5.
    EXPECT_NEAR(m.y, 0.75f, 1e-6f);
    EXPECT_FALSE(c.usaTransform);
    // At t = 2 the weights are -1, 6, -12 and 8, so x is -12 + 8 = -4 and y is 6 - 12 = -6.
    // Callers that want to stay on the path must keep t within 0 and 1.
    EXPECT_EQ(c.GetPosizione(2), dx::Vector3(-4, -6, 0));  // not clamped: the cubic extrapolates

    dx::Engine engine;
    dx::SceneObject* nodi[4];
    for (int i = 0; i < 4; ++i) {
        std::string nome = "P";  // appended: GCC 12 warns (-Wrestrict) on "literal" + std::string
        nome += std::to_string(i);
        nodi[i] = dx::SceneObject::Create(nome);
        nodi[i]->node().SetPosition(dx::Vector3(float(i), 0, 0));
    }
    CurvaBezier n(&nodi[0]->node(), &nodi[1]->node(), &nodi[2]->node(), &nodi[3]->node());
    EXPECT_TRUE(n.usaTransform);
    // The constructor already fills the plain points from the nodes, before any evaluation.
    EXPECT_EQ(n.puntoFinale, dx::Vector3(3, 0, 0));
    nodi[3]->node().SetPosition({3, 6, 0});
    EXPECT_NEAR(n.GetPosizione(1).y, 6.0f, 1e-6f);  // read at every evaluation
    dx::Destroy(nodi[3]);
    // The step lets the destruction take effect before the path is read again.
    engine.Step();
    // The 6 is the height read while the node was alive, not the 0 it had when the path was built.
    EXPECT_NEAR(n.GetPosizione(1).y, 6.0f, 1e-6f);  // a node that has gone keeps its last point

    auto* lineObj = dx::SceneObject::Create("Linea");
    auto* line = lineObj->AddComponent<dx::LineRenderer>();
    c.Disegna(line, 4);
    ASSERT_EQ(line->positionCount(), 4);
    // The points lie at i / count, here 0, 0.25, 0.5 and 0.75, so the drawn line stops short of
    // the path's final point.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(line->positions[size_t(i)], c.GetPosizione(float(i) / 4));
}

TEST(ParametriAnimazione, DefaultsAndTotalDuration) {
    ParametriAnimazione p;
    // The total adds the two times, as the second case shows with 0.5 + 1.0 = 1.5. The default
    // curve gives the Smooth value 0.15625 at 0.25, and passing times alone keeps that curve.
    EXPECT_FLOAT_EQ(p.DurataComplessiva(), 0.2f);
    EXPECT_NEAR(p.curva.Evaluate(0.25f), 0.15625f, 1e-6f);
    ParametriAnimazione q(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(q.DurataComplessiva(), 1.5f);
    EXPECT_EQ(q.curva, p.curva);
    ParametriAnimazione r(0, 1, *CurvaAnimazione::Lineare());
    EXPECT_NEAR(r.curva.Evaluate(0.25f), 0.25f, 1e-6f);
}

TEST(VeskoFrameworkTween, CurveUtilities) {
    EXPECT_EQ(VeskoFrameworkTween::StampaKeyframe(dx::Keyframe(0.5f, 1, 0, -1.85f, 0.333f, 0.1f)),
              "Time: 0.5 ♦ Value: 1 ♦ InTangent: 0 ♦ OutTangent: -1.85 ♦ InWeight: 0.333 ♦ OutWeight: 0.1 ♦ "
              "Weighted Mode: Both");
    dx::LogCapture log;
    EXPECT_EQ(VeskoFrameworkTween::StampaCurvaAnimazione(*CurvaAnimazione::Lineare()), "");
    // The description goes to the log, two lines for each of the two keys: a heading with the
    // index, then the key's values.
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0].text, "Keyframe 0 : ");
    // Searching backwards from position 0 can match just at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(log.lines()[3].text.rfind("Time: 1 ♦ Value: 1", 0), 0u);
    // The slope is taken over a step forward: (0.51 squared - 0.5 squared) / 0.01 = 1.01. The true
    // derivative is 1, and the tolerance is tight enough to tell the two apart.
    EXPECT_NEAR(
        VeskoFrameworkTween::CalcolaPendenzaCurvaAnimazione(*CurvaAnimazione::Esponenziale(), 0.5f, 0.01f),
        1.01f, 1e-3f);
}

}  // namespace

// The UI panels' value-tween library: eases, completion calls and replacement of a running tween.
#include <cmath>

#include "TweenFixture.h"
#include "VeskoFramework/Scripts/tween/TweenUI.h"

namespace {

// With 0.25 s frames a 0.5 s tween arrives on its second step and calls back on the third.
struct TweenUITest : TweenFixture {};

TEST(TweenUIEase, CurvesMatchTheirFormulas) {
    // The bound lies a little above 1 because repeated addition of 0.05 is inexact and could
    // otherwise skip the sample at the end.
    for (float t = 0; t <= 1.0001f; t += 0.05f) {
        EXPECT_NEAR(TweenUI::CurvaDi(TweenUI::Ease::OutQuad)->Evaluate(t), 1 - (1 - t) * (1 - t), 1e-5f);
        EXPECT_NEAR(TweenUI::CurvaDi(TweenUI::Ease::InQuad)->Evaluate(t), t * t, 1e-5f);
        EXPECT_NEAR(TweenUI::CurvaDi(TweenUI::Ease::InSine)->Evaluate(t), 1 - std::cos(t * 3.14159265f / 2),
                    1e-5f);
        EXPECT_NEAR(TweenUI::CurvaDi(TweenUI::Ease::Linear)->Evaluate(t), t, 1e-5f);
    }
}

TEST_F(TweenUITest, MoveToAndScaleToReachTheirTargetsThenCallBack) {
    auto* genitore = Oggetto("Canvas");
    // Doubles local distances, so a world x of 75 differs from the local value and shows which one
    // MoveTo drives.
    genitore->node().SetLocalScale({2, 2, 2});
    auto* pannello = Oggetto("Pannello", genitore);
    int arrivi = 0;
    TweenUI::MoveTo(pannello, {100, 0, 0}, 0.5f, TweenUI::Ease::OutQuad, [&] { ++arrivi; });
    TweenUI::ScaleTo(pannello, dx::Vector3::zero(), 0.5f, TweenUI::Ease::InQuad, [&] { ++arrivi; });
    Passo();
    EXPECT_NEAR(pannello->node().position().x, 75, 1e-4f);  // world position, ease-out at half time
    // Ease-in at half time has covered 0.5 * 0.5 = 0.25, leaving 0.75 of the scale.
    EXPECT_NEAR(pannello->node().localScale().x, 0.75f, 1e-5f);
    Passo(2);
    EXPECT_EQ(arrivi, 2);
    EXPECT_NEAR(pannello->node().position().x, 100, 1e-4f);
    EXPECT_EQ(pannello->node().localScale(), dx::Vector3::zero());
}

TEST_F(TweenUITest, NewMoveReplacesTheRunningOneWithoutItsCallback) {
    auto* pannello = Oggetto("Pannello");
    int spento = 0, acceso = 0;
    auto esci = TweenUI::MoveTo(pannello, {-100, 0, 0}, 1.0f, TweenUI::Ease::InQuad, [&] { ++spento; });
    Passo();
    auto entra = TweenUI::MoveTo(pannello, {0, 50, 0}, 0.5f, TweenUI::Ease::OutQuad, [&] { ++acceso; });
    // True before any step: the old move goes at the call itself, whereas a punch is replaced at
    // the new record's first step.
    EXPECT_FALSE(VeskoTween::IsTweening(esci));
    Passo(3);
    EXPECT_EQ(spento, 0);
    EXPECT_EQ(acceso, 1);
    EXPECT_NEAR(pannello->node().position().y, 50, 1e-4f);
    // The old move was heading for x = -100, so a return to 0 shows that it no longer writes.
    EXPECT_NEAR(pannello->node().position().x, 0, 1e-4f);
}

}  // namespace

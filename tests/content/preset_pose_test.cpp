// The preset poses shipped under data/pose: every file is a complete record the scene can apply,
// within the finger sliders' ranges, and the main scene loads them from its pose menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/MainUi.h"
#include "content/Prova.h"
#include "hand/Movimento.h"
#include "hand_frame.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "scene/Oggetto.h"

namespace dexilo::test {
namespace {

using dexilo::content::SliderRanges;

std::vector<PosaAsset> Shipped() {
    return PosaAsset::CaricaCartella(DEXILO_SOURCE_DATA_DIR "/pose");
}

TEST(PresetPoses, EveryShippedFileIsACompleteRecordWithinTheSliderRanges) {
    const auto presets = Shipped();
    ASSERT_GE(presets.size(), 8u);
    for (const PosaAsset& a : presets) {
        SCOPED_TRACE(a.nome);
        std::string motivo;
        EXPECT_TRUE(a.posa.Applicabile(&motivo)) << motivo;
        EXPECT_EQ(a.posa.nomePosa, a.nome);
        EXPECT_GT(a.posa.zoom, 0);
        EXPECT_GT(a.posa.zoomOrtho, 0);
        EXPECT_GE(a.posa.oggettoAttivo, 0);
        EXPECT_LE(a.posa.oggettoAttivo, 3);
        for (const dx::Color& c : a.posa.coloreLuci) EXPECT_GT(c.r + c.g + c.b, 0.5f) << "a dark light";
        for (std::size_t i = 0; i < 20; ++i) {
            const float v = a.posa.*Posa::Angoli()[i];
            EXPECT_GE(v, SliderRanges()[i][0]) << i;
            EXPECT_LE(v, SliderRanges()[i][1]) << i;
        }
        // The text the app writes for it reads back to the same record.
        Posa riletta;
        ASSERT_TRUE(Posa::DaTesto(a.posa.Testo(), riletta, &motivo)) << motivo;
        EXPECT_EQ(riletta.Testo(), a.posa.Testo());
    }
    // The pen grip holds the cylinder and the ball pose the sphere.
    EXPECT_EQ(presets[0].nome, "01_pen_grip");
    EXPECT_EQ(presets[0].posa.oggettoAttivo, 2);
    EXPECT_EQ(presets[1].nome, "02_hold_ball");
    EXPECT_EQ(presets[1].posa.oggettoAttivo, 1);
}

class MainScenePresets : public ::testing::Test {
  protected:
    void SetUp() override {
        s = dexilo::content::BuildProva();
        engine.Run(3);
    }
    void Settle() { engine.Run(12); }  // past the load's 0.1 s write-back pause

    dx::Engine engine;
    dexilo::content::ProvaScene s;
};

TEST_F(MainScenePresets, EachButtonLoadsItsPresetIntoTheScene) {
    const auto presets = Shipped();
    ASSERT_EQ(s.movimento->listaPosePreset.size(), presets.size());
    ASSERT_EQ(s.ui.posaPreset.size(), 8u);
    for (std::size_t k = 0; k < s.ui.posaPreset.size(); ++k) {
        const Posa& atteso = presets[k].posa;
        SCOPED_TRACE(presets[k].nome);
        EXPECT_EQ(s.ui.posaPreset[k]->object().name(), "Preset" + std::to_string(k + 1));
        s.movimento->CaricaPosa_1_Base();
        Settle();
        const Posa prima = s.movimento->SalvaPosa(-1);
        s.ui.posaPreset[k]->onClick.Invoke();
        Settle();
        const Posa dopo = s.movimento->SalvaPosa(-1);
        int cambiati = 0;
        for (std::size_t i = 0; i < 20; ++i) {
            const auto campo = Posa::Angoli()[i];
            EXPECT_NEAR(dopo.*campo, atteso.*campo, 1e-3f) << i;
            if (std::fabs(dopo.*campo - prima.*campo) > 1) ++cambiati;
        }
        EXPECT_GT(cambiati, 0) << "the preset leaves the fingers as the relaxed pose has them";
        EXPECT_EQ(s.oggetto->numeroOggetto, atteso.oggettoAttivo);
        EXPECT_EQ(dopo.isLuceOn, atteso.isLuceOn);
        for (std::size_t l = 0; l < 3; ++l) {
            EXPECT_NEAR(dopo.coloreLuci[l].r, atteso.coloreLuci[l].r, 1e-4f);
            EXPECT_NEAR(dopo.coloreLuci[l].b, atteso.coloreLuci[l].b, 1e-4f);
        }
    }
}

// Where a preset puts the hand and its prop: both inside a wide and a 4:3 picture, the pen between the
// thumb's and the index's tips, the ball against the fingertips.
TEST_F(MainScenePresets, EachPresetFramesTheHandAndItsPropAndTheGripsHold) {
    constexpr float kCm = 0.05f;
    const auto presets = Shipped();
    auto tip = [&](const char* dito) { return s.hand.bone(std::string("punta") + dito)->node().position(); };
    for (std::size_t k = 0; k < s.ui.posaPreset.size(); ++k) {
        SCOPED_TRACE(presets[k].nome);
        s.ui.posaPreset[k]->onClick.Invoke();
        Settle();
        std::vector<dx::Vector3> prop;
        const int n = s.oggetto->numeroOggetto;
        if (n > 0) {
            const dx::SceneNode& node = s.props.objects[std::size_t(n)]->node();
            const auto* r = s.props.objects[std::size_t(n)]->GetComponent<dx::MeshRenderer>();
            for (const dx::Vector3& v : r->mesh->vertices()) prop.push_back(node.TransformPoint(v));
        }
        for (float aspect : {16.0f / 9, 4.0f / 3}) {
            SCOPED_TRACE(aspect);
            EXPECT_LT(HandFrameReach(s, aspect), 0.97f);
            float reach = 0;
            for (const dx::Vector3& p : prop) reach = std::max(reach, FrameReach(s, p, aspect));
            EXPECT_LT(reach, 0.97f) << "the prop";
        }
        if (n == 2) {  // the pen's axis runs between the thumb's and the index's pads
            const dx::SceneNode& pen = s.props.objects[2]->node();
            const dx::Vector3 c = pen.position(), axis = pen.up();
            for (const char* dito : {"Pollice", "Indice"}) {
                const dx::Vector3 d = tip(dito) - c;
                EXPECT_LT((d - axis * dx::Vector3::Dot(d, axis)).magnitude(), 1.8f * kCm) << dito;
            }
        }
        if (n == 1) {  // the ball rests against the thumb and at least three fingertips
            const dx::SceneNode& ball = s.props.objects[1]->node();
            const float radius = 0.12f * ball.lossyScale().x;
            int touching = 0;
            for (const char* dito : dexilo::content::kNomiDita)
                touching += std::fabs((tip(dito) - ball.position()).magnitude() - radius) < 1.5f * kCm;
            EXPECT_LT(std::fabs((tip("Pollice") - ball.position()).magnitude() - radius), 1.5f * kCm);
            EXPECT_GE(touching, 4);
        }
    }
}

}  // namespace
}  // namespace dexilo::test

/*
 * Tests the colour picker at two levels. The static RGB and HSV conversions run on tables of
 * cases; the fixture tests then drive a wired panel, where a slider change reaches the picker by
 * handler name and the picker's ChangeColor paints the light and its marker. The fixture's
 * constructor builds the objects but runs no frame, so the tests that go through the picker call
 * engine.Step() first to let its start work load the light's colour. The marker's second material
 * stands for the bulb, and the swatch is an image on the picker's own object.
 */
#include "scene/ColorPicker.h"

#include <cmath>
#include <limits>

#include "ScenaArredo.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "scene/ChangeColor.h"

using arredo_test::ScenaArredo;
using dx::Color;

namespace {

// The tolerance absorbs the float error of a trip through HSV. EXPECT rather than ASSERT lets a
// table loop go on to its remaining rows, and caso tells which row failed.
void AtteseColore(Color atteso, Color c, const char* caso) {
    EXPECT_NEAR(c.r, atteso.r, 1e-5f) << caso;
    EXPECT_NEAR(c.g, atteso.g, 1e-5f) << caso;
    EXPECT_NEAR(c.b, atteso.b, 1e-5f) << caso;
    EXPECT_NEAR(c.a, atteso.a, 1e-5f) << caso;
}

}  // namespace

// In the first row the largest channel is 0.5 and the spread 0.3, so S = 0.3 / 0.5 = 0.6 and the
// hue is (2 + 0.3 / 0.3) / 6 = 0.5. Grey and black have no spread, and black would also divide by
// zero for S; both must give hue 0 and S 0.
TEST(ColorPickerConversioni, RGBToHSVWithItsTieBreaks) {
    struct Caso {
        const char* nome;
        Color rgb;
        float h, s, v;
    } casi[] = {
        {"green wins its tie with blue", {0.2f, 0.5f, 0.5f}, 0.5f, 0.6f, 0.5f},
        {"grey", {0.4f, 0.4f, 0.4f}, 0, 0, 0.4f},
        {"black", {0, 0, 0}, 0, 0, 0},
        {"magenta: red wins its tie with blue", {1, 0, 1}, 5.0f / 6.0f, 1, 1},
        {"red", {1, 0, 0}, 0, 1, 1},
        {"pure blue", {0, 0, 1}, 4.0f / 6.0f, 1, 1},
        {"alpha is ignored", {0, 1, 0, 0.25f}, 2.0f / 6.0f, 1, 1},
    };
    for (const Caso& c : casi) {
        // No row expects -1, so an output that the conversion leaves unwritten fails its check.
        float h = -1, s = -1, v = -1;
        ColorPicker::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f) << c.nome;
        EXPECT_NEAR(s, c.s, 1e-6f) << c.nome;
        EXPECT_NEAR(v, c.v, 1e-6f) << c.nome;
    }
}

TEST(ColorPickerConversioni, HSVToRGBRowsClampAndOpaqueAlpha) {
    const float inf = std::numeric_limits<float>::infinity();
    // The row is the floor of hue times 6. Hue -0.1 gives -0.6, row -1 with a fraction of 0.4,
    // hence blue 1 - 0.4 = 0.6. Hue 0.5 gives row 3, where the low channel is 0.5 * (1 - 0.6) =
    // 0.2. Hue 2 gives row 12, which has no entry and yields opaque black.
    struct Caso {
        const char* nome;
        float h, s, v;
        Color rgb;
    } casi[] = {
        {"hue 1 lands in row 6: red", 1, 1, 1, {1, 0, 0, 1}},
        {"no saturation: grey", 0.5f, 0, 0.7f, {0.7f, 0.7f, 0.7f, 1}},
        {"no saturation is not clamped", 0.5f, 0, 1.5f, {1.5f, 1.5f, 1.5f, 1}},
        {"no value: black", 0.3f, 1, 0, {0, 0, 0, 1}},
        {"row 3", 0.5f, 0.6f, 0.5f, {0.2f, 0.5f, 0.5f, 1}},
        {"row -1", -0.1f, 1, 1, {1, 0, 0.6f, 1}},
        {"a row past the table: black", 2, 1, 1, {0, 0, 0, 1}},
        {"an infinite hue: no row", inf, 1, 1, {0, 0, 0, 1}},
        {"a NaN hue: no row", std::nanf(""), 1, 1, {0, 0, 0, 1}},
        {"over-bright value clamps", 0, 1, 2, {1, 0, 0, 1}},
    };
    for (const Caso& c : casi) AtteseColore(c.rgb, ColorPicker::HSVToRGB(c.h, c.s, c.v), c.nome);
}

TEST(ColorPickerConversioni, RoundTripOfSaturatedColours) {
    // HSV carries no alpha and HSVToRGB returns 1, so the comparison holds only for opaque inputs,
    // which is what the three-channel colours are.
    for (Color c :
         {Color{0.9f, 0.3f, 0.1f}, Color{0.1f, 0.8f, 0.4f}, Color{0.3f, 0.2f, 0.7f}, Color{1, 1, 0}}) {
        float h, s, v;
        ColorPicker::RGBToHSV(c, h, s, v);
        AtteseColore(c, ColorPicker::HSVToRGB(h, s, v), "round trip");
    }
}

// One light with its marker and its picker panel: four sliders bound as the scene binds them.
class ColorPickerTest : public ScenaArredo {
  protected:
    ColorPickerTest() {
        auto* lo = dx::SceneObject::Create("Luce");
        luce = lo->AddComponent<dx::Light>();
        luce->color = {0.2f, 0.5f, 0.5f, 1};
        auto* mo = dx::SceneObject::Create("Marcatore", lo);
        marcatore = mo->AddComponent<dx::MeshRenderer>();
        lampadina = Materiale("Lampadina");
        // The order matters: ChangeColor paints the second entry, so the bulb has to come after
        // the stem.
        marcatore->SetSharedMaterials({Materiale("Stelo"), lampadina});
        cc = lo->AddComponent<ChangeColor>();
        cc->luce = luce;
        cc->r = marcatore;

        auto* po = dx::SceneObject::Create("Picker");
        campione = po->AddComponent<dx::UiImage>();
        picker = po->AddComponent<ColorPicker>();
        picker->cc = cc;
        const char* handler[] = {"GetH", "GetS", "GetV", "GetA"};
        // The order H, S, V, A is shared by the handler names, the sliders array and the picker's
        // four fields; the tests rely on it when they index sliders. The handler names are
        // strings, so a rename in the picker shows up when the tests run, not when they compile.
        for (int k = 0; k < 4; ++k) {
            sliders[k] = dx::SceneObject::Create(handler[k], po)->AddComponent<dx::Slider>();
            sliders[k]->onValueChanged.Bind(picker, handler[k]);
        }
        picker->Hue = sliders[0];
        picker->Saturation = sliders[1];
        picker->Value = sliders[2];
        picker->Alpha = sliders[3];
    }

    dx::Light* luce = nullptr;
    dx::MeshRenderer* marcatore = nullptr;
    dx::MaterialPtr lampadina;
    ChangeColor* cc = nullptr;
    dx::UiImage* campione = nullptr;
    ColorPicker* picker = nullptr;
    dx::Slider* sliders[4] = {};
};

TEST_F(ColorPickerTest, StartShowsTheLightsColourOnTheSliders) {
    // Start converts (0.2, 0.5, 0.5) to H 0.5, S 0.6, V 0.5. The light and marker checks below
    // show that filling in the sliders leaves the colour it was read from intact.
    engine.Step();
    EXPECT_NEAR(sliders[0]->value(), 0.5f, 1e-6f);
    EXPECT_NEAR(sliders[1]->value(), 0.6f, 1e-6f);
    EXPECT_NEAR(sliders[2]->value(), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(sliders[3]->value(), 1);
    AtteseColore({0.2f, 0.5f, 0.5f, 1}, campione->color(), "swatch");
    AtteseColore({0.2f, 0.5f, 0.5f, 1}, luce->color, "light");
    AtteseColore({0.2f, 0.5f, 0.5f, 1}, lampadina->color(), "marker");
}

TEST_F(ColorPickerTest, SlidersRecolourLightMarkerAndSwatchAndHueResetsAlpha) {
    engine.Step();
    // Alpha goes down first so that the hue change has something to reset. With alpha still at 1,
    // the opaque check would pass even if the hue handler left alpha alone.
    sliders[3]->SetValue(0.5f);
    AtteseColore({0.2f, 0.5f, 0.5f, 0.5f}, luce->color, "alpha only");
    sliders[0]->SetValue(0);  // hue 0 at S 0.6, V 0.5: (0.5, 0.2, 0.2)
    AtteseColore({0.5f, 0.2f, 0.2f, 1}, luce->color, "hue makes it opaque");
    AtteseColore(luce->color, lampadina->color(), "marker follows");
    AtteseColore(luce->color, campione->color(), "swatch follows");
    AtteseColore(luce->color, picker->col, "col");
}

// Aggiorna can't leave alpha to the slider's change event here: setting 0.5 on a slider that
// already reads 0.5 is no change, and the hue step would leave alpha at 1.
TEST_F(ColorPickerTest, LoadedColourKeepsItsAlphaWhenTheAlphaSliderStandsThere) {
    engine.Step();
    sliders[3]->SetValue(0.5f);
    // The hue moves (the handler makes the colour opaque), the alpha slider already reads 0.5.
    picker->Aggiorna({0.9f, 0.3f, 0.1f, 0.5f});
    AtteseColore({0.9f, 0.3f, 0.1f, 0.5f}, luce->color, "light");
    AtteseColore({0.9f, 0.3f, 0.1f, 0.5f}, campione->color(), "swatch");
}

TEST_F(ColorPickerTest, NaNAndOutOfRangeChannelsAreClampedBeforeConversion) {
    engine.Step();
    // Red NaN counts as 0, green 2 becomes 1 and blue -1 becomes 0, while a NaN alpha counts as 1,
    // giving opaque green.
    picker->Aggiorna({std::nanf(""), 2, -1, std::nanf("")});
    AtteseColore({0, 1, 0, 1}, luce->color, "light");
    AtteseColore({0, 1, 0, 1}, lampadina->color(), "marker");
    // A NaN that reached a slider would stay there and feed later conversions, so the sliders are
    // checked as well as the colours.
    for (dx::Slider* s : sliders) EXPECT_TRUE(std::isfinite(s->value()));
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "ColorPicker"));
}

TEST_F(ColorPickerTest, MarkerWithoutASecondMaterialStillColoursTheLight) {
    // The list is now too short to hold a bulb. SetColor must still colour the light and report
    // the gap with a warning.
    marcatore->SetSharedMaterials({Materiale("Solo")});
    cc->SetColor({0, 0, 1, 1});
    AtteseColore({0, 0, 1, 1}, luce->color, "light");
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "second material"));
}

// The main screen's layout in both reference orientations and on a tall phone, with each panel and
// mode open: labels fit their boxes at a legible size; every control a finger can reach is
// finger-sized, wholly on screen and clear of the others.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/MainUi.h"
#include "platform/app/Application.h"
#include "platform/core/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

using dexilo::content::MainUi;
using dx::SceneObject;
using dx::Vector2;

namespace {

// Compared with fontSize() as it stands, with no division by the canvas scale.
constexpr float kCarattereMinimo = 14;  // canvas units
// Controls are measured in screen pixels, so their short side is divided by the scale factor
// first: at a factor of 2, a control needs 88 pixels to pass.
constexpr float kDitoMinimo = 44;       // canvas units, the short side of a control

// One screen to lay the UI out on. The size is in pixels and sets what counts as on screen; the
// reference resolution goes to the canvas scaler.
struct Schermo {
    const char* nome;
    int w, h;
    Vector2 riferimento;  // the shell's reference resolution for that orientation
};
const Schermo kSchermi[] = {
    {"landscape 800x600", 800, 600, {800, 600}},
    {"portrait 720x1280", 720, 1280, {720, 1280}},
    {"tall phone, landscape", 2340, 1080, {800, 600}},
    {"tall phone, portrait", 1080, 2340, {720, 1280}},
};

// Where the shell's slide leaves a panel: on its marker (they share anchors and pivot).
void Porta(SceneObject* panel, SceneObject* marker) {
    panel->SetActive(true);
    panel->GetComponent<dx::UIRect>()->SetAnchoredPosition(
        marker->GetComponent<dx::UIRect>()->anchoredPosition());
}
// Hides by scaling to zero and leaves the objects active, so the searches below still find them.
// Raggiungibili drops them because their rectangle has no side left.
void Nascondi(std::initializer_list<dx::Button*> buttons) {
    for (dx::Button* b : buttons) b->object().node().SetLocalScale(dx::Vector3::zero());
}
// Undoes Nascondi by restoring the scale. It does not activate an object, so a button that is
// inactive stays out of sight.
void Mostra(std::initializer_list<dx::Button*> buttons) {
    for (dx::Button* b : buttons) b->object().node().SetLocalScale(dx::Vector3::one());
}

// A side panel on screen as its Entra… operation leaves it: main buttons away, its check button shown.
void SulloSchermo(MainUi& u, SceneObject* panel, SceneObject* marker, dx::Button* conferma) {
    Nascondi({u.lucchetto, u.freePose, u.pose, u.setting});
    Mostra({conferma});
    Porta(panel, marker);
}

// Each state as the shell leaves it once its tweens have finished.
struct Stato {
    // The test runs apri on a UI that has already stepped once, then steps again before measuring.
    const char* nome;
    std::function<void(MainUi&)> apri;
};
// Built on the first call and shared afterwards. The lambdas capture nothing and get the UI as an
// argument, so one list serves every freshly built screen.
const std::vector<Stato>& Stati() {
    static const std::vector<Stato> stati = {
        {"main screen", [](MainUi&) {}},
        {"select mode, a proximal phalanx",
         [](MainUi& u) {
             // Select mode leaves freePose in view, unlike the side panels, which hide it along
             // with the other three.
             Nascondi({u.lucchetto, u.pose, u.setting});
             u.apriChiudiMano->SetActive(true);
             u.testoSelect->SetActive(true);
             u.undo->object().SetActive(true);
             u.sliders[0]->object().SetActive(true);
             u.sliders[1]->object().SetActive(true);
         }},
        {"select mode, the wrist",
         [](MainUi& u) {
             Nascondi({u.lucchetto, u.pose, u.setting});
             u.apriChiudiMano->SetActive(true);
             u.undo->object().SetActive(true);
             u.menuPolso->SetActive(true);
         }},
        {"settings", [](MainUi& u) { SulloSchermo(u, u.menuSetting, u.menuSettingFine, u.confermaSetting); }},
        {"lights",
         [](MainUi& u) {
             SulloSchermo(u, u.menuLuci, u.menuSettingFine, u.confermaSetting);
             u.picker[1].root->SetActive(true);
             u.selettoreLuce->SetActive(true);
         }},
        {"effects", [](MainUi& u) { SulloSchermo(u, u.menuFx, u.menuSettingFine, u.confermaSetting); }},
        {"prop",
         [](MainUi& u) {
             SulloSchermo(u, u.menuOggetto, u.menuSettingFine, u.confermaSetting);
             u.interfacciaOggetto->SetActive(true);
             u.pomello->node().SetLocalEulerAngles({0, 0, 90});  // the knob turned a quarter
         }},
        {"poses", [](MainUi& u) { SulloSchermo(u, u.menuPose, u.menuPoseFine, u.confermaPose); }},
        {"load slots",
         [](MainUi& u) {
             // The pose panel stays open and the load panel is put on its own marker over this
             // state, so a control of the former counts only while nothing else is on top at its
             // centre.
             SulloSchermo(u, u.menuPose, u.menuPoseFine, u.confermaPose);
             Porta(u.menuCarica, u.menuSalvataggioFine);
         }},
        {"credits", [](MainUi& u) { u.creditMenu->SetActive(true); }},
        {"suggestion box", [](MainUi& u) { u.pannelloSuggerimento->SetActive(true); }},
        {"what's new", [](MainUi& u) { u.bacheca->SetActive(true); }},
        {"replace a saved pose",
         [](MainUi& u) {
             u.domandaSovrascrivi->SetText("Slot 9 holds a pose.\nReplace it with this one?");
             u.confermaSovrascrivi->SetActive(true);
         }},
    };
    return stati;
}

// Axis-aligned, with x0 <= x1 and y0 <= y1 as Su fills it. Lato is the shorter side, the one a
// finger would miss first.
struct Rettangolo {
    float x0, y0, x1, y1;  // screen pixels
    float Lato() const { return std::min(x1 - x0, y1 - y0); }
};
// The bounding box of the object's four corners. Taking the minimum and maximum, not two fixed
// corners, keeps it right when the object is turned, as the knob is in the prop state, where a
// given corner ends up on another side. The object must have a UIRect.
Rettangolo Su(const SceneObject& o) {
    Vector2 c[4];
    o.GetComponent<dx::UIRect>()->GetWorldCorners(c);
    Rettangolo r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vector2& p : c) {
        r.x0 = std::min(r.x0, p.x), r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x), r.y1 = std::max(r.y1, p.y);
    }
    return r;
}
// The shared area in square pixels. Boxes spanning 0 to 50 and 40 to 90 across, both 0 to 50 high,
// give 10 * 50 = 500. Both extents must be positive: boxes apart on both axes have two negative
// ones, whose product would look like an overlap.
float Sovrapposizione(const Rettangolo& a, const Rettangolo& b) {
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

// Controls a finger can press now: shown, not shrunk away, and the topmost UI under their centre.
std::vector<SceneObject*> Raggiungibili(const MainUi& u, const dx::EventSystem& es) {
    std::vector<SceneObject*> tutti;
    for (auto* s : u.canvas->object().GetComponentsInChildren<dx::Selectable>(false)) {
        bool prende = false;  // display-only toggles (the style rows' marks) take no touches
        for (auto* g : s->object().GetComponentsInChildren<dx::Graphic>(false)) prende |= g->raycastTarget;
        if (prende) tutti.push_back(&s->object());
    }
    // These two are added by hand, beside the Selectables found above, and only when their parents
    // are active too.
    for (SceneObject* pad : {u.trascina, u.pomello})
        if (pad->activeInHierarchy()) tutti.push_back(pad);
    std::vector<SceneObject*> out;
    for (SceneObject* o : tutti) {
        const Rettangolo r = Su(*o);
        if (r.Lato() < 1) continue;
        const dx::Graphic* top = es.RaycastTop({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
        // The hit may be the control's own graphic or one nested in it, such as a label. A control
        // covered at its centre is left out of the checks; one covered only at an edge stays in,
        // and the overlap check can then report it.
        if (top && top->object().node().IsChildOf(&o->node())) out.push_back(o);
    }
    return out;
}

TEST(MainUiLayout, EveryStateIsLegibleFingerSizedAndOnScreen) {
    for (const Schermo& sc : kSchermi) {
        for (const Stato& st : Stati()) {
            SCOPED_TRACE(std::string(sc.nome) + ", " + st.nome);
            // Engine and UI are new for each pair of screen and state, so nothing opened for one
            // state carries over to the next.
            dx::Engine engine;
            dx::Screen::SetSize(sc.w, sc.h);
            MainUi u = dexilo::content::BuildMainUi();
            u.scaler->SetReferenceResolution(sc.riferimento);
            dx::EventSystem* es = dx::UiFactory::CreateEventSystem();
            // The first step runs the UI in its initial state, before apri changes it; the one
            // after apri comes before any measuring.
            engine.Step();
            st.apri(u);
            engine.Step();
            const float scala = u.scaler->ComputeScaleFactor(sc.w, sc.h);

            for (auto* t : u.canvas->object().GetComponentsInChildren<dx::TextBase>(false)) {
                // A label with no text has nothing to cut off, so its font size is not checked
                // either.
                if (t->text().empty()) continue;
                const dx::Rect box = t->object().GetComponent<dx::UIRect>()->rect();
                const std::string chi = t->object().HierarchyPath() + " \"" + t->text() + "\"";
                EXPECT_GE(t->fontSize(), kCarattereMinimo) << chi;
                // Wrapped text that is too long grows in height, unwrapped text in width, so only
                // that side is compared. The half unit allows for rounding.
                if (t->horizontalOverflow == dx::HorizontalWrap::Wrap)
                    EXPECT_LE(t->preferredHeight(), box.height + 0.5f) << chi << " is cut off";
                else
                    EXPECT_LE(t->preferredWidth(), box.width + 0.5f) << chi << " is cut off";
            }

            const std::vector<SceneObject*> controlli = Raggiungibili(u, *es);
            // With an empty list the loop below would pass without checking a single control.
            EXPECT_FALSE(controlli.empty());
            for (std::size_t i = 0; i < controlli.size(); ++i) {
                const Rettangolo a = Su(*controlli[i]);
                const std::string chi = controlli[i]->HierarchyPath();
                EXPECT_GE(a.Lato() / scala, kDitoMinimo) << chi << " is too small for a finger";
                EXPECT_TRUE(a.x0 >= -0.5f && a.y0 >= -0.5f && a.x1 <= float(sc.w) + 0.5f &&
                            a.y1 <= float(sc.h) + 0.5f)
                    << chi << " is partly off screen";
                // Starting at i + 1 compares each pair once and never a control with itself.
                for (std::size_t j = i + 1; j < controlli.size(); ++j) {
                    const SceneObject* b = controlli[j];
                    // A control nested in another lies over it by design, so such pairs are not
                    // compared.
                    if (b->node().IsChildOf(&controlli[i]->node()) ||
                        controlli[i]->node().IsChildOf(&b->node()))
                        continue;
                    // Under one square pixel passes, so neighbours that share an edge are not
                    // reported over rounding.
                    EXPECT_LT(Sovrapposizione(a, Su(*b)), 1.0f) << chi << " overlaps " << b->HierarchyPath();
                }
            }
        }
    }
}

}  // namespace

namespace {

// Keys count slots from 1 and the vectors from 0: PosaUtente_3 is index 2, PosaUtente_9 is index
// 8.
TEST(MainUiSlots, TheLoadPanelOffersOnlySlotsThatHoldAPose) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path cartella =
        std::filesystem::temp_directory_path() / ("dexilo_slot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(cartella);
    {
        // The inner block ends the lives of the UI, the engine and the store before the folder is
        // removed.
        dx::Prefs prefs(cartella / dx::Prefs::kFileName);
        // BuildMainUi takes no store as an argument, so the current one is set before the UI is
        // built.
        dx::Prefs::SetCurrent(&prefs);
        dx::Engine engine;
        dx::Screen::SetSize(800, 600);
        MainUi u = dexilo::content::BuildMainUi();
        // Written after the UI is built but before the panel opens, so a panel that looked at the
        // slots only while being built would fail here.
        prefs.SetString("PosaUtente_3", "{}");
        u.menuCarica->SetActive(true);
        for (std::size_t k = 0; k < u.slotCarica.size(); ++k)
            EXPECT_EQ(u.slotCarica[k]->interactable(), k == 2) << "slot " << k + 1;
        // Checked again at every opening.
        u.menuCarica->SetActive(false);
        // Saved while the panel is closed; slot 9 was not interactable at the first opening and
        // must be at the second.
        prefs.SetString("PosaUtente_9", "{}");
        u.menuCarica->SetActive(true);
        EXPECT_TRUE(u.slotCarica[8]->interactable());
        EXPECT_TRUE(u.slotSalva[0]->interactable()) << "every slot can be saved to";

        // The save panel colours the taken slots and follows a save made while it is open.
        auto colore = [&](std::size_t k) {
            return u.slotSalva[k]->object().GetComponent<dx::UiImage>()->color();
        };
        const dx::UiTheme& tema = dx::UiTheme::Current();
        u.menuSalvataggio->SetActive(true);
        // The colours are read after a step, whereas the load panel's buttons are checked straight
        // after SetActive.
        engine.Step();
        EXPECT_EQ(colore(2), tema.accent);
        EXPECT_EQ(colore(8), tema.accent);
        EXPECT_EQ(colore(0), tema.button);
        // The panel is not reopened here: slot 1 has to go from the plain button colour to the
        // accent within one step.
        prefs.SetString("PosaUtente_1", "{}");
        engine.Step();
        EXPECT_EQ(colore(0), tema.accent);
        // The store is a local of this block, so the current pointer is cleared before it is
        // destroyed and would dangle.
        dx::Prefs::SetCurrent(nullptr);
    }
    // With an error code, a failed removal does not throw, and the leftover folder does not fail
    // the test.
    std::error_code ec;
    std::filesystem::remove_all(cartella, ec);
}

}  // namespace

/*
 * Builds a demo scene in code and registers the builder under the scene's name. Build makes the
 * camera, the canvas and a panel, then adds captioned rows of widgets as children of the panel at
 * fixed offsets from its top-left corner. The button and slider listeners outlive the call to
 * Build, so they hold their labels through Ref and check them before use.
 */
#include "platform/ui/WidgetGallery.h"

#include <cstdio>

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Icons.h"
#include "platform/ui/UiFactory.h"

namespace dx {

namespace {
// Places a widget by its top-left corner, measured from the top-left of its parent.
template <class T>
T* TopLeft(T* c, float x, float y) {
    UIRect* r = RectOf(c->object());
    // Both anchors and the pivot sit at the top-left, so x and y measure from corner to corner.
    r->SetAnchors({0, 1}, {0, 1});
    r->SetPivot({0, 1});
    // y is negated because anchored positions grow upwards while callers count down: (32, 24) is
    // stored as (32, -24).
    r->SetAnchoredPosition({x, -y});
    return c;
}

Text* Caption(SceneObject* parent, const std::string& s, float x, float y) {
    Text* t = UiFactory::CreateText(parent, "Caption " + s, s, {640, 30}, 20, TextAnchor::MiddleLeft);
    t->SetColor(UiTheme::Current().hint);
    return TopLeft(t, x, y);
}

std::string Format(const char* fmt, float v) {
    char buf[32];
    // snprintf cuts the output to 31 characters plus the terminator, so a long number is shortened
    // instead of overrunning buf.
    std::snprintf(buf, sizeof buf, fmt, double(v));
    return buf;
}

void Build(Scene&) {
    SceneObject* camObj = SceneObject::Create("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color(0.30f, 0.33f, 0.38f, 1);

    Canvas* canvas = UiFactory::CreateCanvas("Canvas", {720, 1280}, 0.5f);
    UiFactory::CreateEventSystem();
    SceneObject* root = &canvas->object();
    const UiTheme& theme = UiTheme::Current();

    UiImage* panel = UiFactory::CreatePanel(root, "Panel", {0, 0});
    RectOf(panel->object())->Stretch(24);
    SceneObject* p = &panel->object();

    Text* title = TopLeft(
        UiFactory::CreateText(p, "Title", "Widget gallery", {560, 56}, 40, TextAnchor::MiddleLeft), 32, 24);
    title->fontStyle = FontStyle::Bold;

    Caption(p, "Buttons: normal, disabled, icons", 32, 96);
    Button* ok = TopLeft(UiFactory::CreateButton(p, "Button OK", "Conferma", {200, 72}), 32, 132);
    Button* off = TopLeft(UiFactory::CreateButton(p, "Button Disabled", "Disattivo", {200, 72}), 248, 132);
    off->SetInteractable(false);
    const char32_t iconSet[] = {icons::kLock, icons::kCamera, icons::kUndo, icons::kCog};
    // Steps of 80 leave 16 between the 64 wide buttons; i = 3 goes to column 1, row 1, at (544,
    // 212).
    for (int i = 0; i < 4; ++i)  // two by two on the right
        TopLeft(UiFactory::CreateIconButton(p, "Icon " + std::to_string(i), iconSet[i], 64),
                464 + float(i % 2) * 80, 132 + float(i / 2) * 80);
    Text* clicks = TopLeft(
        UiFactory::CreateText(p, "Clicks", "Clicks: 0", {200, 40}, 22, TextAnchor::MiddleLeft), 32, 212);
    Ref<Text> clicksRef = clicks;
    // The counter is shared with the listener, which keeps it alive after Build returns. It
    // advances only while the label still exists.
    auto count = std::make_shared<int>(0);
    ok->onClick.AddListener([clicksRef, count] {
        if (clicksRef) clicksRef->SetText("Clicks: " + std::to_string(++*count));
    });

    Caption(p, "Slider (0 to 100) and vertical slider", 32, 300);
    Slider* slider = TopLeft(UiFactory::CreateSlider(p, "Slider", 0, 100, 35), 32, 336);
    // The first text is read from the slider itself, since the listener that updates it is added
    // only afterwards; a value of 35 shows as "35".
    Text* value = TopLeft(
        UiFactory::CreateText(p, "Slider Value", Format("%.0f", slider->value()), {80, 64}, 28), 440, 336);
    Ref<Text> valueRef = value;
    slider->onValueChanged.AddListener([valueRef](float v) {
        if (valueRef) valueRef->SetText(Format("%.0f", v));
    });
    Slider* vertical = TopLeft(
        UiFactory::CreateSlider(p, "Vertical Slider", 0, 1, 0.7f, SliderDirection::BottomToTop, {64, 300}),
        584, 300);
    (void)vertical;

    Caption(p, "Toggles", 32, 420);
    TopLeft(UiFactory::CreateToggle(p, "Toggle Fisheye", "Fisheye", true), 32, 456);
    TopLeft(UiFactory::CreateToggle(p, "Toggle Manga", "Manga", false), 300, 456);

    Caption(p, "Dropdown", 32, 540);
    TopLeft(UiFactory::CreateDropdown(p, "Dropdown", {"Nessun oggetto", "Cubo", "Sfera", "Cilindro"}), 32,
            576);

    Caption(p, "Text fields", 32, 664);
    TopLeft(UiFactory::CreateTextField(p, "Field Empty", "Scrivi un suggerimento...", {540, 72}), 32, 700);
    TextField* filled = TopLeft(UiFactory::CreateTextField(p, "Field Filled", "", {540, 72}), 32, 784);
    // The accented letter takes two bytes in UTF-8, so this field also shows how the widget
    // handles multi-byte characters.
    filled->SetTextWithoutNotify("Più luce sulla mano, grazie!");

    Caption(p, "Rich text and a long text wrapped and clipped in its box", 32, 872);
    TopLeft(UiFactory::CreateRichText(p, "Rich",
                                      "<b>Grassetto</b>, <i>corsivo</i>, <color='red'>\u2663 rosso</color> e "
                                      "<color=#5da0ffff>blu</color>",
                                      {640, 40}, 24, TextAnchor::MiddleLeft),
            32, 904);
    UiImage* box =
        TopLeft(UiFactory::CreateImage(p, "Long Text Box", {608, 120}, Color(0, 0, 0, 0.25f), 10), 32, 952);
    Text* longText =
        UiFactory::CreateText(&box->object(), "Long Text",
                              "Questo testo e' molto lungo: va a capo alle parole e quello che non entra nel "
                              "riquadro viene tagliato "
                              "senza uscire dai bordi, anche con "
                              "parolelunghissimesenzaspazichenonentranoinunariga e altre righe ancora "
                              "che non si vedranno mai.",
                              {0, 0}, 22, TextAnchor::UpperLeft);
    // An inset of 10 on each side of the 608 x 120 box leaves 588 x 100 for the text to wrap and
    // clip in.
    RectOf(longText->object())->Stretch(10);

    Caption(p, "Group fade (alpha 0.4)", 32, 1088);
    UiImage* faded = TopLeft(UiFactory::CreateImage(p, "Faded Group", {608, 80}, theme.accent, 16), 32, 1120);
    // The group sits on the image's object and the label is added beneath it, so one alpha covers
    // both.
    faded->object().AddComponent<CanvasGroup>()->SetAlpha(0.4f);
    UiFactory::CreateText(&faded->object(), "Faded Label", "Pannello semitrasparente", {580, 60}, 26);
}
}  // namespace

void RegisterWidgetGallery() {
    SceneManager::Register(kWidgetGalleryScene, Build);
}

}  // namespace dx

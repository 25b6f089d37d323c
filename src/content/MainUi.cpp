/*
 * Creates the main scene's whole interface in code and returns pointers to its widgets, without
 * attaching any press handler: the caller does the wiring. BuildMainUi puts nearly everything on
 * one canvas, and the order of creation matters, since later siblings lie over earlier ones.
 * Around it are small behaviours that keep the canvas scale, the angle captions and the save slots
 * up to date, and one that asks before a stored pose is overwritten. Most panels and cards start
 * hidden, and the side and slot panels are built off screen, next to empty marker objects that
 * give their closed and open positions.
 */
#include "content/MainUi.h"

#include <cmath>

#include "hand/Movimento.h"
#include "platform/app/Application.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Icons.h"
#include "ui/Interfaccia.h"

namespace dexilo::content {

DX_REFLECT_BEGIN(AdattaScala, dx::Behaviour)
DX_FIELD(scaler)
DX_REFLECT_END()

DX_REFLECT_BEGIN(SlotOccupati, dx::Behaviour)
DX_FIELD(slot)
DX_FIELD(segnaOccupati)
DX_REFLECT_END()

DX_REFLECT_BEGIN(ConfermaSalva, dx::Behaviour)
DX_FIELD(movimento)
DX_FIELD(interfaccia)
DX_FIELD(domanda)
DX_FIELD(inAttesa)
DX_METHOD(Scegli)
DX_METHOD(Sostituisci)
DX_METHOD(Annulla)
DX_REFLECT_END()

void ConfermaSalva::Scegli(int slot) {
    // An empty slot is saved at once. A used one is parked in inAttesa and the card opens;
    // Sostituisci or Annulla then ends the wait. Slots count from 1, because 0 means nothing is
    // waiting.
    if (!dx::Prefs::Current().HasKey(Movimento::ChiavePosa(slot))) {
        Salva(slot);
        return;
    }
    inAttesa = slot;
    if (domanda)
        domanda->SetText("Slot " + std::to_string(slot) + " holds a pose.\nReplace it with this one?");
    if (scheda) scheda->SetActive(true);
}

void ConfermaSalva::Sostituisci() {
    // The number is copied first because Annulla sets inAttesa back to 0. With slot 4 waiting,
    // reading it after that call would give 0 and nothing would be saved.
    const int slot = inAttesa;
    Annulla();
    // A press with nothing waiting only closes the card.
    if (slot > 0) Salva(slot);
}

// Serves both as the answer "keep it" and as the clean-up step of Sostituisci, so the waiting slot
// and the card are always cleared together.
void ConfermaSalva::Annulla() {
    inAttesa = 0;
    if (scheda) scheda->SetActive(false);
}

// The common end of both paths, direct or confirmed: store the pose, then leave the save menu.
// Either pointer may be unset, and its step is then skipped.
void ConfermaSalva::Salva(int slot) {
    if (movimento) movimento->SalvaPosaUtente(slot);
    if (interfaccia) interfaccia->EsciMenuSalvataggio();
}

DX_REFLECT_BEGIN(EtichettaAngolo, dx::Behaviour)
DX_FIELD(slider)
DX_FIELD(testo)
DX_FIELD(nome)
DX_REFLECT_END()

void EtichettaAngolo::Update() {
    // The slider is polled each frame, so the caption follows it whether a finger or code moved
    // it.
    if (!slider || !testo) return;
    const float v = slider->value();
    // Rounding a NaN or an infinity to an integer has no defined result, so the last good caption
    // stays.
    if (!std::isfinite(v)) return;
    const int gradi = int(std::lround(v));
    // The text is rebuilt only when the whole degree changes: going from 12.1 to 12.4 costs
    // nothing, while 12.5 rounds to 13 and rewrites it.
    if (gradi == mostrato_) return;
    mostrato_ = gradi;
    testo->SetText(nome + "   " + std::to_string(gradi) + "\u00b0");
}

// Refreshing on enable means a panel shows the current slots each time it opens, with no call from
// whoever opens it.
void SlotOccupati::OnEnable() {
    Aggiorna();
}

void SlotOccupati::Update() {
    // Only the save menu refreshes while open, so a slot filled there changes colour in place. The
    // load menu is brought up to date on enable alone.
    if (segnaOccupati) Aggiorna();
}

// One routine serves both menus. For loading, an empty slot cannot be pressed; for saving, every
// slot stays pressable and the used ones take the accent colour.
void SlotOccupati::Aggiorna() {
    const dx::Prefs& prefs = dx::Prefs::Current();
    const dx::UiTheme& tema = dx::UiTheme::Current();
    for (std::size_t k = 0; k < slot.size(); ++k) {
        if (!slot[k]) continue;
        // List positions start at 0 and slots at 1, so slot[0] is looked up under the key for slot
        // 1. A null entry is skipped but still uses up its number.
        const bool occupato = prefs.HasKey(Movimento::ChiavePosa(int(k) + 1));
        if (!segnaOccupati) {
            slot[k]->SetInteractable(occupato);
        } else if (auto* sfondo = slot[k]->object().GetComponent<dx::UiImage>()) {
            sfondo->SetColor(occupato ? tema.accent : tema.button);
        }
    }
}

void AdattaScala::Applica() {
    if (!scaler) return;
    // With the 800 by 600 layout the limit is 1.33. A 1920 by 1080 screen (1.78) matches by
    // height, scale 1.8, and the canvas is about 1067 by 600; a 1080 by 1920 one (0.56) matches by
    // width, scale 1.35, and gets 800 by about 1422.
    const dx::Vector2 ref = scaler->referenceResolution;
    const int w = dx::Screen::width(), h = dx::Screen::height();
    // A zero height on either side would make the ratios below divide by zero; the previous match
    // value is kept instead.
    if (w <= 0 || h <= 0 || ref.x <= 0 || ref.y <= 0) return;
    // By height on screens wider than the layout, by width on narrower ones: never less than the
    // reference rectangle in either direction.
    scaler->matchWidthOrHeight = float(w) / float(h) >= ref.x / ref.y ? 1.0f : 0.0f;
}

using dx::Button;
using dx::SceneObject;
using dx::Vector2;

namespace {

// Font Awesome 4.7 glyphs the shared icon table does not name.
constexpr char32_t kIconaPugno = 0xf255;   // hand-rock-o: close the hand
constexpr char32_t kIconaIndica = 0xf25a;  // hand-pointer-o: tap to select

constexpr float kPannelloOpaco = 1.0f;  // panels hide what is behind them

// The callers use the result without a null check, so pass only objects that carry a UIRect.
dx::UIRect* R(SceneObject* o) {
    return o->GetComponent<dx::UIRect>();
}
template <class T>
SceneObject* O(T* c) {
    return &c->object();
}

// Anchors a widget at `anchor` of its parent with the same pivot, `pos` canvas units away.
template <class T>
T* At(T* w, Vector2 anchor, Vector2 pos) {
    // Because the pivot equals the anchor, the offset runs between matching points of parent and
    // widget. Anchor {1, 1} with {-16, -16} puts the widget's top right corner 16 units in from
    // the parent's. The widget is returned so that calls can be nested.
    dx::UIRect* r = R(O(w));
    r->SetAnchors(anchor, anchor);
    r->SetPivot(anchor);
    r->SetAnchoredPosition(pos);
    return w;
}
SceneObject* AtObj(SceneObject* o, Vector2 anchor, Vector2 pos) {
    dx::UIRect* r = R(o);
    r->SetAnchors(anchor, anchor);
    r->SetPivot(anchor);
    r->SetAnchoredPosition(pos);
    return o;
}

dx::Text* Label(SceneObject* parent, const std::string& name, const std::string& text, Vector2 size,
                float font, dx::TextAnchor align = dx::TextAnchor::MiddleCenter) {
    auto* t = dx::UiFactory::CreateText(parent, name, text, size, font, align);
    // Text takes no touches, so a caption lying over a button or slider does not swallow the
    // press.
    t->raycastTarget = false;
    return t;
}

// A panel with a title bar; its content area starts 56 units below the top.
SceneObject* Panel(SceneObject* parent, const std::string& name, const std::string& title, Vector2 size) {
    auto* p = dx::UiFactory::CreatePanel(parent, name, size);
    dx::Color c = p->color();
    c.a = kPannelloOpaco;
    p->SetColor(c);
    // The title starts 8 units down and is 48 tall, which gives the 56 units the content has to
    // stay below.
    At(Label(O(p), "Titolo", title, {size.x - 100, 48}, 26), {0.5f, 1}, {0, -8});
    return O(p);
}

// A full-screen dimmed layer that takes every touch: a card on it is modal.
SceneObject* Scrim(SceneObject* root, const std::string& name) {
    auto* s = dx::UiFactory::CreateImage(root, name, {0, 0}, dx::Color(0, 0, 0, 0.55f));
    // The zero size passed at creation does not matter, because stretching ties the layer to its
    // parent's edges.
    R(O(s))->Stretch();
    return O(s);
}

// A modal card: a titled panel on a dimmed layer that takes every touch. The layer starts hidden.
SceneObject* Card(SceneObject* root, const std::string& name, const std::string& title, Vector2 size,
                  SceneObject*& layer) {
    // Two objects come back: the layer, through the reference, is what gets shown and hidden, and
    // the returned card is the parent for the content. The card itself stays active, so switching
    // the layer is enough.
    layer = Scrim(root, name);
    SceneObject* card = Panel(layer, "Scheda", title, size);
    layer->SetActive(false);
    return card;
}

Button* TextButton(SceneObject* parent, const std::string& name, const std::string& text, Vector2 size,
                   float font = 22) {
    auto* b = dx::UiFactory::CreateButton(parent, name, text, size);
    // Panels are built inactive: look in inactive children too.
    if (auto* t = O(b)->GetComponentInChildren<dx::Text>(true)) {
        t->SetFontSize(font);
        // Two-word names wrap onto a second line rather than lose a word.
        R(O(t))->SetOffsets({6, 3}, {-6, -3});
    }
    return b;
}

Button* Icon(SceneObject* parent, const std::string& name, char32_t icon, float size = 64) {
    // The default size of 64 leaves a glyph box of 44.8 units.
    Button* b = dx::UiFactory::CreateIconButton(parent, name, icon, size);
    // Some glyphs (the camera) are wider than their font size: room for them inside the circle.
    if (auto* t = O(b)->GetComponentInChildren<dx::Text>(true))
        R(O(t))->SetSizeDelta({size * 0.7f, size * 0.7f});
    return b;
}

dx::Toggle* Toggle(SceneObject* parent, const std::string& name, const std::string& text, bool on,
                   Vector2 size, float font = 22) {
    auto* t = dx::UiFactory::CreateToggle(parent, name, text, on, size);
    if (auto* l = O(t)->GetComponentInChildren<dx::Text>(true)) l->SetFontSize(font);
    return t;
}

// An icon button with a caption under it.
Button* Captioned(SceneObject* parent, const std::string& name, char32_t icon, const std::string& caption,
                  float x, float y) {
    Button* b = At(Icon(parent, name, icon, 52), {0, 1}, {x, y});
    // Hung from the button's bottom edge: the caption is 20 tall and its lower edge is 22 below,
    // which leaves a gap of 2. As a child of the button it moves and hides with it.
    At(Label(O(b), "Didascalia", caption, {72, 20}, 15), {0.5f, 0}, {0, -22});
    return b;
}

// A row of "label  [<]  [>]" for the wrap-around choices, the arrows at the panel's right.
void Stepper(SceneObject* parent, const std::string& base, const std::string& text, float y, Button*& minus,
             Button*& plus) {
    At(Label(parent, "Etichetta" + base, text, {180, 48}, 22, dx::TextAnchor::MiddleLeft), {0, 1}, {20, y});
    // Both arrows are measured from the right edge. The right one covers 20 to 68 units in, the
    // left one 80 to 128, so 12 units separate them at any panel width.
    minus = At(Icon(parent, base + "Meno", dx::icons::kChevronLeft, 48), {1, 1}, {-80, y});
    plus = At(Icon(parent, base + "Piu", dx::icons::kChevronRight, 48), {1, 1}, {-20, y});
}

ColorPickerUi Picker(SceneObject* parent, int i) {
    ColorPickerUi p;
    std::string n = std::to_string(i);
    p.root = dx::UiFactory::CreateObject(parent, "PannelloColore" + n, {340, 350});
    AtObj(p.root, {0, 1}, {20, -126});
    p.swatch = At(dx::UiFactory::CreateImage(p.root, "ColorPicker" + n, {64, 64}, dx::Color::white(), 32),
                  {0, 1}, {0, 0});
    const char* names[4] = {"Hue", "Saturation", "Value", "Alpha"};
    // Pointers to the struct's own members let one loop fill the four named fields; their order
    // has to match the names above.
    dx::Slider** sl[4] = {&p.hue, &p.saturation, &p.value, &p.alpha};
    for (int k = 0; k < 4; ++k) {
        *sl[k] = At(dx::UiFactory::CreateSlider(p.root, std::string(names[k]) + n, 0, 1, k == 3 ? 1.0f : 0.5f,
                                                dx::SliderDirection::LeftToRight, {330, 48}),
                    {0, 1}, {0, -94.0f - 68.0f * float(k)});
        At(Label(O(*sl[k]), "Etichetta", names[k], {330, 22}, 17), {0.5f, 1}, {0, 20});
    }
    // All the pickers share one place in the panel, so they start hidden and have to be shown one
    // at a time.
    p.root->SetActive(false);
    return p;
}

// A full-width row button whose toggle only shows the state.
Button* StyleRow(SceneObject* parent, const std::string& name, const std::string& label, float y,
                 dx::Toggle*& toggle) {
    // The row is the button and the toggle is a display on top of it. A press does not flip the
    // toggle by itself, so the code that handles the row must also set it.
    Button* row = At(TextButton(parent, "Riga" + name, "", {332, 48}, 20), {0, 1}, {20, y});
    toggle = At(Toggle(O(row), name, label, false, {324, 48}), {0, 0.5f}, {4, 0});
    // Presses go to the row: the toggle takes none.
    for (auto* g : O(toggle)->GetComponentsInChildren<dx::Graphic>(true)) g->raycastTarget = false;
    return row;
}

}  // namespace

// The index is finger * 4 + joint, with the joints in the order base bend, base spread, middle,
// tip. Entry 9 is 2 * 4 + 1, the ring finger's spread. SliderRanges and the captions in
// BuildMainUi follow the same order, so all three have to change together.
const std::array<const char*, 20>& SliderNames() {
    static const std::array<const char*, 20> names = {
        "slideFalangeIndiceX",  "slideFalangeIndiceZ",  "slideFalanginaIndiceX",  "slideFalangettaIndiceX",
        "slideFalangeMedioX",   "slideFalangeMedioZ",   "slideFalanginaMedioX",   "slideFalangettaMedioX",
        "slideFalangeAnulareX", "slideFalangeAnulareZ", "slideFalanginaAnulareX", "slideFalangettaAnulareX",
        "slideFalangeMignoloX", "slideFalangeMignoloZ", "slideFalanginaMignoloX", "slideFalangettaMignoloX",
        "slideFalangePolliceX", "slideFalangePolliceZ", "slideFalanginaPolliceX", "slideFalangettaPolliceX",
    };
    return names;
}

// Each pair is the lowest and highest angle in degrees, and goes straight into the slider with the
// same index.
const std::array<std::array<float, 2>, 20>& SliderRanges() {
    // Anatomically plausible, and wide enough for every built-in pose (no pose is clamped).
    static const std::array<std::array<float, 2>, 20> r = {{
        {-30, 95},  {-25, 25},   {-10, 120}, {-20, 90},  // Indice
        {-30, 95},  {-15, 30},   {-10, 120}, {-20, 90},  // Medio
        {-30, 95},  {-15, 30},   {-10, 120}, {-20, 90},  // Anulare
        {-30, 95},  {-25, 30},   {-10, 120}, {-20, 90},  // Mignolo
        {-100, 90}, {-100, -40}, {-20, 100}, {-35, 80},  // Pollice: bend, spread, middle, distal
    }};
    return r;
}

MainUi BuildMainUi() {
    MainUi ui;
    // Scaled so that the whole reference rectangle stays on screen (AdattaScala picks width or height).
    ui.canvas = dx::UiFactory::CreateCanvas("Canvas", {800, 600}, 1.0f);
    ui.scaler = O(ui.canvas)->GetComponent<dx::CanvasScaler>();
    O(ui.canvas)->AddComponent<AdattaScala>()->scaler = ui.scaler;
    SceneObject* root = O(ui.canvas);

    // ---- the select-mode blocker and posing panel (behind everything else) ----
    // Over the posing panel's area: in select mode a touch there belongs to the UI, shown slider or not.
    auto* blocker = dx::UiFactory::CreateImage(root, "ColliderSlider", {460, 190}, dx::Color(0, 0, 0, 0));
    // Slightly larger than the posing panel: 10 units more on each side and 4 above. It is fully
    // transparent but still catches touches.
    AtObj(O(blocker), {0.5f, 0}, {0, 0});
    ui.colliderSlider = O(blocker);

    // Created after the blocker, so the sliders lie over it and receive their own touches first.
    ui.pannelloPosa = AtObj(dx::UiFactory::CreateObject(root, "PannelloPosa", {440, 180}), {0.5f, 0}, {0, 6});
    static const char* labels[20] = {
        "Index · base bend",  "Index · base spread",  "Index · middle",  "Index · tip",
        "Middle · base bend", "Middle · base spread", "Middle · middle", "Middle · tip",
        "Ring · base bend",   "Ring · base spread",   "Ring · middle",   "Ring · tip",
        "Little · base bend", "Little · base spread", "Little · middle", "Little · tip",
        "Thumb · base bend",  "Thumb · base spread",  "Thumb · middle",  "Thumb · tip",
    };
    for (int i = 0; i < 20; ++i) {
        const auto& range = SliderRanges()[std::size_t(i)];
        // Each finger's second slider is its spread, the only one placed in the lower row. It
        // covers 14 to 66 and its caption 66 to 90, just under the other row at 92, so a base
        // joint can show bend and spread together.
        bool spread = i % 4 == 1;
        auto* s = dx::UiFactory::CreateSlider(ui.pannelloPosa, SliderNames()[std::size_t(i)], range[0],
                                              range[1], 0, dx::SliderDirection::LeftToRight, {440, 52});
        At(s, {0.5f, 0}, {0, spread ? 14.0f : 92.0f});
        dx::Text* etichetta = At(Label(O(s), "Etichetta", labels[i], {440, 24}, 19), {0.5f, 1}, {0, 24});
        auto* angolo = O(s)->AddComponent<EtichettaAngolo>();
        angolo->slider = s;
        angolo->testo = etichetta;
        // The behaviour rewrites the whole caption as name plus degrees, so it needs the bare name
        // as well as the text widget.
        angolo->nome = labels[i];
        // The twenty sliders share just two positions. Showing those of more than one joint at
        // once would stack them on each other.
        O(s)->SetActive(false);
        ui.sliders[std::size_t(i)] = s;
    }

    // Fits between the hand buttons and the camera button in both orientations.
    ui.menuPolso = O(At(dx::UiFactory::CreatePanel(root, "MenuPolso", {440, 170}), {0.5f, 0}, {0, 6}));
    static const char* axes[6] = {"X+", "X-", "Y+", "Y-", "Z+", "Z-"};
    static const char* axisNames[6] = {"PolsoXpiu",  "PolsoXmeno", "PolsoYpiu",
                                       "PolsoYmeno", "PolsoZpiu",  "PolsoZmeno"};
    for (int i = 0; i < 6; ++i) {
        // Halving i gives the column and its remainder the row, so plus sits above minus for each
        // axis. Entry 3, "Y-", lands at x = 94, y = -92. The last column ends at 234, clear of the
        // reset buttons that begin at 244.
        float x = 20.0f + 74.0f * float(i / 2);
        float y = i % 2 ? -92.0f : -18.0f;  // two rows inside the panel's 170 units
        ui.polso[std::size_t(i)] =
            At(TextButton(ui.menuPolso, axisNames[i], axes[i], {66, 62}, 24), {0, 1}, {x, y});
    }
    ui.resetPolso =
        At(TextButton(ui.menuPolso, "ResetPolso", "Reset wrist", {176, 60}, 20), {1, 1}, {-20, -18});
    ui.resetPerno =
        At(TextButton(ui.menuPolso, "ResetPerno", "Reset view", {176, 60}, 20), {1, 1}, {-20, -92});
    ui.menuPolso->SetActive(false);

    // Open over close, in the bottom-left corner; undo above them.
    ui.apriChiudiMano =
        AtObj(dx::UiFactory::CreateObject(root, "ApriChiudiMano", {72, 156}), {0, 0}, {16, 16});
    // Two 72-unit buttons in a 156-unit holder leave a gap of 12. The holder is what gets shown or
    // hidden, so the pair appears together.
    ui.apriMano = At(Icon(ui.apriChiudiMano, "ApriMano", dx::icons::kHandPaper, 72), {0, 1}, {0, 0});
    ui.chiudiMano = At(Icon(ui.apriChiudiMano, "ChiudiMano", kIconaPugno, 72), {0, 0}, {0, 0});
    ui.apriChiudiMano->SetActive(false);
    // 184 is the holder's 16 plus 156 plus another gap of 12. The 4 extra units in x centre this
    // smaller button over the pair. It is a child of the canvas, so it is shown and hidden apart
    // from them.
    ui.undo = At(Icon(root, "PulsanteUndo", dx::icons::kUndo, 64), {0, 0}, {20, 184});
    O(ui.undo)->SetActive(false);

    // On a soft pill, so it reads over the hand; it takes no touches (the hand under it stays tappable).
    auto* pillola =
        dx::UiFactory::CreateImage(root, "TestoSelect", {540, 44}, dx::Color(0.11f, 0.12f, 0.15f, 0.7f), 22);
    pillola->raycastTarget = false;
    ui.testoSelect = O(At(pillola, {0.5f, 1}, {0, -16}));
    Label(ui.testoSelect, "Testo", "Tap a finger joint or the wrist to pose it", {520, 40}, 24);
    ui.testoSelect->SetActive(false);

    // ---- main buttons: a column on the right edge ----
    ui.lucchetto = At(Icon(root, "Lucchetto", dx::icons::kUnlock, 64), {1, 1}, {-16, -16});
    ui.freePose = At(Icon(root, "FreePose", kIconaIndica, 64), {1, 1}, {-16, -92});
    // Taken before the check mark is added below, while the button's own glyph is the only icon
    // inside it. Each of the two then has its own object and can be shown in place of the other.
    ui.iconaFree = &O(ui.freePose)->GetComponentInChildren<dx::Text>()->object();
    ui.iconaFree->SetName("IconaFree");
    ui.iconaFreeConferma =
        O(dx::UiFactory::CreateIcon(O(ui.freePose), "IconaFreeConferma", dx::icons::kCheck, 34));
    ui.iconaFreeConferma->SetActive(false);
    ui.pose = At(Icon(root, "Pose", dx::icons::kStar, 64), {1, 1}, {-16, -168});
    ui.setting = At(Icon(root, "Setting", dx::icons::kCog, 64), {1, 1}, {-16, -244});
    ui.scatta = At(Icon(root, "Scatta", dx::icons::kCamera, 76), {1, 0}, {-16, 16});
    ui.prospettiva = At(Icon(root, "Prospettiva", dx::icons::kCube, 56), {0, 1}, {16, -16});
    ui.specchio = At(Icon(root, "Specchio", dx::icons::kArrows, 56), {0, 1}, {16, -84});

    // ---- settings and its sub-panels, sliding in from the left ----
    ui.menuSettingStart =
        AtObj(dx::UiFactory::CreateObject(root, "MenuSettingStart", {4, 4}), {0, 0.5f}, {-420, 0});
    ui.menuSettingFine =
        AtObj(dx::UiFactory::CreateObject(root, "MenuSettingFine", {4, 4}), {0, 0.5f}, {196, 0});
    // Placing a marker also gave it the pivot of its anchor. The panels use a centred pivot, so
    // the markers need one too for their positions to mean the same thing.
    R(ui.menuSettingStart)->SetPivot({0.5f, 0.5f});
    R(ui.menuSettingFine)->SetPivot({0.5f, 0.5f});
    // Side panels are 372 wide and placed by their centre. At -420 a panel spans -606 to -234,
    // fully off the left edge; at the end marker's 196 it spans 10 to 382. The starting position
    // here has to agree with the start marker.
    auto makeSide = [&](const std::string& name, const std::string& title) {
        SceneObject* p = Panel(root, name, title, {372, 560});
        dx::UIRect* r = R(p);
        r->SetAnchors({0, 0.5f}, {0, 0.5f});
        r->SetPivot({0.5f, 0.5f});
        r->SetAnchoredPosition({-420, 0});
        p->SetActive(false);
        return p;
    };
    ui.menuSetting = makeSide("MenuSetting", "Settings");
    Stepper(ui.menuSetting, "Pelle", "Skin", -64, ui.pelleMeno, ui.pellePiu);
    Stepper(ui.menuSetting, "Mano", "Hand", -118, ui.manoMeno, ui.manoPiu);
    Stepper(ui.menuSetting, "Cielo", "Sky", -172, ui.cieloMeno, ui.cieloPiu);
    Stepper(ui.menuSetting, "Griglia", "Floor", -226, ui.grigliaMeno, ui.grigliaPiu);
    ui.luce = At(Toggle(ui.menuSetting, "ToggleLuce", "Lights", true, {160, 48}), {0, 1}, {20, -280});
    ui.sfondoScegli =
        At(TextButton(ui.menuSetting, "SfondoScegli", "Backdrop…", {170, 48}, 20), {0, 1}, {20, -334});
    ui.sfondoMostra =
        At(Toggle(ui.menuSetting, "ToggleSfondo", "Show", false, {140, 48}), {1, 1}, {-20, -334});
    // The lights panel's button is shown only with the light switch on: last, so no gap opens.
    ui.apriFx = At(TextButton(ui.menuSetting, "ApriFx", "Effects…", {104, 52}, 18), {0, 1}, {20, -392});
    ui.apriOggetto =
        At(TextButton(ui.menuSetting, "ApriOggetto", "Prop…", {104, 52}, 18), {0, 1}, {132, -392});
    ui.apriLuci = At(TextButton(ui.menuSetting, "ApriLuci", "Lights…", {104, 52}, 18), {0, 1}, {244, -392});
    ui.orientamento = Captioned(ui.menuSetting, "Orientamento", dx::icons::kMobile, "Rotate", 20, -452);
    ui.batteria = Captioned(ui.menuSetting, "BatterySave", dx::icons::kLeaf, "Battery", 88, -452);
    // This is the button's background image, not the leaf glyph, so tinting it shows the state
    // without recolouring the icon.
    ui.foglia = O(ui.batteria)->GetComponent<dx::UiImage>();
    // The leaf's background takes the on / off tint (light grey or green): a dark leaf reads on both.
    O(ui.batteria)->GetComponentInChildren<dx::Text>(true)->SetColor(dx::UiTheme::Current().textDark);
    ui.suggerimento =
        Captioned(ui.menuSetting, "ApriSuggerimento", dx::icons::kPaperPlane, "Suggest", 156, -452);
    ui.vota = Captioned(ui.menuSetting, "Vota", dx::icons::kStar, "Rate", 224, -452);
    ui.credits = Captioned(ui.menuSetting, "Credits", dx::icons::kInfo, "About", 292, -452);
    ui.confermaSetting = At(Icon(root, "ConfermaSetting", dx::icons::kCheck, 64), {1, 1}, {-16, -16});
    // Hidden by a zero scale rather than by being inactive, and it cannot be pressed meanwhile. It
    // shares its corner with the lock button, so whoever brings it up has to restore both the
    // scale and the interaction.
    O(ui.confermaSetting)->node().SetLocalScale(dx::Vector3::zero());
    ui.confermaSetting->SetInteractable(false);

    ui.menuLuci = makeSide("MenuLuci", "Lights");
    // The selector is a frame behind the chosen button: both are placed by their centres.
    ui.selettoreLuce = O(dx::UiFactory::CreateImage(ui.menuLuci, "SelettoreLuce", {108, 60},
                                                    dx::UiTheme::Current().accent, 18));
    // The frame is created before the buttons, so it lies behind them. At 108 by 60 around a 96 by
    // 48 button it shows a border of 6 units on every side.
    AtObj(ui.selettoreLuce, {0, 1}, {0, 0});
    R(ui.selettoreLuce)->SetPivot({0.5f, 0.5f});
    R(ui.selettoreLuce)->SetAnchoredPosition({68, -88});
    ui.selettoreLuce->GetComponent<dx::UiImage>()->raycastTarget = false;
    ui.selettoreLuce->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        Button* b =
            TextButton(ui.menuLuci, "SelezionaLuce" + std::to_string(i), std::to_string(i + 1), {96, 48});
        AtObj(O(b), {0, 1}, {0, 0});
        R(O(b))->SetPivot({0.5f, 0.5f});
        // The centres fall at 68, 186 and 304. Moving the frame to light i means giving it this
        // same position, which works because both pivots are centred.
        R(O(b))->SetAnchoredPosition({68.0f + 118.0f * float(i), -88});
        ui.selezionaLuce[std::size_t(i)] = b;
    }
    // One picker panel visible at a time: the selected light's.
    for (int i = 0; i < 3; ++i) ui.picker[std::size_t(i)] = Picker(ui.menuLuci, i);
    ui.chiudiLuci = At(Icon(ui.menuLuci, "EsciLuci", dx::icons::kChevronLeft, 52), {1, 0}, {-16, 16});

    ui.menuFx = makeSide("MenuFx", "Effects");
    // Six rows at a pitch of 52 units, each 48 tall. StyleRow hands back the row for presses and
    // fills the toggle reference for showing the state.
    ui.rigaManga3 = StyleRow(ui.menuFx, "ToggleManga3", "Manga tone", -62, ui.toggleManga3);
    ui.rigaManga4 = StyleRow(ui.menuFx, "ToggleManga4", "Manga ink", -114, ui.toggleManga4);
    ui.rigaPaper1 = StyleRow(ui.menuFx, "TogglePaper1", "Paper", -166, ui.togglePaper1);
    ui.rigaPaper3 = StyleRow(ui.menuFx, "TogglePaper3", "Pencil", -218, ui.togglePaper3);
    ui.rigaComics = StyleRow(ui.menuFx, "ToggleComics", "Comics", -270, ui.toggleComics);
    ui.rigaBluePrint = StyleRow(ui.menuFx, "ToggleBluePrint", "Blueprint", -322, ui.toggleBluePrint);
    ui.edge = At(TextButton(ui.menuFx, "Edge", "Creases", {160, 48}, 20), {0, 1}, {20, -380});
    ui.toggleFisheye =
        At(Toggle(ui.menuFx, "ToggleFisheye", "Fisheye", false, {170, 48}, 20), {0, 1}, {20, -436});
    ui.sliderFisheye = At(dx::UiFactory::CreateSlider(ui.menuFx, "SliderFisheye", -0.5f, 1, 0.35f,
                                                      dx::SliderDirection::LeftToRight, {154, 48}),
                          {0, 1}, {198, -436});
    ui.nessunEffetto = At(TextButton(ui.menuFx, "DisattivaEffetti", "None", {120, 52}, 20), {0, 0}, {20, 16});
    ui.chiudiFx = At(Icon(ui.menuFx, "EsciFx", dx::icons::kChevronLeft, 52), {1, 0}, {-16, 16});

    ui.menuOggetto = makeSide("MenuOggetto", "Prop");
    // The entries follow the order of Props::objects, so the chosen index picks the matching prop
    // and 0 is the empty one.
    ui.oggetto = At(dx::UiFactory::CreateDropdown(ui.menuOggetto, "DropdownOggetto",
                                                  {"None", "Ball", "Cylinder", "Box"}, {332, 56}),
                    {0, 1}, {20, -64});
    // Sizes and handles: hidden while no prop is shown.
    ui.interfacciaOggetto = dx::UiFactory::CreateObject(ui.menuOggetto, "InterfacciaOggetto", {372, 430});
    // Stretched over the panel with 130 units cut off at the top, which leaves 560 - 130 = 430
    // below the dropdown. Offsets inside it count from that lower edge.
    R(ui.interfacciaOggetto)->SetAnchors({0, 0}, {1, 1});
    R(ui.interfacciaOggetto)->SetOffsets({0, 0}, {0, -130});
    SceneObject* io = ui.interfacciaOggetto;
    const char* scales[3] = {"ScalaX", "ScalaY", "ScalaZ"};
    const char* sizeLabels[3] = {"Size", "Height", "Depth"};
    // The sliders start at -28, -96 and -164, and the last one ends at -212, above the reset
    // buttons at -226.
    for (int i = 0; i < 3; ++i) {
        ui.scalaOggetto[std::size_t(i)] =
            At(dx::UiFactory::CreateSlider(io, scales[i], 0.2f, 3, 1, dx::SliderDirection::LeftToRight,
                                           {332, 48}),
               {0, 1}, {20, -28.0f - 68.0f * float(i)});
        At(Label(O(ui.scalaOggetto[std::size_t(i)]), "Etichetta", sizeLabels[i], {332, 22}, 17), {0.5f, 1},
           {0, 20});
    }
    ui.resetScala = At(TextButton(io, "ResetScala", "Reset size", {156, 52}, 18), {0, 1}, {20, -226});
    ui.resetPosizione =
        At(TextButton(io, "ResetPosizione", "Reset place", {156, 52}, 18), {0, 1}, {196, -226});
    ui.pomello = O(At(dx::UiFactory::CreateImage(io, "Pomello", {120, 120}, dx::UiTheme::Current().track, 60),
                      {0, 1}, {20, -292}));
    // The knob turns about its centre, so it never swings over its neighbours.
    R(ui.pomello)->SetPivot({0.5f, 0.5f});
    // Centring the pivot changes what the position refers to, so it is set again. The top left
    // corner at {20, -292} of a 120-unit square has its centre at {80, -352}.
    R(ui.pomello)->SetAnchoredPosition({80, -352});
    ui.pomelloManiglia =
        O(dx::UiFactory::CreateImage(ui.pomello, "Maniglia", {30, 30}, dx::UiTheme::Current().handle, 15));
    // The handle is a child of the knob and turns with it. Its centre is 44 from the knob's and
    // its radius is 15, so it reaches 59 and stays inside the knob's 60. It takes no touches,
    // which leaves a drag starting on it to the knob.
    R(ui.pomelloManiglia)->SetAnchoredPosition({0, 44});
    ui.pomelloManiglia->GetComponent<dx::UiImage>()->raycastTarget = false;
    ui.ruotaSinistra = At(Icon(io, "RuotaSinistra", dx::icons::kRotateLeft, 52), {0, 1}, {156, -300});
    ui.ruotaDestra = At(Icon(io, "RuotaDestra", dx::icons::kRotateRight, 52), {0, 1}, {220, -300});
    // The drag pad stays clear of the panel's back button in the bottom-right corner.
    ui.trascina =
        O(At(dx::UiFactory::CreateImage(io, "TrascinaOggetto", {130, 56}, dx::UiTheme::Current().button, 14),
             {0, 1}, {156, -362}));
    At(dx::UiFactory::CreateIcon(ui.trascina, "Icona", dx::icons::kArrows, 34), {0.5f, 0.5f}, {0, 0})
        ->raycastTarget = false;
    ui.interfacciaOggetto->SetActive(false);
    ui.chiudiOggetto =
        At(Icon(ui.menuOggetto, "EsciOggetto", dx::icons::kChevronLeft, 52), {1, 0}, {-16, 16});

    // ---- poses, save and load ----
    ui.menuPoseStart =
        AtObj(dx::UiFactory::CreateObject(root, "MenuPoseStart", {4, 4}), {0, 0.5f}, {-420, 0});
    ui.menuPoseFine = AtObj(dx::UiFactory::CreateObject(root, "MenuPoseFine", {4, 4}), {0, 0.5f}, {196, 0});
    R(ui.menuPoseStart)->SetPivot({0.5f, 0.5f});
    R(ui.menuPoseFine)->SetPivot({0.5f, 0.5f});
    ui.menuPose = makeSide("MenuPose", "Poses");
    static const char* poseNames[12] = {"Relaxed", "Fist",   "OK",    "V",      "Thumbs up", "Finger gun",
                                        "Point",   "Curled", "Shaka", "Spider", "Spook",     "Swan"};
    // Three to a row: i = 7, "Curled", is column 1 of row 2, at x = 130, y = -184. Object names
    // count from 1 while the array counts from 0.
    for (int i = 0; i < 12; ++i) {
        ui.posaFissa[std::size_t(i)] =
            At(TextButton(ui.menuPose, "Posa" + std::to_string(i + 1), poseNames[i], {108, 56}, 17), {0, 1},
               {16.0f + 114.0f * float(i % 3), -60.0f - 62.0f * float(i / 3)});
    }
    At(Label(ui.menuPose, "EtichettaPreset", "For drawing", {340, 30}, 18), {0, 1}, {16, -310});
    // One button per shipped preset, in the order of their file names.
    static const char* presetNames[8] = {"Pen", "Ball", "One", "Two", "Three", "Four", "Five", "Table"};
    for (int i = 0; i < 8; ++i) {
        // Four to a row: i = 5, "Four", is column 1 of row 1, at x = 102, y = -404. This is a
        // growing list, unlike the fixed array of built-in poses, so its length is the number of
        // names above.
        ui.posaPreset.push_back(
            At(TextButton(ui.menuPose, "Preset" + std::to_string(i + 1), presetNames[i], {80, 52}, 17),
               {0, 1}, {16.0f + 86.0f * float(i % 4), -346.0f - 58.0f * float(i / 4)}));
    }
    ui.apriSalva = At(TextButton(ui.menuPose, "ApriSalva", "Save…", {160, 52}, 20), {0, 0}, {16, 16});
    ui.apriCarica = At(TextButton(ui.menuPose, "ApriCarica", "Load…", {160, 52}, 20), {1, 0}, {-16, 16});
    ui.confermaPose = At(Icon(root, "ConfermaPose", dx::icons::kCheck, 64), {1, 1}, {-16, -16});
    // The same hidden state as the settings check mark, in the same corner.
    O(ui.confermaPose)->node().SetLocalScale(dx::Vector3::zero());
    ui.confermaPose->SetInteractable(false);

    ui.menuSalvataggioStart =
        AtObj(dx::UiFactory::CreateObject(root, "MenuSalvataggioStart", {4, 4}), {0.5f, 0}, {0, -360});
    ui.menuSalvataggioFine =
        AtObj(dx::UiFactory::CreateObject(root, "MenuSalvataggioFine", {4, 4}), {0.5f, 0}, {0, 150});
    // Save and load share these two markers. Their panels are 224 tall and placed by the centre,
    // so at 150 they span 38 to 262 above the bottom edge, and at -360 they lie wholly below it.
    R(ui.menuSalvataggioStart)->SetPivot({0.5f, 0.5f});
    R(ui.menuSalvataggioFine)->SetPivot({0.5f, 0.5f});
    // Builds either slot menu; the buttons and the close button go out through the references. The
    // prefix keeps the button names of the two menus apart.
    auto makeSlots = [&](const std::string& name, const std::string& title, std::array<Button*, 9>& slots,
                         Button*& close, const std::string& prefix) {
        SceneObject* p = Panel(root, name, title, {520, 224});
        dx::UIRect* r = R(p);
        r->SetAnchors({0.5f, 0}, {0.5f, 0});
        r->SetPivot({0.5f, 0.5f});
        r->SetAnchoredPosition({0, -360});
        // Two centred rows: five, then four.
        for (int i = 0; i < 9; ++i) {
            // Slot 7 is i = 6: row 1, column 1, at x = 176, y = -132. The left margins centre the
            // rows in 520 units: five buttons take 432 and leave 44 a side, four take 344 and
            // leave 88.
            const int row = i / 5, col = i % 5;
            const float x0 = row == 0 ? 44.0f : 88.0f;
            slots[std::size_t(i)] =
                At(TextButton(p, prefix + std::to_string(i + 1), std::to_string(i + 1), {80, 64}, 26), {0, 1},
                   {x0 + 88.0f * float(col), -60.0f - 72.0f * float(row)});
        }
        close = At(Icon(p, "Chiudi" + name, dx::icons::kTimes, 52), {1, 1}, {-12, -8});
        p->SetActive(false);
        return p;
    };
    ui.menuSalvataggio = makeSlots("MenuSalvataggio", "Save to slot", ui.slotSalva, ui.chiudiSalva, "Salva");
    ui.menuCarica = makeSlots("MenuCarica", "Load from slot", ui.slotCarica, ui.chiudiCarica, "Carica");
    // The buttons are added in slot order, because SlotOccupati reads the slot number from the
    // position in its list. The panel is already inactive here, so the list is complete before it
    // first opens.
    auto* occupati = ui.menuCarica->AddComponent<SlotOccupati>();
    for (Button* b : ui.slotCarica) occupati->slot.push_back(b);
    auto* presi = ui.menuSalvataggio->AddComponent<SlotOccupati>();
    // Switches this one to marking: a used slot has to stay pressable here, since choosing it
    // leads to the replace question.
    presi->segnaOccupati = true;
    for (Button* b : ui.slotSalva) presi->slot.push_back(b);
    ui.scrittaSalva = O(At(Label(root, "ScrittaSalva", "Pose saved", {300, 40}, 26), {0.5f, 1}, {0, -70}));
    ui.scrittaSalva->SetActive(false);
    SceneObject* domanda =
        Card(root, "ConfermaSovrascrivi", "Replace a saved pose?", {520, 250}, ui.confermaSovrascrivi);
    // Left empty because ConfermaSalva::Scegli writes the question with the slot number each time.
    // The box is tall enough for its two lines.
    ui.domandaSovrascrivi = At(Label(domanda, "Domanda", "", {460, 80}, 22), {0.5f, 1}, {0, -64});
    ui.mantieni = At(TextButton(domanda, "MantieniPosa", "Keep it", {200, 56}, 22), {0, 0}, {24, 20});
    ui.sostituisci = At(TextButton(domanda, "SostituisciPosa", "Replace", {200, 56}, 22), {1, 0}, {-24, 20});

    // ---- credits, suggestions, what's new: cards over a dimmed, touch-blocking screen ----
    SceneObject* credit = Card(root, "CreditMenu", "Dexilo", {520, 340}, ui.creditMenu);
    At(Label(
           credit, "Testo",
           "A hand posing tool for artists.\n\nGenerated hands, lights and filters\nmade by the Dexilo team.",
           {460, 180}, 22),
       {0.5f, 1}, {0, -72});
    // Empty until the caller fills in the version text.
    ui.versione =
        At(Label(credit, "Versione", "", {300, 26}, 17, dx::TextAnchor::LowerLeft), {0, 0}, {24, 20});
    ui.chiudiCredit = At(Icon(credit, "EsciCredit", dx::icons::kTimes, 52), {1, 1}, {-12, -8});

    SceneObject* sug = Card(root, "Suggerimento", "Suggest a feature", {560, 300}, ui.pannelloSuggerimento);
    // The text in quotes is a hint for the field, and the field itself is returned so that the
    // caller can read what was typed.
    ui.testoSuggerimento = At(
        dx::UiFactory::CreateTextField(sug, "CampoSuggerimento", "What would help your drawing?", {520, 120}),
        {0.5f, 1}, {0, -64});
    ui.inviaSuggerimento = At(TextButton(sug, "InviaSuggerimento", "Send", {150, 56}, 22), {1, 0}, {-20, 16});
    ui.chiudiSuggerimento = At(Icon(sug, "ChiudiSuggerimento", dx::icons::kTimes, 52), {1, 1}, {-12, -8});

    SceneObject* board = Card(root, "Bacheca", "What's new", {560, 300}, ui.bacheca);
    At(Label(
           board, "Novita",
           "• Three coloured lights with soft shadows\n• Nine save slots\n• Manga, paper and comics filters",
           {500, 180}, 22, dx::TextAnchor::UpperLeft),
       {0.5f, 1}, {0, -80});
    ui.chiudiBacheca = At(Icon(board, "ChiudiBacheca", dx::icons::kTimes, 52), {1, 1}, {-12, -8});

    // ---- capture overlays (top of everything) ----
    // The capture hides the main canvas, so the touch interceptor sits on a canvas of its own.
    dx::Canvas* captureCanvas = dx::UiFactory::CreateCanvas("CanvasCattura", {800, 600}, 1.0f);
    // A higher sorting order draws this canvas over the main one. It needs no AdattaScala: its
    // only child stretches to the edges, so the scale makes no difference.
    captureCanvas->sortingOrder = 100;
    auto* interceptor =
        dx::UiFactory::CreateImage(O(captureCanvas), "Interceptor", {0, 0}, dx::Color(0, 0, 0, 0));
    R(O(interceptor))->Stretch();
    ui.interceptor = O(interceptor);
    // While active, this invisible layer catches every touch that reaches the screen, so it has to
    // be switched off again when the capture ends.
    ui.interceptor->SetActive(false);
    auto* flash = dx::UiFactory::CreateImage(root, "Scatto", {0, 0}, dx::Color(1, 1, 1, 1));
    R(O(flash))->Stretch();
    // The flash covers the screen in opaque white but lets touches through, so the controls under
    // it still respond while it shows.
    flash->raycastTarget = false;
    ui.flash = O(flash);
    ui.flash->SetActive(false);
    // Created after the flash, so the message lies over the white and can be read while that is
    // still visible.
    ui.screenSalvato =
        O(At(dx::UiFactory::CreatePanel(root, "ScreenSalvato", {420, 64}), {0.5f, 0}, {0, 40}));
    Label(ui.screenSalvato, "Testo", "Saved to the DexiloGallery album", {400, 56}, 22);
    ui.screenSalvato->SetActive(false);
    // The struct holds plain pointers to objects that live in the scene; copying it is cheap, and
    // destroying a widget leaves its pointer here dangling.
    return ui;
}

}  // namespace dexilo::content

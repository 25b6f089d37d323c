#include "content/MainUi.h"

#include "platform/ui/Icons.h"

namespace dexilo::content {

using dx::Button;
using dx::SceneObject;
using dx::Vector2;

namespace {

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
    t->raycastTarget = false;
    return t;
}

// A panel with a title bar; its content area starts 56 units below the top.
SceneObject* Panel(SceneObject* parent, const std::string& name, const std::string& title, Vector2 size) {
    auto* p = dx::UiFactory::CreatePanel(parent, name, size);
    At(Label(O(p), "Titolo", title, {size.x - 100, 48}, 26), {0.5f, 1}, {0, -8});
    return O(p);
}

Button* TextButton(SceneObject* parent, const std::string& name, const std::string& text, Vector2 size,
                   float font = 22) {
    auto* b = dx::UiFactory::CreateButton(parent, name, text, size);
    // Panels are built inactive: look in inactive children too.
    if (auto* t = O(b)->GetComponentInChildren<dx::Text>(true)) t->SetFontSize(font);
    return b;
}

Button* Icon(SceneObject* parent, const std::string& name, char32_t icon, float size = 64) {
    return dx::UiFactory::CreateIconButton(parent, name, icon, size);
}

// A row of "label  [-]  [+]" for the wrap-around choices.
void Stepper(SceneObject* parent, const std::string& base, const std::string& text, float y, Button*& minus,
             Button*& plus) {
    At(Label(parent, "Etichetta" + base, text, {150, 48}, 22, dx::TextAnchor::MiddleLeft), {0, 1}, {20, y});
    minus = At(Icon(parent, base + "Meno", dx::icons::kChevronLeft, 48), {0, 1}, {170, y});
    plus = At(Icon(parent, base + "Piu", dx::icons::kChevronRight, 48), {0, 1}, {226, y});
}

ColorPickerUi Picker(SceneObject* parent, int i) {
    ColorPickerUi p;
    std::string n = std::to_string(i);
    p.root = dx::UiFactory::CreateObject(parent, "PannelloColore" + n, {340, 330});
    AtObj(p.root, {0, 1}, {16, -130});
    p.swatch = At(dx::UiFactory::CreateImage(p.root, "ColorPicker" + n, {64, 64}, dx::Color::white(), 32),
                  {0, 1}, {0, 0});
    const char* names[4] = {"Hue", "Saturation", "Value", "Alpha"};
    dx::Slider** sl[4] = {&p.hue, &p.saturation, &p.value, &p.alpha};
    for (int k = 0; k < 4; ++k) {
        *sl[k] = At(dx::UiFactory::CreateSlider(p.root, std::string(names[k]) + n, 0, 1, k == 3 ? 1.0f : 0.5f,
                                                dx::SliderDirection::LeftToRight, {330, 44}),
                    {0, 1}, {0, -96.0f - 58.0f * float(k)});
        At(Label(O(*sl[k]), "Etichetta", names[k], {330, 22}, 15), {0.5f, 1}, {0, 18});
    }
    p.root->SetActive(false);
    return p;
}

// A full-width row button whose toggle only shows the state.
Button* StyleRow(SceneObject* parent, const std::string& name, const std::string& label, float y,
                 dx::Toggle*& toggle) {
    Button* row = At(TextButton(parent, "Riga" + name, "", {330, 48}, 20), {0, 1}, {20, y});
    toggle = At(dx::UiFactory::CreateToggle(O(row), name, label, false, {320, 48}), {0, 0.5f}, {4, 0});
    // Presses go to the row: the toggle takes none.
    for (auto* g : O(toggle)->GetComponentsInChildren<dx::Graphic>(true)) g->raycastTarget = false;
    return row;
}

}  // namespace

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
    // Scaled by height: the full-height side panels fit on screens wider than the reference too.
    ui.canvas = dx::UiFactory::CreateCanvas("Canvas", {800, 600}, 1.0f);
    ui.scaler = O(ui.canvas)->GetComponent<dx::CanvasScaler>();
    SceneObject* root = O(ui.canvas);

    // ---- the select-mode blocker and posing panel (behind everything else) ----
    auto* blocker = dx::UiFactory::CreateImage(root, "ColliderSlider", {0, 0}, dx::Color(0, 0, 0, 0));
    R(O(blocker))->SetAnchors({0.2f, 0}, {0.8f, 0});
    R(O(blocker))->SetPivot({0.5f, 0});
    R(O(blocker))->SetSizeDelta({0, 190});
    R(O(blocker))->SetAnchoredPosition({0, 0});
    ui.colliderSlider = O(blocker);

    ui.pannelloPosa = AtObj(dx::UiFactory::CreateObject(root, "PannelloPosa", {460, 180}), {0.5f, 0}, {0, 6});
    static const char* labels[20] = {
        "Index · base bend",  "Index · base spread",  "Index · middle",  "Index · tip",
        "Middle · base bend", "Middle · base spread", "Middle · middle", "Middle · tip",
        "Ring · base bend",   "Ring · base spread",   "Ring · middle",   "Ring · tip",
        "Little · base bend", "Little · base spread", "Little · middle", "Little · tip",
        "Thumb · base bend",  "Thumb · base spread",  "Thumb · middle",  "Thumb · tip",
    };
    for (int i = 0; i < 20; ++i) {
        const auto& range = SliderRanges()[std::size_t(i)];
        bool spread = i % 4 == 1;
        auto* s = dx::UiFactory::CreateSlider(ui.pannelloPosa, SliderNames()[std::size_t(i)], range[0],
                                              range[1], 0, dx::SliderDirection::LeftToRight, {440, 52});
        At(s, {0.5f, 0}, {0, spread ? 14.0f : 92.0f});
        At(Label(O(s), "Etichetta", labels[i], {440, 24}, 18), {0.5f, 1}, {0, 24});
        O(s)->SetActive(false);
        ui.sliders[std::size_t(i)] = s;
    }

    ui.menuPolso = O(At(dx::UiFactory::CreatePanel(root, "MenuPolso", {460, 170}), {0.5f, 0}, {0, 6}));
    static const char* axes[6] = {"X+", "X-", "Y+", "Y-", "Z+", "Z-"};
    static const char* axisNames[6] = {"PolsoXpiu",  "PolsoXmeno", "PolsoYpiu",
                                       "PolsoYmeno", "PolsoZpiu",  "PolsoZmeno"};
    for (int i = 0; i < 6; ++i) {
        float x = 20.0f + 74.0f * float(i / 2);
        float y = i % 2 ? -92.0f : -18.0f;  // two rows inside the panel's 170 units
        ui.polso[std::size_t(i)] =
            At(TextButton(ui.menuPolso, axisNames[i], axes[i], {66, 62}, 24), {0, 1}, {x, y});
    }
    ui.resetPolso =
        At(TextButton(ui.menuPolso, "ResetPolso", "Reset wrist", {200, 60}, 20), {1, 1}, {-20, -18});
    ui.resetPerno =
        At(TextButton(ui.menuPolso, "ResetPerno", "Reset view", {200, 60}, 20), {1, 1}, {-20, -92});
    ui.menuPolso->SetActive(false);

    ui.apriChiudiMano =
        AtObj(dx::UiFactory::CreateObject(root, "ApriChiudiMano", {160, 80}), {0, 0}, {16, 16});
    ui.apriMano = At(Icon(ui.apriChiudiMano, "ApriMano", dx::icons::kHandPaper, 72), {0, 0}, {0, 0});
    ui.chiudiMano = At(TextButton(ui.apriChiudiMano, "ChiudiMano", "Close", {72, 72}, 18), {0, 0}, {84, 0});
    ui.apriChiudiMano->SetActive(false);
    ui.undo = At(Icon(root, "PulsanteUndo", dx::icons::kUndo, 64), {0, 0}, {16, 104});
    O(ui.undo)->SetActive(false);

    ui.testoSelect =
        O(At(Label(root, "TestoSelect", "Tap a finger joint or the wrist to pose it", {560, 40}, 24),
             {0.5f, 1}, {0, -16}));
    ui.testoSelect->SetActive(false);

    // ---- main buttons: a column on the right edge ----
    ui.lucchetto = At(Icon(root, "Lucchetto", dx::icons::kUnlock, 64), {1, 1}, {-16, -16});
    ui.freePose = At(Icon(root, "FreePose", dx::icons::kHandPaper, 64), {1, 1}, {-16, -92});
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
    R(ui.menuSettingStart)->SetPivot({0.5f, 0.5f});
    R(ui.menuSettingFine)->SetPivot({0.5f, 0.5f});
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
    Stepper(ui.menuSetting, "Pelle", "Skin", -70, ui.pelleMeno, ui.pellePiu);
    Stepper(ui.menuSetting, "Mano", "Hand", -126, ui.manoMeno, ui.manoPiu);
    Stepper(ui.menuSetting, "Cielo", "Sky", -182, ui.cieloMeno, ui.cieloPiu);
    Stepper(ui.menuSetting, "Griglia", "Floor", -238, ui.grigliaMeno, ui.grigliaPiu);
    ui.luce = At(dx::UiFactory::CreateToggle(ui.menuSetting, "ToggleLuce", "Lights", true, {160, 48}), {0, 1},
                 {20, -294});
    ui.batteria = At(Icon(ui.menuSetting, "BatterySave", dx::icons::kLeaf, 48), {0, 1}, {226, -294});
    ui.foglia = O(ui.batteria)->GetComponent<dx::UiImage>();
    ui.sfondoScegli =
        At(TextButton(ui.menuSetting, "SfondoScegli", "Backdrop…", {160, 48}, 18), {0, 1}, {20, -350});
    ui.sfondoMostra =
        At(dx::UiFactory::CreateToggle(ui.menuSetting, "ToggleSfondo", "Show", false, {140, 48}), {0, 1},
           {196, -350});
    ui.apriLuci = At(TextButton(ui.menuSetting, "ApriLuci", "Lights…", {104, 52}, 18), {0, 1}, {20, -410});
    ui.apriFx = At(TextButton(ui.menuSetting, "ApriFx", "Effects…", {104, 52}, 18), {0, 1}, {134, -410});
    ui.apriOggetto =
        At(TextButton(ui.menuSetting, "ApriOggetto", "Prop…", {104, 52}, 18), {0, 1}, {248, -410});
    ui.orientamento = At(Icon(ui.menuSetting, "Orientamento", dx::icons::kMobile, 52), {0, 1}, {20, -476});
    ui.suggerimento =
        At(Icon(ui.menuSetting, "ApriSuggerimento", dx::icons::kPaperPlane, 52), {0, 1}, {86, -476});
    ui.vota = At(Icon(ui.menuSetting, "Vota", dx::icons::kStar, 52), {0, 1}, {152, -476});
    ui.credits = At(Icon(ui.menuSetting, "Credits", dx::icons::kInfo, 52), {0, 1}, {218, -476});
    ui.confermaSetting = At(Icon(root, "ConfermaSetting", dx::icons::kCheck, 64), {1, 1}, {-16, -16});
    O(ui.confermaSetting)->node().SetLocalScale(dx::Vector3::zero());
    ui.confermaSetting->SetInteractable(false);

    ui.menuLuci = makeSide("MenuLuci", "Lights");
    for (int i = 0; i < 3; ++i) {
        ui.selezionaLuce[std::size_t(i)] =
            At(TextButton(ui.menuLuci, "SelezionaLuce" + std::to_string(i), std::to_string(i + 1), {96, 48}),
               {0, 1}, {20.0f + 112.0f * float(i), -64});
    }
    ui.selettoreLuce = O(
        dx::UiFactory::CreateImage(ui.menuLuci, "SelettoreLuce", {96, 8}, dx::UiTheme::Current().accent, 4));
    AtObj(ui.selettoreLuce, {0, 1}, {20, -116});
    ui.selettoreLuce->GetComponent<dx::UiImage>()->raycastTarget = false;
    ui.selettoreLuce->SetActive(false);
    // One picker panel visible at a time: the selected light's.
    for (int i = 0; i < 3; ++i) ui.picker[std::size_t(i)] = Picker(ui.menuLuci, i);
    ui.chiudiLuci = At(Icon(ui.menuLuci, "EsciLuci", dx::icons::kChevronLeft, 52), {1, 0}, {-16, 16});

    ui.menuFx = makeSide("MenuFx", "Effects");
    ui.rigaManga3 = StyleRow(ui.menuFx, "ToggleManga3", "Manga tone", -64, ui.toggleManga3);
    ui.rigaManga4 = StyleRow(ui.menuFx, "ToggleManga4", "Manga ink", -118, ui.toggleManga4);
    ui.rigaPaper1 = StyleRow(ui.menuFx, "TogglePaper1", "Paper", -172, ui.togglePaper1);
    ui.rigaPaper3 = StyleRow(ui.menuFx, "TogglePaper3", "Pencil", -226, ui.togglePaper3);
    ui.rigaComics = StyleRow(ui.menuFx, "ToggleComics", "Comics", -280, ui.toggleComics);
    ui.rigaBluePrint = StyleRow(ui.menuFx, "ToggleBluePrint", "Blueprint", -334, ui.toggleBluePrint);
    ui.edge = At(TextButton(ui.menuFx, "Edge", "Creases", {150, 48}, 20), {0, 1}, {20, -390});
    ui.toggleFisheye =
        At(dx::UiFactory::CreateToggle(ui.menuFx, "ToggleFisheye", "Fisheye", false, {150, 48}), {0, 1},
           {20, -446});
    ui.sliderFisheye = At(dx::UiFactory::CreateSlider(ui.menuFx, "SliderFisheye", -0.5f, 1, 0.35f,
                                                      dx::SliderDirection::LeftToRight, {170, 48}),
                          {0, 1}, {180, -446});
    ui.nessunEffetto = At(TextButton(ui.menuFx, "DisattivaEffetti", "None", {120, 52}, 20), {0, 0}, {20, 16});
    ui.chiudiFx = At(Icon(ui.menuFx, "EsciFx", dx::icons::kChevronLeft, 52), {1, 0}, {-16, 16});

    ui.menuOggetto = makeSide("MenuOggetto", "Prop");
    ui.oggetto = At(dx::UiFactory::CreateDropdown(ui.menuOggetto, "DropdownOggetto",
                                                  {"None", "Ball", "Cylinder", "Box"}, {330, 56}),
                    {0, 1}, {20, -64});
    // Sizes and handles: hidden while no prop is shown.
    ui.interfacciaOggetto = dx::UiFactory::CreateObject(ui.menuOggetto, "InterfacciaOggetto", {372, 420});
    R(ui.interfacciaOggetto)->SetAnchors({0, 0}, {1, 1});
    R(ui.interfacciaOggetto)->SetOffsets({0, 0}, {0, -130});
    SceneObject* io = ui.interfacciaOggetto;
    const char* scales[3] = {"ScalaX", "ScalaY", "ScalaZ"};
    const char* sizeLabels[3] = {"Size", "Height", "Depth"};
    for (int i = 0; i < 3; ++i) {
        ui.scalaOggetto[std::size_t(i)] =
            At(dx::UiFactory::CreateSlider(io, scales[i], 0.2f, 3, 1, dx::SliderDirection::LeftToRight,
                                           {330, 44}),
               {0, 1}, {20, -20.0f - 58.0f * float(i)});
        At(Label(O(ui.scalaOggetto[std::size_t(i)]), "Etichetta", sizeLabels[i], {330, 20}, 15), {0.5f, 1},
           {0, 16});
    }
    ui.ruotaSinistra = At(Icon(io, "RuotaSinistra", dx::icons::kRotateLeft, 52), {0, 1}, {20, -200});
    ui.ruotaDestra = At(Icon(io, "RuotaDestra", dx::icons::kRotateRight, 52), {0, 1}, {84, -200});
    ui.resetScala = At(TextButton(io, "ResetScala", "Reset size", {150, 52}, 18), {0, 1}, {200, -200});
    ui.resetPosizione =
        At(TextButton(io, "ResetPosizione", "Reset place", {150, 52}, 18), {0, 1}, {200, -262});
    ui.pomello = O(At(dx::UiFactory::CreateImage(io, "Pomello", {130, 130}, dx::UiTheme::Current().track, 65),
                      {0, 1}, {30, -270}));
    ui.pomelloManiglia =
        O(dx::UiFactory::CreateImage(ui.pomello, "Maniglia", {30, 30}, dx::UiTheme::Current().handle, 15));
    R(ui.pomelloManiglia)->SetAnchoredPosition({0, 50});
    ui.pomelloManiglia->GetComponent<dx::UiImage>()->raycastTarget = false;
    ui.trascina =
        O(At(dx::UiFactory::CreateImage(io, "TrascinaOggetto", {130, 64}, dx::UiTheme::Current().button, 14),
             {0, 0}, {200, 12}));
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
    for (int i = 0; i < 12; ++i) {
        ui.posaFissa[std::size_t(i)] =
            At(TextButton(ui.menuPose, "Posa" + std::to_string(i + 1), poseNames[i], {106, 50}, 17), {0, 1},
               {16.0f + 114.0f * float(i % 3), -62.0f - 56.0f * float(i / 3)});
    }
    At(Label(ui.menuPose, "EtichettaPreset", "For drawing", {340, 30}, 18), {0, 1}, {16, -292});
    // One button per shipped preset, in the order of their file names.
    static const char* presetNames[8] = {"Pen", "Ball", "One", "Two", "Three", "Four", "Five", "Table"};
    for (int i = 0; i < 8; ++i) {
        ui.posaPreset.push_back(
            At(TextButton(ui.menuPose, "Preset" + std::to_string(i + 1), presetNames[i], {78, 48}, 17),
               {0, 1}, {16.0f + 86.0f * float(i % 4), -330.0f - 54.0f * float(i / 4)}));
    }
    ui.apriSalva = At(TextButton(ui.menuPose, "ApriSalva", "Save…", {160, 52}, 20), {0, 0}, {16, 16});
    ui.apriCarica = At(TextButton(ui.menuPose, "ApriCarica", "Load…", {160, 52}, 20), {1, 0}, {-16, 16});
    ui.confermaPose = At(Icon(root, "ConfermaPose", dx::icons::kCheck, 64), {1, 1}, {-16, -16});
    O(ui.confermaPose)->node().SetLocalScale(dx::Vector3::zero());
    ui.confermaPose->SetInteractable(false);

    ui.menuSalvataggioStart =
        AtObj(dx::UiFactory::CreateObject(root, "MenuSalvataggioStart", {4, 4}), {0.5f, 0}, {0, -360});
    ui.menuSalvataggioFine =
        AtObj(dx::UiFactory::CreateObject(root, "MenuSalvataggioFine", {4, 4}), {0.5f, 0}, {0, 150});
    R(ui.menuSalvataggioStart)->SetPivot({0.5f, 0.5f});
    R(ui.menuSalvataggioFine)->SetPivot({0.5f, 0.5f});
    auto makeSlots = [&](const std::string& name, const std::string& title, std::array<Button*, 9>& slots,
                         Button*& close, const std::string& prefix) {
        SceneObject* p = Panel(root, name, title, {520, 260});
        dx::UIRect* r = R(p);
        r->SetAnchors({0.5f, 0}, {0.5f, 0});
        r->SetPivot({0.5f, 0.5f});
        r->SetAnchoredPosition({0, -360});
        for (int i = 0; i < 9; ++i) {
            slots[std::size_t(i)] =
                At(TextButton(p, prefix + std::to_string(i + 1), std::to_string(i + 1), {80, 64}, 26), {0, 1},
                   {20.0f + 88.0f * float(i % 5), -64.0f - 76.0f * float(i / 5)});
        }
        close = At(Icon(p, "Chiudi" + name, dx::icons::kTimes, 52), {1, 1}, {-12, -8});
        p->SetActive(false);
        return p;
    };
    ui.menuSalvataggio = makeSlots("MenuSalvataggio", "Save to slot", ui.slotSalva, ui.chiudiSalva, "Salva");
    ui.menuCarica = makeSlots("MenuCarica", "Load from slot", ui.slotCarica, ui.chiudiCarica, "Carica");
    ui.scrittaSalva = O(At(Label(root, "ScrittaSalva", "Pose saved", {300, 40}, 26), {0.5f, 1}, {0, -70}));
    ui.scrittaSalva->SetActive(false);

    // ---- credits, suggestions, what's new ----
    ui.creditMenu = O(dx::UiFactory::CreatePanel(root, "CreditMenu", {520, 380}));
    Label(ui.creditMenu, "Testo",
          "Dexilo\nA hand posing tool for artists.\n\nGenerated hands, lights and filters\nmade by the "
          "Dexilo team.",
          {460, 260}, 22);
    ui.chiudiCredit = At(Icon(ui.creditMenu, "EsciCredit", dx::icons::kTimes, 52), {1, 1}, {-12, -8});
    ui.creditMenu->SetActive(false);

    ui.pannelloSuggerimento = Panel(root, "Suggerimento", "Suggest a feature", {560, 300});
    ui.testoSuggerimento = At(dx::UiFactory::CreateTextField(ui.pannelloSuggerimento, "CampoSuggerimento",
                                                             "What would help your drawing?", {520, 120}),
                              {0.5f, 1}, {0, -64});
    ui.rispostaSuggerimento =
        At(Label(ui.pannelloSuggerimento, "Risposta", "", {300, 40}, 22), {0, 0}, {20, 20});
    ui.inviaSuggerimento = At(TextButton(ui.pannelloSuggerimento, "InviaSuggerimento", "Send", {150, 56}, 22),
                              {1, 0}, {-20, 16});
    ui.chiudiSuggerimento =
        At(Icon(ui.pannelloSuggerimento, "ChiudiSuggerimento", dx::icons::kTimes, 52), {1, 1}, {-12, -8});
    ui.pannelloSuggerimento->SetActive(false);

    ui.bacheca = Panel(root, "Bacheca", "What's new", {560, 320});
    Label(ui.bacheca, "Novita",
          "• Three coloured lights with soft shadows\n• Nine save slots\n• Manga, paper and comics filters",
          {500, 200}, 22, dx::TextAnchor::MiddleLeft);
    ui.chiudiBacheca = At(Icon(ui.bacheca, "ChiudiBacheca", dx::icons::kTimes, 52), {1, 1}, {-12, -8});
    ui.bacheca->SetActive(false);

    ui.versione = At(Label(root, "Versione", "", {200, 24}, 14, dx::TextAnchor::LowerLeft), {0, 0}, {8, 4});

    // ---- capture overlays (top of everything) ----
    // The capture hides the main canvas, so the touch interceptor sits on a canvas of its own.
    dx::Canvas* captureCanvas = dx::UiFactory::CreateCanvas("CanvasCattura", {800, 600}, 1.0f);
    captureCanvas->sortingOrder = 100;
    auto* interceptor =
        dx::UiFactory::CreateImage(O(captureCanvas), "Interceptor", {0, 0}, dx::Color(0, 0, 0, 0));
    R(O(interceptor))->Stretch();
    ui.interceptor = O(interceptor);
    ui.interceptor->SetActive(false);
    auto* flash = dx::UiFactory::CreateImage(root, "Scatto", {0, 0}, dx::Color(1, 1, 1, 1));
    R(O(flash))->Stretch();
    flash->raycastTarget = false;
    ui.flash = O(flash);
    ui.flash->SetActive(false);
    ui.screenSalvato =
        O(At(dx::UiFactory::CreatePanel(root, "ScreenSalvato", {420, 64}), {0.5f, 0}, {0, 40}));
    Label(ui.screenSalvato, "Testo", "Saved to the DexiloGallery album", {400, 56}, 22);
    ui.screenSalvato->SetActive(false);
    return ui;
}

}  // namespace dexilo::content

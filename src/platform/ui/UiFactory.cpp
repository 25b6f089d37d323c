/*
 * Builds ready-wired widgets from scene objects: usually a background or hit image, the control
 * component on the same object, and children for text, icons and moving parts. CreateObject makes
 * the node and its rect, CreateImage and the text helpers put a graphic on it, and the larger
 * functions place these parts with anchors and hand them to the control. Colours and default sizes
 * are read from the shared theme while a widget is being built.
 */
#include "platform/ui/UiFactory.h"

#include "platform/ui/Icons.h"
#include "platform/ui/Utf8.h"

namespace dx {

// One theme shared by all callers and returned by reference, so it can be edited in place. The
// factory reads it at creation, so set it up before building the widgets that should use it.
UiTheme& UiTheme::Current() {
    static UiTheme theme;
    return theme;
}

namespace {
UIRect* Place(SceneObject* o, Vector2 size) {
    UIRect* r = RectOf(*o);
    // The size delta is the full size only while the anchors coincide, as they do by default on a
    // new rect. Callers that spread the anchors afterwards must set the size or offsets again.
    r->SetSizeDelta(size);
    return r;
}

// Anchors a child rect to a horizontal (axis 0) or vertical (axis 1) band of its parent.
void Band(UIRect* r, int axis, float thickness, float inset) {
    // The rect spans the parent along the axis, less the inset at both ends, and is centred across
    // it. In a parent 400 wide, axis 0 with thickness 12 and inset 28 gives 344 by 12.
    if (axis == 0) {
        r->SetAnchors({0, 0.5f}, {1, 0.5f});
        r->SetSizeDelta({-2 * inset, thickness});
    } else {
        r->SetAnchors({0.5f, 0}, {0.5f, 1});
        r->SetSizeDelta({thickness, -2 * inset});
    }
    r->SetAnchoredPosition({0, 0});
}
}  // namespace

Canvas* UiFactory::CreateCanvas(std::string name, Vector2 referenceResolution, float match) {
    SceneObject* o = SceneObject::Create(std::move(name));
    auto* canvas = o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = referenceResolution;
    scaler->matchWidthOrHeight = match;
    // Finds the rect if the object already has one and adds it otherwise.
    RectOf(*o);
    return canvas;
}

EventSystem* UiFactory::CreateEventSystem(std::string name) {
    return SceneObject::Create(std::move(name))->AddComponent<EventSystem>();
}

SceneObject* UiFactory::CreateObject(SceneObject* parent, std::string name, Vector2 size) {
    SceneObject* o = SceneObject::Create(std::move(name), parent);
    Place(o, size)->SetAnchoredPosition({0, 0});
    return o;
}

UiImage* UiFactory::CreateImage(SceneObject* parent, std::string name, Vector2 size, Color color,
                                float radius) {
    auto* img = CreateObject(parent, std::move(name), size)->AddComponent<UiImage>();
    img->SetColor(color);
    img->cornerRadius = radius;
    return img;
}

UiImage* UiFactory::CreatePanel(SceneObject* parent, std::string name, Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    return CreateImage(parent, std::move(name), size, t.panel, t.radius * 1.5f);
}

namespace {
// Shared body of CreateText and CreateRichText, so the two differ only in the component type T.
// Labels are not raycast targets, which leaves pointers to the widget they sit on.
template <class T>
T* Label(SceneObject* parent, std::string name, std::string text, Vector2 size, float fontSize,
         TextAnchor alignment) {
    const UiTheme& t = UiTheme::Current();
    auto* label = UiFactory::CreateObject(parent, std::move(name), size)->AddComponent<T>();
    label->SetText(std::move(text));
    // Zero or less asks for the theme's font size.
    label->SetFontSize(fontSize > 0 ? fontSize : t.fontSize);
    label->SetColor(t.text);
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}
}  // namespace

Text* UiFactory::CreateText(SceneObject* parent, std::string name, std::string text, Vector2 size,
                            float fontSize, TextAnchor alignment) {
    return Label<Text>(parent, std::move(name), std::move(text), size, fontSize, alignment);
}

RichText* UiFactory::CreateRichText(SceneObject* parent, std::string name, std::string text, Vector2 size,
                                    float fontSize, TextAnchor alignment) {
    return Label<RichText>(parent, std::move(name), std::move(text), size, fontSize, alignment);
}

Text* UiFactory::CreateIcon(SceneObject* parent, std::string name, char32_t icon, float size) {
    // The size serves as both the box side and the font size, so the glyph scales with its box.
    Text* t = CreateText(parent, std::move(name), utf8::FromCodepoint(icon), {size, size}, size);
    t->fontFamily = FontFamily::Icons;
    // A glyph wider than its square box is let out rather than wrapped.
    t->horizontalOverflow = HorizontalWrap::Overflow;
    return t;
}

Button* UiFactory::CreateButton(SceneObject* parent, std::string name, std::string label, Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    UiImage* bg = CreateImage(parent, std::move(name), size, t.button, t.radius);
    auto* b = bg->object().AddComponent<Button>();
    b->targetGraphic = bg;
    Text* txt = CreateText(&bg->object(), "Text", std::move(label), size);
    // Replaces the fixed size with the button's own, less 8 units on each side, so the label
    // follows later changes of the button's size.
    RectOf(txt->object())->Stretch(8);
    return b;
}

Button* UiFactory::CreateIconButton(SceneObject* parent, std::string name, char32_t icon, float size) {
    const UiTheme& t = UiTheme::Current();
    // A radius of half the side makes the square background a circle.
    UiImage* bg = CreateImage(parent, std::move(name), {size, size}, t.button, size * 0.5f);
    auto* b = bg->object().AddComponent<Button>();
    b->targetGraphic = bg;
    CreateIcon(&bg->object(), "Icon", icon, size * 0.5f);
    return b;
}

Slider* UiFactory::CreateSlider(SceneObject* parent, std::string name, float min, float max, float value,
                                SliderDirection direction, Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // If either side is zero or negative both are replaced, with the long side along the slider's
    // axis.
    if (size.x <= 0 || size.y <= 0) size = vertical ? Vector2(64, 400) : Vector2(400, 64);
    const float thick = vertical ? size.x : size.y;
    // The handle is as wide as the slider is thick, up to 56. A thickness of 64 gives a handle of
    // 56 and r = 28; a thickness of 40 gives 40 and r = 20.
    const float handle = std::min(56.0f, thick);
    const float r = handle * 0.5f;

    // The whole widget takes pointers, not only the thin track: fingers are wide.
    UiImage* hit = CreateImage(parent, std::move(name), size, Color::clear());
    SceneObject* root = &hit->object();
    auto* s = root->AddComponent<Slider>();

    UiImage* bg = CreateImage(root, "Background", size, t.track, 6);
    bg->raycastTarget = false;
    Band(RectOf(bg->object()), axis, 12, 0);

    SceneObject* fillArea = CreateObject(root, "Fill Area", size);
    // Inset by half a handle, like the slide area below, so fill and handle are measured over the
    // same length. On a slider 400 long with r = 28 both areas run from 28 to 372, which keeps a
    // handle centred at either end within the widget.
    Band(RectOf(*fillArea), axis, 12, r);
    UiImage* fill = CreateImage(fillArea, "Fill", {0, 0}, t.accent, 6);
    fill->raycastTarget = false;
    // The offsets below make the fill longer than its anchors span by r, at the end where it
    // starts. For LeftToRight with r = 28 the size delta becomes (28, 0) and the extra 28 units
    // lie on the left.
    UIRect* fr = RectOf(fill->object());
    // The fill reaches back under the rounded start of the track.
    if (direction == SliderDirection::LeftToRight)
        fr->SetOffsets({-r, 0}, {0, 0});
    else if (direction == SliderDirection::RightToLeft)
        fr->SetOffsets({0, 0}, {r, 0});
    else if (direction == SliderDirection::BottomToTop)
        fr->SetOffsets({0, -r}, {0, 0});
    else
        fr->SetOffsets({0, 0}, {0, r});

    SceneObject* slideArea = CreateObject(root, "Handle Slide Area", size);
    Band(RectOf(*slideArea), axis, handle, r);
    UiImage* knob = CreateImage(slideArea, "Handle", {handle, handle}, t.handle, r);
    UIRect* kr = RectOf(knob->object());
    // Zero across the track leaves that side to the span of the handle's anchors; only the length
    // along the axis is fixed.
    kr->SetSizeDelta(vertical ? Vector2(0, handle) : Vector2(handle, 0));

    s->fillRect = fr;
    s->handleRect = kr;
    s->targetGraphic = knob;
    s->SetDirection(direction);
    s->SetMinValue(min);
    s->SetMaxValue(max);
    // Set once the parts, direction and range are in place.
    s->SetValueWithoutNotify(value);
    s->UpdateVisuals();
    return s;
}

Toggle* UiFactory::CreateToggle(SceneObject* parent, std::string name, std::string label, bool isOn,
                                Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    UiImage* hit = CreateImage(parent, std::move(name), size, Color::clear());
    auto* tg = hit->object().AddComponent<Toggle>();
    // The box follows the height of a low toggle and stops growing at 48.
    const float box = std::min(48.0f, size.y);
    UiImage* bg = CreateImage(&hit->object(), "Background", {box, box}, t.track, 10);
    bg->raycastTarget = false;
    UIRect* br = RectOf(bg->object());
    // Anchored and pivoted at the left middle, the box stays 4 units in from the left edge
    // whatever the toggle's width.
    br->SetAnchors({0, 0.5f}, {0, 0.5f});
    br->SetPivot({0, 0.5f});
    br->SetAnchoredPosition({4, 0});
    Text* check = CreateIcon(&bg->object(), "Checkmark", icons::kCheck, box * 0.7f);
    check->SetColor(t.accent);
    Text* txt = CreateText(&hit->object(), "Label", std::move(label), size, 0, TextAnchor::MiddleLeft);
    RectOf(txt->object())->SetAnchors({0, 0}, {1, 1});
    // With a box of 48 the label starts at 68, which is 16 units past the box's right edge at 52.
    RectOf(txt->object())->SetOffsets({box + 20, 0}, {0, 0});
    tg->targetGraphic = bg;
    tg->graphic = check;
    // The graphic has to be assigned before this, since a change of the flag updates it at once.
    tg->SetIsOnWithoutNotify(isOn);
    // The flag of a new Toggle is already true, so the call above returns early for true and
    // leaves the check alone. Setting it here covers both cases.
    check->SetEnabled(isOn);
    return tg;
}

Dropdown* UiFactory::CreateDropdown(SceneObject* parent, std::string name,
                                    const std::vector<std::string>& options, Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    UiImage* bg = CreateImage(parent, std::move(name), size, t.button, t.radius);
    auto* d = bg->object().AddComponent<Dropdown>();
    d->targetGraphic = bg;
    Text* caption = CreateText(&bg->object(), "Label", "", size, 0, TextAnchor::MiddleLeft);
    caption->horizontalOverflow = HorizontalWrap::Overflow;
    RectOf(caption->object())->SetAnchors({0, 0}, {1, 1});
    // Keeps a square as wide as the dropdown is high free at the right for the arrow. At a height
    // of 60 the caption ends 60 units before the edge and the arrow, 27 in size, is centred 30
    // from it.
    RectOf(caption->object())->SetOffsets({20, 0}, {-size.y, 0});
    Text* arrow = CreateIcon(&bg->object(), "Arrow", icons::kCaretDown, size.y * 0.45f);
    UIRect* ar = RectOf(arrow->object());
    ar->SetAnchors({1, 0.5f}, {1, 0.5f});
    ar->SetAnchoredPosition({-size.y * 0.5f, 0});
    d->captionText = caption;
    d->AddOptions(options);
    d->fontSize = t.fontSize;
    // Called after the caption and options are in place, as the caption was created empty.
    d->RefreshShownValue();
    return d;
}

TextField* UiFactory::CreateTextField(SceneObject* parent, std::string name, std::string placeholder,
                                      Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    UiImage* bg = CreateImage(parent, std::move(name), size, t.field, t.radius * 0.7f);
    auto* f = bg->object().AddComponent<TextField>();
    f->targetGraphic = bg;
    SceneObject* area = CreateObject(&bg->object(), "Text Area", size);
    RectOf(*area)->Stretch(0);
    // Stretch has set the anchors to the field's corners; these offsets replace its zero inset. A
    // field of 400 by 64 gets a text area of 364 by 48.
    RectOf(*area)->SetOffsets({18, 8}, {-18, -8});
    // The hint and the text are both children of the masked area, because they overflow sideways
    // instead of wrapping.
    area->AddComponent<RectMask>();
    Text* hint = CreateText(area, "Placeholder", std::move(placeholder), size, 0, TextAnchor::MiddleLeft);
    hint->SetColor(t.hint);
    hint->fontStyle = FontStyle::Italic;
    hint->horizontalOverflow = HorizontalWrap::Overflow;
    RectOf(hint->object())->Stretch(0);
    Text* txt = CreateText(area, "Text", "", size, 0, TextAnchor::MiddleLeft);
    txt->SetColor(t.textDark);
    txt->horizontalOverflow = HorizontalWrap::Overflow;
    RectOf(txt->object())->Stretch(0);
    f->textComponent = txt;
    f->placeholder = hint;
    f->SetTextWithoutNotify("");
    return f;
}

}  // namespace dx

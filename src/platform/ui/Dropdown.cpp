/*
 * Builds a dropdown's option list as new scene objects when it opens and destroys them when it
 * closes. Show creates two override canvases: a full-screen blocker under the root canvas and, one
 * order above it, the list under the dropdown itself. Rows refer back to their dropdown and call
 * Pick or ScrollBy on it, while the blocker calls Hide. The value setters go through Set, which
 * clamps before storing, and list_ doubles as the open or closed state.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"

namespace dx {

DX_REFLECT_BEGIN(Dropdown, Selectable)
DX_FIELD(captionText)
DX_FIELD(itemHeight)
DX_METHOD(value)
DX_METHOD(SetValue)
DX_METHOD(SetValueWithoutNotify)
DX_METHOD(Show)
DX_METHOD(Hide)
DX_METHOD(isExpanded)
DX_METHOD(RefreshShownValue)
DX_REFLECT_END()

DX_REFLECT_BEGIN(DropdownItem, Selectable)
DX_FIELD(index)
DX_REFLECT_END()

DX_REFLECT_BEGIN(DropdownBlocker, Behaviour)
DX_REFLECT_END()

namespace {
// Layers of an open list: above every ordinary canvas.
constexpr int kBlockerOrder = 30000;
constexpr int kListOrder = 30001;
}  // namespace

// Without options the upper bound becomes max(0, -1) = 0, so the result is 0 although no option
// has that index; code reading options[value_] must check for empty first.
int Dropdown::Clamp(int v) const {
    return std::clamp(v, 0, std::max(0, int(options.size()) - 1));
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
    v = Clamp(v);
    // Compared after clamping: with three options and value 2, SetValue(9) becomes 2 again and
    // nobody is notified. Value and caption are updated before the event, so listeners see the new
    // state.
    const bool changed = v != value_;
    value_ = v;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // options is public and may have shrunk since the value was set, so the index is clamped again
    // before use. This correction does not invoke onValueChanged.
    value_ = Clamp(value_);
    if (TextBase* c = captionText.get()) c->SetText(options.empty() ? std::string() : options[value_].text);
}

std::vector<SceneObject*> Dropdown::listItems() const {
    std::vector<SceneObject*> out;
    if (!list_) return out;
    for (DropdownItem* item : list_->GetComponentsInChildren<DropdownItem>()) out.push_back(&item->object());
    return out;
}

void Dropdown::OnPointerClick(PointerEvent&) {
    if (!releaseWasHeld_ || !IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (isExpanded() || !IsInteractable()) return;
    Canvas* c = RectOf(object())->canvas();
    if (!c) {
        Log::Warning("Dropdown: " + object().HierarchyPath() +
                     " is not under a canvas; the list cannot open");
        return;
    }
    Canvas* root = c->rootCanvas();
    const UiTheme& theme = UiTheme::Current();

    SceneObject* blocker = SceneObject::Create("Blocker", &root->object());
    auto* bc = blocker->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingOrder = kBlockerOrder;
    RectOf(*blocker)->Stretch(0);
    blocker->AddComponent<UiImage>()->SetColor(Color::clear());
    blocker->AddComponent<DropdownBlocker>()->owner = this;
    blocker_ = blocker;

    const float pad = 6;
    const float h = std::max(1.0f, itemHeight);
    SceneObject* list = SceneObject::Create("Dropdown List", &object());
    auto* lc = list->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortingOrder = kListOrder;
    UIRect* lr = RectOf(*list);
    const float contentHeight = float(options.size()) * h + 2 * pad;
    // Below the dropdown when it fits on the screen, otherwise on the side with more room; a list
    // taller than that room scrolls.
    const Rect own = RectOf(object())->worldRect();
    // World space is screen pixels but the list is laid out in canvas units; the floor keeps the
    // division below away from zero. Ten rows of 56 need 572 units: at scale 1 with 300 pixels
    // below and 500 above, the list opens upwards, shows 492 and can scroll 80.
    const float scale = std::max(1e-4f, std::fabs(node().lossyScale().y));
    const float below = own.yMin(), above = float(Screen::height()) - own.yMax();
    const bool down = below >= contentHeight * scale || below >= above;
    const float room = (down ? below : above) / scale - 8;
    // At least one padded row is shown however little room there is, and the list never grows
    // beyond its content.
    const float shown = std::min(contentHeight, std::max(room, h + 2 * pad));
    lr->SetAnchors({0, down ? 0.0f : 1.0f}, {1, down ? 0.0f : 1.0f});
    lr->SetPivot({0.5f, down ? 1.0f : 0.0f});
    lr->SetSizeDelta({0, shown});
    lr->SetAnchoredPosition({0, down ? -4.0f : 4.0f});
    auto* bg = list->AddComponent<UiImage>();
    bg->SetColor(listColor);
    bg->cornerRadius = theme.radius;
    if (shown < contentHeight) list->AddComponent<RectMask>();
    list_ = list;

    SceneObject* content = UiFactory::CreateObject(list, "Content", {0, contentHeight});
    UIRect* cr = RectOf(*content);
    cr->SetAnchors({0, 1}, {1, 1});
    cr->SetPivot({0.5f, 1});
    cr->SetAnchoredPosition({0, 0});
    content_ = cr;
    scrollMax_ = contentHeight - shown;
    // The chosen option starts in view, in the middle when it can.
    scroll_ = 0;
    // Row i starts pad + i * h below the content's top; subtracting half the spare height centres
    // it. With h 56, shown 492 and scrollMax_ 80, value 4 gives 6 + 224 - 218 = 12, while value 9
    // clamps to 80. content_ and scrollMax_ must be set before this call.
    ScrollBy(pad + float(value_) * h - (shown - h) * 0.5f);

    for (std::size_t i = 0; i < options.size(); ++i) {
        const int index = int(i);
        UiImage* row =
            UiFactory::CreateImage(content, "Item " + std::to_string(i) + ": " + options[i].text, {0, h},
                                   index == value_ ? itemSelectedColor : itemColor, theme.radius * 0.6f);
        UIRect* rr = RectOf(row->object());
        rr->SetAnchors({0, 1}, {1, 1});
        rr->SetPivot({0.5f, 1});
        rr->SetSizeDelta({-2 * pad, h - 2});
        rr->SetAnchoredPosition({0, -pad - float(i) * h});
        auto* item = row->object().AddComponent<DropdownItem>();
        item->owner = this;
        item->index = index;
        item->targetGraphic = row;
        Text* label = UiFactory::CreateText(&row->object(), "Text", options[i].text, {0, 0}, fontSize,
                                            TextAnchor::MiddleLeft);
        label->SetColor(itemTextColor);
        label->horizontalOverflow = HorizontalWrap::Overflow;
        RectOf(label->object())->Stretch(0);
        RectOf(label->object())->SetOffsets({18, 0}, {-12, 0});
    }
}

void Dropdown::ScrollBy(float units) {
    // A NaN would pass through the clamp and stay in scroll_ from then on.
    if (!std::isfinite(units)) return;
    scroll_ = std::clamp(scroll_ + units, 0.0f, std::max(0.0f, scrollMax_));
    if (UIRect* c = content_.get()) c->SetAnchoredPosition({0, scroll_});
}

void Dropdown::Hide() {
    // Inactive at once, so nothing in them takes a pointer before they are destroyed.
    for (Ref<SceneObject>* r : {&list_, &blocker_}) {
        if (SceneObject* o = r->get()) {
            o->SetActive(false);
            Destroy(o);
        }
        r->reset();
    }
}

void Dropdown::Pick(int index) {
    // Closed before the value is set, so an onValueChanged listener finds the dropdown collapsed
    // and may open it again.
    Hide();
    SetValue(index);
}

void Dropdown::OnDisable() {
    // The blocker hangs under the root canvas, not under this object, so without this it would
    // stay and swallow presses across the screen when an open dropdown is disabled.
    Hide();
    Selectable::OnDisable();
}

void DropdownItem::OnBeginDrag(PointerEvent& e) {
    e.eligibleForClick = false;  // a drag scrolls the list, it does not pick
}

void DropdownItem::OnDrag(PointerEvent& e) {
    Dropdown* d = owner.get();
    if (!d) return;
    const float scale = std::fabs(node().lossyScale().y);
    if (scale > 1e-4f) d->ScrollBy(e.delta.y / scale);
}

void DropdownItem::OnPointerClick(PointerEvent&) {
    if (releaseWasHeld_ && IsInteractable())
        if (Dropdown* d = owner.get()) d->Pick(index);
}

// A press on the dropdown itself also lands here, since the blocker lies above it. The press
// belongs to the blocker, so no click follows that would open the list again.
void DropdownBlocker::OnPointerDown(PointerEvent&) {
    if (Dropdown* d = owner.get()) d->Hide();
}

}  // namespace dx

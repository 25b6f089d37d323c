#pragma once
// A dropdown: a caption showing the chosen option and, when clicked, a list of the options that
// opens in its own canvas layer above every other widget (below the dropdown, or above it when the
// screen has no room below; a list longer than the room scrolls by dragging). Picking an item sets
// the value and closes the list; a press anywhere outside the list closes it without a change (and
// does not reach what lies under it).
//
// value is kept inside [0, options.size() - 1] (0 without options); SetValue notifies
// onValueChanged when the value changes, SetValueWithoutNotify does not.
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"

namespace dx {

class Text;
class TextBase;

struct DropdownOption {
    std::string text;
    Sprite image;
};

class Dropdown : public Selectable {
    DX_REFLECTED(Dropdown)
  public:
    std::vector<DropdownOption> options;

    int value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    EventSlot<int> onValueChanged;

    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the current option in the caption (after editing `options` directly).
    void RefreshShownValue();

    // The label that shows the current option.
    Ref<TextBase> captionText;
    // List look, in canvas units.
    float itemHeight = 56;
    Color listColor{0.16f, 0.17f, 0.20f, 0.98f};
    Color itemColor{0.22f, 0.23f, 0.27f, 1};
    Color itemSelectedColor{0.25f, 0.47f, 0.85f, 1};
    Color itemTextColor{0.95f, 0.95f, 0.97f, 1};
    float fontSize = 24;

    bool isExpanded() const { return list_ != nullptr; }
    void Show();
    void Hide();
    // The list's item objects while open (for tests and scripted sessions), in option order.
    std::vector<SceneObject*> listItems() const;
    // Scrolls an open list that is taller than the screen allows (canvas units, positive = up).
    void ScrollBy(float units);

    void OnPointerClick(PointerEvent& e) override;
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

  private:
    friend class DropdownItem;
    void Set(int v, bool notify);
    int Clamp(int v) const;
    void Pick(int index);

    int value_ = 0;
    Ref<SceneObject> list_;
    Ref<SceneObject> blocker_;
    Ref<UIRect> content_;
    float scroll_ = 0, scrollMax_ = 0;
};

// One row of an open dropdown list (created by the dropdown).
class DropdownItem : public Selectable {
    DX_REFLECTED(DropdownItem)
  public:
    Ref<Dropdown> owner;
    int index = 0;
    void OnPointerClick(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
};

// Full-screen catcher behind an open list: a press on it closes the list.
class DropdownBlocker : public Behaviour, public PointerHandler {
    DX_REFLECTED(DropdownBlocker)
  public:
    Ref<Dropdown> owner;
    void OnPointerDown(PointerEvent& e) override;
};

}  // namespace dx

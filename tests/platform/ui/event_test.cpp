// Pointer routing without a window: touches and the mouse go in through the engine's input, the
// event system routes them in the Input phase, and the tests check the widgets' state and events.
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Log.h"

using namespace dx;

namespace {
struct Recorder {
    std::vector<float> values;
    void Listen(Slider* s) {
        s->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
};

// A drag handle like a prop mover: records what the event system delivers, in pixels.
class DragProbe : public Behaviour, public PointerHandler {
    DX_REFLECTED(DragProbe)
  public:
    std::vector<std::string> log;
    std::vector<Vector2> drags;
    void OnPointerDown(PointerEvent&) override { log.push_back("down"); }
    void OnPointerUp(PointerEvent&) override { log.push_back("up"); }
    void OnPointerClick(PointerEvent&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEvent&) override { log.push_back("begin"); }
    void OnDrag(PointerEvent& e) override {
        log.push_back("drag");
        drags.push_back(e.position);
    }
    void OnEndDrag(PointerEvent&) override { log.push_back("end"); }
};
DX_REFLECT_BEGIN(DragProbe, Behaviour)
DX_REFLECT_END()
}  // namespace

using Events = UiFixture;

TEST_F(Events, SliderDragSetsTheValueAndNotifiesOncePerChange) {
    // 400 wide at the centre; the handle travels between x = 188 and x = 532.
    Slider* s = UiFactory::CreateSlider(root, "s", 0, 100, 0);
    Recorder rec;
    rec.Listen(s);
    Down(3, {188 + 344 * 0.25f, 640});  // press on the track jumps there
    EXPECT_NEAR(s->value(), 25, 1e-3);
    MoveTo(3, {532, 650});
    MoveTo(3, {700, 650});  // beyond the end: clamped, no change
    MoveTo(3, {700, 600});  // across the track only: no change
    Up(3, {700, 600});
    ASSERT_EQ(rec.values.size(), 2u);
    EXPECT_NEAR(rec.values[0], 25, 1e-3);
    EXPECT_FLOAT_EQ(rec.values[1], 100);
}

TEST_F(Events, PressingTheHandleGrabsItWithoutAJump) {
    Slider* s = UiFactory::CreateSlider(root, "s", 0, 1, 0.5f);
    Recorder rec;
    rec.Listen(s);
    const Vector2 handle = RectOf(s->handleRect->object())->worldCenter();
    Down(1, handle + Vector2(10, 0));  // off centre, still on the handle
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    MoveTo(1, handle + Vector2(10 + 34.4f, 0));
    EXPECT_NEAR(s->value(), 0.6f, 1e-3);
    EXPECT_EQ(rec.values.size(), 1u);
}

TEST_F(Events, VerticalAndReversedSlidersFollowTheirAxis) {
    struct Case {
        SliderDirection dir;
        Vector2 offset;  // from the centre, a quarter of the travel towards the far end
        float expected;
    };
    const Case cases[] = {
        {SliderDirection::LeftToRight, {86, 0}, 0.75f},
        {SliderDirection::RightToLeft, {86, 0}, 0.25f},
        {SliderDirection::BottomToTop, {0, 86}, 0.75f},
        {SliderDirection::TopToBottom, {0, 86}, 0.25f},
    };
    int finger = 0;
    for (const Case& c : cases) {
        Slider* s = UiFactory::CreateSlider(root, "s", 0, 1, 0, c.dir);
        Down(finger, Vector2(360, 640) + c.offset);
        Up(finger, Vector2(360, 640) + c.offset);
        EXPECT_NEAR(s->value(), c.expected, 1e-3) << int(c.dir);
        s->object().SetActive(false);
        ++finger;
    }
}

TEST_F(Events, TwoFingersDriveTwoSlidersAtOnce) {
    Slider* a = UiFactory::CreateSlider(root, "a", 0, 1, 0);
    Slider* b = UiFactory::CreateSlider(root, "b", 0, 1, 0);
    At(a, {360, 900});
    At(b, {360, 400});
    engine.input().QueueFingerDown(1, {188, 900});
    engine.input().QueueFingerDown(2, {532, 400});
    engine.Step();
    EXPECT_FLOAT_EQ(a->value(), 0);
    EXPECT_FLOAT_EQ(b->value(), 1);
    engine.input().QueueFingerMove(1, {360, 880});
    engine.input().QueueFingerMove(2, {274, 420});
    engine.Step();
    EXPECT_NEAR(a->value(), 0.5f, 1e-3);
    EXPECT_NEAR(b->value(), 0.25f, 1e-3);
    // Lifting one finger leaves the other one dragging its own slider.
    engine.input().QueueFingerUp(1, {360, 880});
    engine.input().QueueFingerMove(2, {532, 420});
    engine.Step();
    EXPECT_NEAR(a->value(), 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(b->value(), 1);
}

TEST_F(Events, IsOverUiIsPerPointer) {
    Button* btn = UiFactory::CreateButton(root, "b", "OK");
    At(btn, {360, 900});
    engine.input().QueueFingerDown(4, {360, 900});
    engine.input().QueueFingerDown(7, {100, 100});
    engine.input().QueueMouseMove({600, 100});
    engine.Step();
    EXPECT_TRUE(events->IsPointerOverUI(4));
    EXPECT_FALSE(events->IsPointerOverUI(7));
    EXPECT_FALSE(events->IsPointerOverUI(kMousePointerId));
    EXPECT_FALSE(events->IsPointerOverUI(5));  // not down at all
    MouseTo({360, 900});
    EXPECT_TRUE(events->IsPointerOverUI(kMousePointerId));
    // A finger counts in its Ended frame, and not after it.
    engine.input().QueueFingerUp(4, {360, 900});
    engine.Step();
    EXPECT_TRUE(events->IsPointerOverUI(4));
    engine.Step();
    EXPECT_FALSE(events->IsPointerOverUI(4));
    EXPECT_EQ(EventSystem::Current(), events);
}

TEST_F(Events, NonInteractableButtonIgnoresPressesButStillCoversTheScreen) {
    Button* btn = UiFactory::CreateButton(root, "b", "OK");
    int clicks = 0, presses = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    btn->onPress.AddListener([&] { ++presses; });
    btn->SetInteractable(false);
    Down(1, {360, 640});
    EXPECT_TRUE(events->IsPointerOverUI(1));
    // Drawn disabled: the background takes the disabled tint and the label fades with it.
    EXPECT_EQ(btn->GetComponent<UiImage>()->stateTint(), btn->colors.disabled);
    EXPECT_LT(btn->object().GetComponentInChildren<Text>()->EffectiveColor().a, 1);
    btn->SetInteractable(true);  // interactable again before the release: still no click
    Up(1, {360, 640});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, 0);
    Tap(1, {360, 640});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(Events, ClickNeedsTheReleaseInsideAndHoldButtonsAlwaysRelease) {
    Button* btn = UiFactory::CreateButton(root, "b", "OK");
    int clicks = 0, presses = 0, releases = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    btn->onPress.AddListener([&] { ++presses; });
    btn->onRelease.AddListener([&] { ++releases; });
    Down(1, {360, 640});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(btn->isPressed());
    Up(1, {50, 50});
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 0);
    // Made non-interactable while held (a button shrinking away): the hold still ends.
    Down(1, {360, 640});
    btn->SetInteractable(false);
    Up(1, {360, 640});
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(clicks, 0);
    // Hidden while held: released at once.
    btn->SetInteractable(true);
    Down(1, {360, 640});
    btn->object().SetActive(false);
    EXPECT_EQ(releases, 3);
    Up(1, {360, 640});
    EXPECT_EQ(releases, 3);
}

TEST_F(Events, InactiveOrZeroScaledWidgetsNeverReceiveInput) {
    Slider* s = UiFactory::CreateSlider(root, "s", 0, 1, 0.5f);
    Recorder rec;
    rec.Listen(s);
    s->object().SetActive(false);
    Tap(1, {188, 640});
    EXPECT_FALSE(events->IsPointerOverUI(1));
    s->object().SetActive(true);
    s->node().SetLocalScale({0, 0, 0});
    Tap(1, {188, 640});
    s->node().SetLocalScale({1, 1, 1});
    // Deactivated in the middle of a drag: the rest of that drag goes nowhere.
    Down(2, {188, 640});
    EXPECT_EQ(rec.values.size(), 1u);
    s->object().SetActive(false);
    MoveTo(2, {300, 640});
    s->object().SetActive(true);
    MoveTo(2, {532, 640});
    Up(2, {532, 640});
    EXPECT_EQ(rec.values.size(), 1u);
    EXPECT_FLOAT_EQ(s->value(), 0);
}

TEST_F(Events, DragHandlersGetPixelPositionsAfterTheThreshold) {
    UiImage* handle = UiFactory::CreateImage(root, "Handle", {100, 100}, Color::white());
    auto* probe = handle->object().AddComponent<DragProbe>();
    Down(1, {360, 640});
    MoveTo(1, {364, 640});  // under the 10 px threshold
    MoveTo(1, {380, 650});
    MoveTo(1, {900, 40});  // off the widget, still its drag
    Up(1, {900, 40});
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
    ASSERT_EQ(probe->drags.size(), 2u);
    EXPECT_EQ(probe->drags[0], Vector2(380, 650));
    EXPECT_EQ(probe->drags[1], Vector2(900, 40));
    probe->log.clear();
    Tap(2, {360, 640});
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Events, TopmostGraphicTakesThePress) {
    Button* below = UiFactory::CreateButton(root, "below", "A");
    Button* above = UiFactory::CreateButton(root, "above", "B");  // later sibling: drawn on top
    int a = 0, b = 0;
    below->onClick.AddListener([&] { ++a; });
    above->onClick.AddListener([&] { ++b; });
    Tap(1, {360, 640});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // A group that lets pointers through uncovers the one below.
    above->object().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(1, {360, 640});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(Events, MovedPanelsCarryTheirWidgets) {
    UiImage* panel = UiFactory::CreatePanel(root, "Panel", {300, 300});
    Button* btn = UiFactory::CreateButton(&panel->object(), "b", "OK", {100, 60});
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    panel->node().SetPosition({200, 300, 0});  // what a panel tween does
    EXPECT_EQ(Centre(btn), Vector2(200, 300));
    Tap(1, {200, 300});
    EXPECT_EQ(clicks, 1);
    panel->node().SetLocalScale({0.5f, 0.5f, 1});
    Tap(1, {200 + 40, 300});  // outside the half-size button
    EXPECT_EQ(clicks, 1);
    Tap(1, {200 + 20, 300});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Events, MouseClicksAndHighlights) {
    Button* btn = UiFactory::CreateButton(root, "b", "OK");
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    MouseTo({360, 640});
    EXPECT_EQ(btn->currentState(), SelectionState::Highlighted);
    engine.input().QueueMouseButton(0, true);
    engine.Step();
    EXPECT_EQ(btn->currentState(), SelectionState::Pressed);
    engine.input().QueueMouseButton(0, false);
    engine.Step();
    EXPECT_EQ(clicks, 1);
    MouseTo({10, 10});
    EXPECT_EQ(btn->currentState(), SelectionState::Normal);
    btn->SetInteractable(false);
    EXPECT_EQ(btn->currentState(), SelectionState::Disabled);
}

TEST_F(Events, HitsFollowCanvasSortingVisibilityAndNewWidgets) {
    // Screen-wide images on two root canvases and a nested one. The top hit is asked after every
    // change, so layers kept from before a change would give a stale answer.
    const Vector2 p{360, 640};
    const Vector2 full{720, 1280};
    UiImage* back = UiFactory::CreateImage(root, "back", full, Color::white());
    Canvas* second = UiFactory::CreateCanvas("Second");
    UiImage* front = UiFactory::CreateImage(&second->object(), "front", full, Color::white());
    UiImage* added = nullptr;
    UiImage* inner = nullptr;
    Canvas* nested = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<Graphic*()> expected;
    };
    const Step steps[] = {
        {"equal orders: the later canvas", [] {}, [&] { return front; }},
        {"the first canvas sorted above", [&] { canvas->sortingOrder = 1; }, [&] { return back; }},
        {"back to equal orders", [&] { canvas->sortingOrder = 0; }, [&] { return front; }},
        {"the front image disabled", [&] { front->SetEnabled(false); }, [&] { return back; }},
        {"a new image on the second canvas",
         [&] { added = UiFactory::CreateImage(&second->object(), "added", full, Color::white()); },
         [&] { return added; }},
        {"the second canvas inactive", [&] { second->object().SetActive(false); }, [&] { return back; }},
        {"a nested canvas without its own order",
         [&] {
             SceneObject* holder = UiFactory::CreateObject(root, "holder", full);
             nested = holder->AddComponent<Canvas>();
             nested->sortingOrder = 5;
             inner = UiFactory::CreateImage(holder, "inner", full, Color::white());
         },
         [&] { return inner; }},
        {"the second canvas back", [&] { second->object().SetActive(true); }, [&] { return added; }},
        {"the nested canvas takes its order", [&] { nested->overrideSorting = true; }, [&] { return inner; }},
        {"a disabled override canvas hides its subtree", [&] { nested->SetEnabled(false); },
         [&] { return added; }},
        {"it draws in its parent's layer again",
         [&] {
             nested->overrideSorting = false;
             canvas->sortingOrder = 2;
         },
         [&] { return inner; }},
    };
    for (const Step& s : steps) {
        Canvas::ForceUpdateCanvases();
        (void)events->RaycastTop(p);
        s.change();
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(events->RaycastTop(p), s.expected()) << s.name;
        const std::vector<Graphic*> all = events->RaycastAll(p);
        EXPECT_TRUE(!all.empty() && all.front() == s.expected()) << s.name;
    }
}

// Widget state and layout without pointers, plus the widgets that need a few pointer steps
// (toggle, dropdown, text field).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Log.h"

using namespace dx;

using Widgets = UiFixture;

TEST_F(Widgets, SliderValueStaysInRangeAndEveryChangeNotifies) {
    Slider* s = UiFactory::CreateSlider(root, "s", -10, 85, 0);
    std::vector<float> got;
    s->onValueChanged.AddListener([&](float v) { got.push_back(v); });
    LogCapture log;
    s->SetValue(200);                                      // clamped, notifies
    s->SetValue(85);                                       // same value: nothing
    // Moves the value to 3 without an entry in the list, so the next recorded change starts from 3
    // and not from 85.
    s->SetValueWithoutNotify(3);                           // silent
    s->SetValue(std::numeric_limits<float>::quiet_NaN());  // ignored with a log line
    s->SetValue(-std::numeric_limits<float>::infinity());  // clamped to the minimum
    // The value is -10 here, below the new minimum, so it is pushed to 0 and reported like a
    // change made through SetValue.
    s->SetMinValue(0);                                     // the range moves the value: notifies
    // A NaN limit is refused and logged, and the old maximum of 85 stays. With the NaN passed to
    // SetValue this makes the two log lines counted below.
    s->SetMaxValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(got, (std::vector<float>{85, -10, 0}));
    EXPECT_FLOAT_EQ(s->value(), 0);
    EXPECT_FLOAT_EQ(s->maxValue(), 85);
    EXPECT_EQ(log.Count("not a number"), 2);
    s->SetWholeNumbers(true);
    s->SetValue(2.6f);
    EXPECT_FLOAT_EQ(s->value(), 3);
}

TEST_F(Widgets, SliderFillAndHandleFollowTheValue) {
    Slider* s = UiFactory::CreateSlider(root, "s", 0, 10, 0);
    s->SetValue(5);
    // 5 in a range of 0 to 10 is half way. The anchors are written by SetValue itself, so they can
    // be read before any layout pass.
    EXPECT_EQ(s->handleRect->anchorMin().x, 0.5f);
    EXPECT_EQ(s->fillRect->anchorMax().x, 0.5f);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(RectOf(s->handleRect->object())->worldCenter().x, 360, 1e-3);
    // Reversed ranges keep the value between the two ends.
    s->SetMinValue(20);
    // With a minimum of 20 and a maximum of 10 the allowed values are still 10 to 20: the old 5
    // moves up to 10, and 30 comes down to 20.
    EXPECT_FLOAT_EQ(s->value(), 10);
    s->SetValue(30);
    EXPECT_FLOAT_EQ(s->value(), 20);
}

TEST_F(Widgets, ToggleClickFlipsAndNotifies) {
    Toggle* t = UiFactory::CreateToggle(root, "t", "Fisheye", false);
    std::vector<bool> got;
    t->onValueChanged.AddListener([&](bool v) { got.push_back(v); });
    Tap(1, {360, 640});
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(t->graphic->enabled());
    // The tap left it on. Switching it off silently makes the SetIsOn(false) after it a repeat
    // that reports nothing, so the list gets one true from the tap and one from the last call.
    t->SetIsOnWithoutNotify(false);
    t->SetIsOn(false);
    t->SetIsOn(true);
    EXPECT_EQ(got, (std::vector<bool>{true, true}));
}

TEST_F(Widgets, DropdownListOpensAboveOtherWidgetsAndPicks) {
    Dropdown* d = UiFactory::CreateDropdown(root, "d", {"Nessuno", "Cubo", "Sfera", "Cilindro"});
    At(d, {360, 900});
    // At 600 x 400 around (360, 650) it spans y = 450 to 850, right where the list opens. Being a
    // later sibling it would win the press if the list were drawn in plain sibling order.
    Button* under = UiFactory::CreateButton(root, "under", "X", {600, 400});  // later sibling, on top
    At(under, {360, 650});
    int underClicks = 0;
    under->onClick.AddListener([&] { ++underClicks; });
    std::vector<int> got;
    d->onValueChanged.AddListener([&](int v) { got.push_back(v); });

    EXPECT_EQ(d->captionText->text(), "Nessuno");
    Tap(1, {360, 900});
    ASSERT_TRUE(d->isExpanded());
    // The list was created by the tap just now, so the layout has to run before the positions of
    // its items are read.
    Canvas::ForceUpdateCanvases();
    auto items = d->listItems();
    ASSERT_EQ(items.size(), 4u);
    const Vector2 item2 = RectOf(*items[2])->worldCenter();
    EXPECT_LT(item2.y, 900);  // opened downwards, over the button
    EXPECT_TRUE(RectOf(under->object())->ContainsScreenPoint(item2));
    Tap(1, item2);
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(d->captionText->text(), "Sfera");
    EXPECT_EQ(got, (std::vector<int>{2}));
    EXPECT_EQ(underClicks, 0);

    // A press outside closes the list and does not reach what lies under it.
    Tap(1, {360, 900});
    ASSERT_TRUE(d->isExpanded());
    // This point is inside the button's area, so a press that closed the list and was also passed
    // on would raise underClicks.
    Tap(1, {360, 500});
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(underClicks, 0);
    EXPECT_EQ(d->value(), 2);

    // Silent, so the 1 is missing from the recorded values. The next call asks for 99, stops at
    // index 3 of the four options and notifies.
    d->SetValueWithoutNotify(1);
    d->SetValue(99);  // clamped to the last option
    EXPECT_EQ(d->value(), 3);
    EXPECT_EQ(got, (std::vector<int>{2, 3}));
}

TEST_F(Widgets, DropdownOpensUpwardsAtTheBottomOfTheScreen) {
    Dropdown* d = UiFactory::CreateDropdown(root, "d", {"a", "b", "c", "d", "e"});
    // So close to the bottom edge there is no room for five rows underneath.
    At(d, {360, 60});
    d->Show();
    Canvas::ForceUpdateCanvases();
    auto items = d->listItems();
    ASSERT_FALSE(items.empty());
    // Later rows sit lower, so if the bottom edge of the last one is above y = 60, the whole list
    // is above the point where the dropdown was placed.
    EXPECT_GT(RectOf(*items.back())->worldRect().yMin(), 60);
    d->Hide();
}

TEST_F(Widgets, TextFieldEditsTypedTextAndEndsEditing) {
    TextField* f = UiFactory::CreateTextField(root, "f", "Suggerimento...");
    int changes = 0;
    std::vector<std::string> ended;
    f->onValueChanged.AddListener([&](const std::string&) { ++changes; });
    f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    Tap(1, {360, 640});
    ASSERT_TRUE(f->isFocused());
    EXPECT_TRUE(TextInputService::active());
    // The text queued for one step arrives as a single change, not one per character. Together
    // with the Backspace this gives the 2 changes expected at the end.
    engine.input().QueueText("Caffè");
    engine.Step();
    EXPECT_EQ(f->text(), "Caffè");
    EXPECT_EQ(f->textComponent->text(), "Caffè");
    EXPECT_FALSE(f->placeholder->enabled());
    // The letter takes two bytes in UTF-8. Removing a single byte would leave a broken sequence in
    // the text.
    engine.input().QueueKey(KeyCode::Backspace, true);  // removes the whole "è"
    engine.Step();
    // The release is sent in a step of its own, and the text checked after it shows that one press
    // deletes one character.
    engine.input().QueueKey(KeyCode::Backspace, false);
    engine.Step();
    EXPECT_EQ(f->text(), "Caff");
    engine.input().QueueKey(KeyCode::Return, true);
    engine.Step();
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(TextInputService::active());
    EXPECT_EQ(ended, (std::vector<std::string>{"Caff"}));
    EXPECT_EQ(changes, 2);
    // Typing while not focused goes nowhere; a limit cuts set text.
    engine.input().QueueText("x");
    engine.Step();
    EXPECT_EQ(f->text(), "Caff");
    // The limit applies to text set from code as well as it is cut here: "Thanks!" keeps its first
    // three characters.
    f->characterLimit = 3;
    f->SetText("Thanks!");
    EXPECT_EQ(f->text(), "Tha");
}

TEST_F(Widgets, PressingElsewhereEndsTheEditAndEscapeRestores) {
    TextField* f = UiFactory::CreateTextField(root, "f", "");
    f->SetText("abc");
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    Tap(1, {360, 640});
    // The typed text lands after "abc", so focusing the field by a tap in its middle puts the
    // caret at the end.
    engine.input().QueueText("def");
    engine.Step();
    Tap(1, {50, 50});
    EXPECT_FALSE(f->isFocused());
    Tap(1, {360, 640});
    engine.input().QueueText("!");
    // Queued in the same step as the "!", so the typed character must not survive the cancel.
    // Escape goes back to the text the edit began with, "abcdef", and still raises onEndEdit with
    // it, which is why the list holds it twice.
    engine.input().QueueKey(KeyCode::Escape, true);
    engine.Step();
    EXPECT_EQ(f->text(), "abcdef");
    EXPECT_EQ(ended, (std::vector<std::string>{"abcdef", "abcdef"}));
}

TEST_F(Widgets, CanvasScalerFollowsTheScreen) {
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    struct Case {
        int w, h;
        float match;
        float expected;
    };
    // The scale compares the size with the 720 x 1280 reference. In the last case width gives 1440
    // / 720 = 2 and height 1280 / 1280 = 1; the even blend is sqrt(2 * 1), about 1.414, and not
    // the average 1.5.
    const Case cases[] = {
        {1440, 2560, 0.5f, 2},                // same aspect, twice the size
        {1080, 1280, 0, 1.5f},                // width decides
        {1080, 1280, 1, 1},                   // height decides
        {1440, 1280, 0.5f, std::sqrt(2.0f)},  // geometric blend
    };
    for (const Case& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.w, c.h), c.expected, 1e-4) << c.w << "x" << c.h;
    }
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize;
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor(720, 1280), 1);  // no density: the fallback 96 dpi
    // 288 / 96 = 3. Once a density is set, the fallback passed to ScreenDpiOr is no longer used.
    Screen::SetDpi(288);
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor(720, 1280), 3);
    EXPECT_FLOAT_EQ(ScreenDpiOr(96), 288);
}

TEST_F(Widgets, AnchoredWidgetsKeepTheirPlaceWhenTheScreenTurns) {
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    Button* corner = UiFactory::CreateButton(root, "corner", "C", {100, 100});
    UIRect* r = RectOf(corner->object());
    r->SetAnchors({1, 1}, {1, 1});
    // With anchor and pivot both in the top right corner, the offset of -20 is the gap between the
    // two corners. The centre is then 20 + 50 = 70 from each screen edge.
    r->SetPivot({1, 1});
    r->SetAnchoredPosition({-20, -20});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(r->worldCenter(), Vector2(720 - 70, 1280 - 70));
    // Landscape, with the reference resolution swapped as the shell does.
    Screen::SetSize(1280, 720);
    // Swapped together with the screen, both ratios stay 1, and so does the scale. The gap of 70
    // therefore holds in pixels after the turn.
    scaler->SetReferenceResolution({1280, 720});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(r->worldCenter(), Vector2(1280 - 70, 720 - 70));
    EXPECT_EQ(r->anchoredPosition(), Vector2(-20, -20));
    // At twice the pixels everything doubles.
    Screen::SetSize(2560, 1440);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    // The anchored position is in canvas units and is left alone; the scale of 2 turns the 70
    // units into 140 pixels.
    EXPECT_EQ(r->worldCenter(), Vector2(2560 - 140, 1440 - 140));
}

TEST_F(Widgets, GroupFadeMultipliesAlphaAndCanDisableASubtree) {
    UiImage* panel = UiFactory::CreatePanel(root, "Panel", {300, 300});
    Button* btn = UiFactory::CreateButton(&panel->object(), "b", "OK");
    auto* group = panel->object().AddComponent<CanvasGroup>();
    group->SetAlpha(2);
    // Alpha is limited to 1, so a group can fade its subtree but not make it more opaque.
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    group->SetAlpha(0.5f);
    auto* img = btn->GetComponent<UiImage>();
    EXPECT_NEAR(img->EffectiveColor().a, 0.5f * img->color().a, 1e-6);
    // Only the group's flag changes. The button must look up through its parents to find out that
    // it is disabled, and the tap below confirms that presses follow the same answer.
    group->interactable = false;
    EXPECT_FALSE(btn->IsInteractable());
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    Tap(1, {360, 640});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Widgets, StretchedRectsFollowTheirParent) {
    UiImage* panel = UiFactory::CreatePanel(root, "Panel", {300, 200});
    SceneObject* inner = UiFactory::CreateObject(&panel->object(), "Inner", {0, 0});
    // A margin of 10 on each side takes 20 off both dimensions: 300 x 200 gives 280 x 180, and
    // later 500 x 100 gives 480 x 80.
    RectOf(*inner)->Stretch(10);
    EXPECT_EQ(RectOf(*inner)->size(), Vector2(280, 180));
    RectOf(panel->object())->SetSizeDelta({500, 100});
    // Read with no layout pass in between, so the new parent size has to reach the child on
    // demand.
    EXPECT_EQ(RectOf(*inner)->size(), Vector2(480, 80));
    EXPECT_EQ(RectOf(*inner)->worldRect(), Rect(360 - 240, 640 - 40, 480, 80));
}

// Sizes are kept between layout passes: every change a size depends on must show at once.
TEST_F(Widgets, KeptSizesFollowEveryChangeTheyDependOn) {
    // The chain is Panel, Mid, Leaf. Leaf is read after each change made above it, so a kept size
    // that isn't dropped for a distant ancestor shows up as a stale number.
    SceneObject* panel = UiFactory::CreateObject(root, "Panel", {300, 200});
    SceneObject* other = UiFactory::CreateObject(root, "Other", {400, 100});
    SceneObject* mid = UiFactory::CreateObject(panel, "Mid", {0, 0});
    SceneObject* leaf = UiFactory::CreateObject(mid, "Leaf", {0, 0});
    RectOf(*mid)->Stretch(10);
    RectOf(*leaf)->Stretch(0);
    UIRect* r = RectOf(*leaf);
    EXPECT_EQ(r->size(), Vector2(280, 180));
    RectOf(*panel)->SetSizeDelta({500, 100});  // two levels up
    EXPECT_EQ(r->size(), Vector2(480, 80));
    // Mid now spans half of the 500 wide panel and keeps its 20 of margins: 250 - 20 = 230.
    RectOf(*mid)->SetAnchors({0, 0}, {0.5f, 1});
    EXPECT_EQ(r->size(), Vector2(230, 80));
    // The same anchors and margins under a 400 x 100 parent give 200 - 20 = 180 by 100 - 20 = 80.
    mid->node().SetParent(&other->node(), false);
    EXPECT_EQ(r->size(), Vector2(180, 80));
    // Under the root canvas the screen decides, once the layout has run.
    RectOf(*other)->Stretch(0);
    EXPECT_EQ(RectOf(*other)->size(), Vector2(720, 1280));
    Screen::SetSize(1440, 1280);
    // The canvas takes over the new screen size during this pass, so the size below must be read
    // after it. That size is in canvas units, hence the division by the scale.
    Canvas::ForceUpdateCanvases();
    const float scale = canvas->scaleFactor();
    EXPECT_NE(scale, 1);
    EXPECT_EQ(RectOf(*other)->size(), Vector2(1440 / scale, 1280 / scale));
    // Without a parent rect the screen itself is the parent, with no layout pass.
    SceneObject* loose = SceneObject::Create("Loose");
    RectOf(*loose)->Stretch(0);
    EXPECT_EQ(RectOf(*loose)->size(), Vector2(1440, 1280));
    // No ForceUpdateCanvases here, on purpose of the check: a rect without a canvas has no pass to
    // refresh it, so the screen size must be picked up when size() is called.
    Screen::SetSize(700, 600);
    EXPECT_EQ(RectOf(*loose)->size(), Vector2(700, 600));
}

TEST_F(Widgets, LongDropdownListsStayOnScreenAndScroll) {
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("Posa " + std::to_string(i));
    Dropdown* d = UiFactory::CreateDropdown(root, "d", many);
    At(d, {360, 1000});
    Tap(1, {360, 1000});
    ASSERT_TRUE(d->isExpanded());
    Canvas::ForceUpdateCanvases();
    auto items = d->listItems();
    ASSERT_EQ(items.size(), 40u);
    // Reads the current place on each call, so the results change as the list scrolls. The
    // starting point of the drag is kept in a variable for that reason.
    auto centre = [&](int i) { return RectOf(*items[std::size_t(i)])->worldCenter(); };
    // Item 30 is below the screen and cannot be hit there.
    EXPECT_LT(centre(30).y, 0);
    // A drag upwards scrolls the list and picks nothing.
    const Vector2 start = centre(5);
    Down(1, start);
    // Ten moves of 100 make 1000 in all, and the release is at the point of the last move, so it
    // adds no further scrolling.
    for (int k = 1; k <= 10; ++k) MoveTo(1, start + Vector2(0, 100.0f * k));
    Up(1, start + Vector2(0, 1000));
    ASSERT_TRUE(d->isExpanded());
    // The press began on item 5. Once it has become a drag, its release must neither pick that
    // item nor close the list.
    EXPECT_EQ(d->value(), 0);
    Canvas::ForceUpdateCanvases();
    const Vector2 now = centre(20);
    // Both rows move together, so their distance stays 15 * 56 = 840. The next check pins the
    // scroll itself: row 5 has moved by the full 1000 of the drag.
    EXPECT_NEAR(now.y, centre(5).y - 15 * 56, 1e-2);  // the list followed the finger
    EXPECT_NEAR(centre(5).y, start.y + 1000, 1e-2);
    // Item 20 started more than 1000 below the dropdown, off the screen. Picking it now shows that
    // presses are matched against the scrolled positions.
    Tap(1, now);
    EXPECT_EQ(d->value(), 20);
}

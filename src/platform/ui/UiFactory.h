#pragma once
// Ready-made widget trees for scene builders: each function creates an object under `parent`
// (a canvas or any UI object) with a UIRect of the given size, centred on the parent unless the
// caller moves it, and returns the main component. Colours come from UiTheme.
//
//   auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {720, 1280}, 0.5f);
//   dx::UiFactory::CreateEventSystem();
//   auto* s = dx::UiFactory::CreateSlider(&canvas->object(), "slideFalangeIndiceX", -10, 85, 0);
//   s->onValueChanged.Bind(movimento, "AggiornaTotale");
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"

namespace dx {

struct UiTheme {
    Color panel{0.11f, 0.12f, 0.15f, 0.92f};
    Color button{0.23f, 0.25f, 0.31f, 1};
    Color accent{0.22f, 0.52f, 0.96f, 1};
    Color track{0.32f, 0.34f, 0.40f, 1};
    Color handle{0.97f, 0.97f, 0.99f, 1};
    Color text{0.95f, 0.95f, 0.97f, 1};
    Color textDark{0.10f, 0.10f, 0.12f, 1};
    Color hint{0.55f, 0.57f, 0.62f, 1};
    Color field{0.96f, 0.96f, 0.98f, 1};
    float radius = 14;
    float fontSize = 26;
    static UiTheme& Current();
};

struct UiFactory {
    // A root canvas scaling with the screen size (reference resolution, match 0 = width, 1 = height).
    static Canvas* CreateCanvas(std::string name = "Canvas", Vector2 referenceResolution = {720, 1280},
                                float match = 0.5f);
    static EventSystem* CreateEventSystem(std::string name = "EventSystem");
    // A bare UI object (UIRect only).
    static SceneObject* CreateObject(SceneObject* parent, std::string name, Vector2 size);
    static UiImage* CreateImage(SceneObject* parent, std::string name, Vector2 size, Color color,
                                float radius = 0);
    static UiImage* CreatePanel(SceneObject* parent, std::string name, Vector2 size);
    static Text* CreateText(SceneObject* parent, std::string name, std::string text, Vector2 size,
                            float fontSize = 0, TextAnchor alignment = TextAnchor::MiddleCenter);
    // A label that reads markup (<b>, <i>, <color=...>, <size=...>).
    static RichText* CreateRichText(SceneObject* parent, std::string name, std::string text, Vector2 size,
                                    float fontSize = 0, TextAnchor alignment = TextAnchor::MiddleCenter);
    static Text* CreateIcon(SceneObject* parent, std::string name, char32_t icon, float size);
    static Button* CreateButton(SceneObject* parent, std::string name, std::string label,
                                Vector2 size = {220, 72});
    static Button* CreateIconButton(SceneObject* parent, std::string name, char32_t icon, float size = 88);
    static Slider* CreateSlider(SceneObject* parent, std::string name, float min, float max, float value,
                                SliderDirection direction = SliderDirection::LeftToRight,
                                Vector2 size = {0, 0});
    static Toggle* CreateToggle(SceneObject* parent, std::string name, std::string label, bool isOn,
                                Vector2 size = {320, 64});
    static Dropdown* CreateDropdown(SceneObject* parent, std::string name,
                                    const std::vector<std::string>& options, Vector2 size = {320, 68});
    static TextField* CreateTextField(SceneObject* parent, std::string name, std::string placeholder,
                                      Vector2 size = {420, 72});
};

}  // namespace dx

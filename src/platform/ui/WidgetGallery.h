#pragma once
// The widget gallery: one portrait screen (reference 720 x 1280) with every widget of the toolkit,
// for looking at the drawing and trying the widgets with a mouse or fingers.
//
//   dx::RegisterWidgetGallery();                 // registers the scene "WidgetGallery"
//   dx::SceneManager::LoadScene("WidgetGallery");
namespace dx {

inline constexpr const char* kWidgetGalleryScene = "WidgetGallery";
void RegisterWidgetGallery();

}  // namespace dx

#pragma once
// Forward declarations of the colourable components the adapters and material helpers paint.
namespace dx {
class CanvasGroup;     // platform/ui/Canvas.h
class Graphic;         // platform/ui/Graphic.h
class SpriteRenderer;  // platform/render/Renderers.h
class TextMesh;        // platform/render/TextMesh.h
class Renderer;        // platform/render/Renderers.h
}  // namespace dx

#pragma once
// A part of a texture: the picture and the uv rectangle it uses (Texture::UvRect). Sprite renderers
// size it in the scene by pixelsPerUnit around its pivot (0..1 over the sprite, centre by default).
#include <memory>

#include "platform/math/Math.h"

namespace dx {

class Texture;

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect uv{0, 0, 1, 1};
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};
    explicit operator bool() const { return texture != nullptr; }
    // Size in world units: the uv rectangle's pixels / pixelsPerUnit.
    Vector2 worldSize() const;
};

}  // namespace dx

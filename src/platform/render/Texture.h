#pragma once
// A texture: an Image plus sampling settings, uploaded by the render device on first use and again
// after a change. Texture coordinates put (0, 0) at the bottom-left of the picture and (1, 1) at the
// top-right; UvRect converts a pixel rectangle given from the top-left (as images and atlases are
// laid out) into that space.
//
// Single-channel (R8) textures sample as white with alpha = the channel, so a glyph atlas tints with
// the vertex colour. Pictures larger than the GPU allows are scaled down at upload, keeping the
// aspect ratio (logged once).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Rect.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"

namespace dx {

enum class TextureFilter { Nearest, Linear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture {
  public:
    explicit Texture(Image image, std::string name = "Texture");
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    static std::shared_ptr<Texture> Create(Image image, std::string name = "Texture") {
        return std::make_shared<Texture>(std::move(image), std::move(name));
    }
    // A blank texture of w x h (e.g. a glyph atlas to fill with UpdateRegion).
    static std::shared_ptr<Texture> Create(int w, int h, PixelFormat f, std::string name = "Texture") {
        return Create(Image(w, h, f), std::move(name));
    }
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> Solid(Color32 c);

    std::string name;
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    PixelFormat format() const { return image_.format(); }
    const Image& image() const { return image_; }

    // Replaces the whole picture (any size / format).
    void SetImage(Image image);
    // Copies `part` (same format) into the picture with its top-left corner at (x, y) from the top-left.
    // Parts that stick out are clipped; a format mismatch logs and does nothing. Only the changed rows
    // are sent to the GPU.
    void UpdateRegion(int x, int y, const Image& part);
    // Sampling settings changed (filter / wrap): send them again at next use.
    void MarkSettingsChanged() {
        ++version_;
        dirtyFull_ = true;
    }

    // Pixel rectangle from the top-left -> uv rectangle (x, y = bottom-left uv; width, height).
    Rect UvRect(int x, int y, int w, int h) const;

    std::uint64_t version() const { return version_; }
    GpuSlot& gpu() const { return gpu_; }
    // Rows changed since the last upload, [dirtyY0, dirtyY1) from the top; full when dirtyFull.
    bool dirtyFull() const { return dirtyFull_; }
    int dirtyY0() const { return dirtyY0_; }
    int dirtyY1() const { return dirtyY1_; }
    void ClearDirty() const {
        dirtyFull_ = false;
        dirtyY0_ = dirtyY1_ = 0;
    }

  private:
    Image image_;
    std::uint64_t version_ = 1;
    mutable bool dirtyFull_ = true;
    mutable int dirtyY0_ = 0, dirtyY1_ = 0;
    mutable GpuSlot gpu_;
};

}  // namespace dx

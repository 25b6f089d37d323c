/*
 * Keeps the picture in CPU memory and records what changed, so the GPU copy can be refreshed
 * later. Changes raise the version and mark either the whole picture or a band of rows dirty.
 */
#include "platform/render/Texture.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/RenderDevice.h"

namespace dx {

Texture::Texture(Image image, std::string n) : name(std::move(n)), image_(std::move(image)) {}

Texture::~Texture() {
    if (!gpu_.handle) return;
    // The device is looked up by serial because it may be gone before the texture; then there is
    // nothing to release.
    if (RenderDevice* d = RenderDevice::FindBySerial(gpu_.device)) d->ReleaseTexture(gpu_.handle);
}

std::shared_ptr<Texture> Texture::Solid(Color32 c) {
    Image img(1, 1, PixelFormat::RGBA8);
    img.SetPixel(0, 0, c);
    auto t = Create(std::move(img), "Solid");
    t->filter = TextureFilter::Nearest;
    return t;
}

void Texture::SetImage(Image image) {
    image_ = std::move(image);
    ++version_;
    dirtyFull_ = true;
}

void Texture::UpdateRegion(int x, int y, const Image& part) {
    if (part.empty()) return;
    if (part.format() != image_.format()) {
        Log::Warning("Texture::UpdateRegion: pixel format differs from the texture " + name +
                     "; nothing changed");
        return;
    }
    // Clips the part to the picture: with x = -2 and a part 5 wide, columns 0 to 2 are written,
    // read from the part's column 2 onwards.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(image_.width(), x + part.width()), y1 = std::min(image_.height(), y + part.height());
    if (x0 >= x1 || y0 >= y1) return;
    const int ch = image_.channels();
    for (int yy = y0; yy < y1; ++yy) {
        const std::uint8_t* src = part.row(yy - y) + std::size_t(x0 - x) * ch;
        std::copy(src, src + std::size_t(x1 - x0) * ch, image_.row(yy) + std::size_t(x0) * ch);
    }
    // Equal bounds mean no dirty rows yet. Otherwise the band grows to span both changes: rows [2,
    // 4) and [10, 12) become [2, 12).
    if (dirtyY0_ == dirtyY1_) {
        dirtyY0_ = y0, dirtyY1_ = y1;
    } else {
        dirtyY0_ = std::min(dirtyY0_, y0), dirtyY1_ = std::max(dirtyY1_, y1);
    }
    ++version_;
}

Rect Texture::UvRect(int x, int y, int w, int h) const {
    if (image_.empty()) return Rect(0, 0, 1, 1);
    float W = float(image_.width()), H = float(image_.height());
    // Flips y: in a picture 100 high, y = 10 and h = 20 give a bottom edge at v = 0.7 and a height
    // of 0.2.
    return Rect(x / W, 1.0f - float(y + h) / H, w / W, h / H);
}

}  // namespace dx

#pragma once
// CPU-side pictures: 8-bit RGB, RGBA or single-channel pixels, rows stored top row first (as files
// store them). PNG encoding (libpng) and PNG/JPEG decoding with a size cap.
//
// Decoding never throws: a broken, truncated or unsupported file gives an empty Image and a log line.
// Headers that declare more than kMaxDecodePixels are refused before any pixel memory is taken, so a
// hostile file cannot make the app allocate gigabytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace dx {

enum class PixelFormat { R8 = 1, RGB8 = 3, RGBA8 = 4 };

inline int BytesPerPixel(PixelFormat f) {
    return static_cast<int>(f);
}

class Image {
  public:
    Image() = default;
    // A picture of w x h pixels, all zero. Non-positive sizes give an empty image.
    Image(int w, int h, PixelFormat f);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int channels() const { return BytesPerPixel(format_); }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    std::size_t rowBytes() const { return std::size_t(width_) * channels(); }

    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint8_t* row(int y) { return pixels_.data() + std::size_t(y) * rowBytes(); }
    const std::uint8_t* row(int y) const { return pixels_.data() + std::size_t(y) * rowBytes(); }

    // Pixel access with (0, 0) at the top-left; out-of-range reads give transparent black.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);

    void FlipVertically();
    Image ConvertTo(PixelFormat f) const;
    // Box-filtered (down) or bilinear (up) resample to w x h.
    Image Resized(int w, int h) const;
    // Largest size within maxW x maxH that keeps the aspect ratio (never larger than the image).
    Image FitWithin(int maxW, int maxH) const;

  private:
    int width_ = 0, height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
    std::vector<std::uint8_t> pixels_;
};

// PNG bytes of `img` (any format). Empty on failure (logged).
std::vector<std::uint8_t> EncodePng(const Image& img);
bool WritePng(const Image& img, const std::string& path);

inline constexpr std::int64_t kMaxDecodePixels = 64LL * 1000 * 1000;

struct DecodeOptions {
    int maxSize = 0;        // > 0: the longer side is scaled down to at most this, keeping the aspect ratio
    bool keepAlpha = true;  // false: always RGB8
};

// Decodes PNG or JPEG (recognised by content, not name) into RGB8 or RGBA8.
Image DecodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& opt = {});
Image LoadImageFile(const std::string& path, const DecodeOptions& opt = {});

}  // namespace dx

/*
 * Holds 8-bit pictures in memory, resamples them and moves them to and from PNG and JPEG. Loading
 * runs from LoadImageFile to DecodeImage, which picks a decoder by the leading bytes and then fits
 * the result to the requested size. Both decoders check the declared size before they take memory
 * for pixels, and report failure as an empty Image plus a log line. Pixels lie tightly packed,
 * without row padding, and the codecs write straight into such a buffer, so width, height, format
 * and buffer length must stay in step.
 */
#include "platform/render/Image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/core/Log.h"

namespace dx {

Image::Image(int w, int h, PixelFormat f) : format_(f) {
    if (w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    // The cast comes first so the whole product is computed in size_t; as int, a large picture
    // could overflow.
    pixels_.assign(std::size_t(w) * h * BytesPerPixel(f), 0);
}

Color32 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
    const std::uint8_t* p = row(y) + std::size_t(x) * channels();
    switch (format_) {
        case PixelFormat::R8:
            // Grey is repeated in all three colour channels, so ConvertTo can widen R8 to RGB
            // without a special case.
            return {p[0], p[0], p[0], 255};
        case PixelFormat::RGB8:
            return {p[0], p[1], p[2], 255};
        case PixelFormat::RGBA8:
            return {p[0], p[1], p[2], p[3]};
    }
    return {};
}

void Image::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = row(y) + std::size_t(x) * channels();
    switch (format_) {
        // Only red is stored for R8. ConvertTo puts the grey value there beforehand; other callers
        // must do the same if they want brightness.
        case PixelFormat::R8:
            p[0] = c.r;
            break;
        case PixelFormat::RGB8:
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            break;
        case PixelFormat::RGBA8:
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            break;
    }
}

void Image::Fill(Color32 c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

void Image::FlipVertically() {
    std::vector<std::uint8_t> tmp(rowBytes());
    // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
    // row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = row(y);
        std::uint8_t* b = row(height_ - 1 - y);
        std::copy(a, a + rowBytes(), tmp.data());
        std::copy(b, b + rowBytes(), a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
}

Image Image::ConvertTo(PixelFormat f) const {
    if (f == format_) return *this;
    Image out(width_, height_, f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color32 c = GetPixel(x, y);
            // The weights add up to 256, so the shift divides by their sum and 128 rounds to
            // nearest. Pure red 255 gives (19635 + 128) >> 8 = 77, and white stays 255.
            if (f == PixelFormat::R8) c.r = std::uint8_t((c.r * 77 + c.g * 150 + c.b * 29 + 128) >> 8);
            out.SetPixel(x, y, c);
        }
    return out;
}

Image Image::Resized(int w, int h) const {
    if (w <= 0 || h <= 0 || empty()) return {};
    if (w == width_ && h == height_) return *this;
    Image out(w, h, format_);
    const int ch = channels();
    // Source pixels per output pixel along each axis; above 1 means that axis shrinks.
    const float sx = float(width_) / w, sy = float(height_) / h;
    std::vector<float> acc(ch);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* dst = out.row(y) + std::size_t(x) * ch;
            // One shrinking axis is enough to choose averaging for both; an axis that grows then
            // averages the one or more pixels its narrow footprint touches.
            if (sx > 1.0f || sy > 1.0f) {
                // Area average over the source footprint: no aliasing when shrinking photos.
                int x0 = int(x * sx), x1 = std::max(x0 + 1, std::min(width_, int(std::ceil((x + 1) * sx))));
                // Footprints round outwards and hold at least one pixel. Going from 5 to 2 pixels
                // the step is 2.5, so the outputs cover 0..2 and 2..4, and pixel 2 counts fully in
                // both.
                int y0 = int(y * sy), y1 = std::max(y0 + 1, std::min(height_, int(std::ceil((y + 1) * sy))));
                std::fill(acc.begin(), acc.end(), 0.0f);
                for (int yy = y0; yy < y1; ++yy) {
                    // If float rounding puts the start at the image edge, the one-pixel minimum
                    // reaches past it; clamping here and in the column index keeps the read
                    // inside.
                    const std::uint8_t* s = row(std::min(yy, height_ - 1));
                    for (int xx = x0; xx < x1; ++xx)
                        for (int c = 0; c < ch; ++c)
                            acc[c] += s[std::size_t(std::min(xx, width_ - 1)) * ch + c];
                }
                float n = float((x1 - x0) * (y1 - y0));
                for (int c = 0; c < ch; ++c) dst[c] = std::uint8_t(std::lround(acc[c] / n));
            } else {
                // Maps pixel centre to pixel centre, so the picture doesn't shift. Going from 2 to
                // 4 pixels gives -0.25, 0.25, 0.75 and 1.25, which the clamp turns into 0, 0.25,
                // 0.75 and 1.
                float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(width_ - 1));
                float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, float(height_ - 1));
                int ix = int(fx), iy = int(fy);
                // On the last column or row the neighbour is the pixel itself, so the blend leaves
                // it unchanged.
                int ix1 = std::min(ix + 1, width_ - 1), iy1 = std::min(iy + 1, height_ - 1);
                float tx = fx - ix, ty = fy - iy;
                for (int c = 0; c < ch; ++c) {
                    float a = row(iy)[std::size_t(ix) * ch + c] * (1 - tx) +
                              row(iy)[std::size_t(ix1) * ch + c] * tx;
                    float b = row(iy1)[std::size_t(ix) * ch + c] * (1 - tx) +
                              row(iy1)[std::size_t(ix1) * ch + c] * tx;
                    dst[c] = std::uint8_t(std::lround(a * (1 - ty) + b * ty));
                }
            }
        }
    }
    return out;
}

Image Image::FitWithin(int maxW, int maxH) const {
    // A non-positive box means no limit here: the picture comes back at its own size.
    if (empty() || maxW <= 0 || maxH <= 0) return empty() ? Image{} : *this;
    if (width_ <= maxW && height_ <= maxH) return *this;
    // The tighter side decides. 4000x3000 within 1000x1000 takes min(0.25, 0.333) and becomes
    // 1000x750.
    double s = std::min(double(maxW) / width_, double(maxH) / height_);
    // Keeps very thin pictures alive: 5000x2 within 100x100 scales by 0.02, and the height would
    // otherwise round to 0.
    int w = std::max(1, int(std::lround(width_ * s)));
    int h = std::max(1, int(std::lround(height_ * s)));
    return Resized(std::min(w, maxW), std::min(h, maxH));
}

// ---- PNG -------------------------------------------------------------------------------------------

static png_uint_32 PngFormatOf(PixelFormat f) {
    switch (f) {
        case PixelFormat::R8:
            return PNG_FORMAT_GRAY;
        case PixelFormat::RGB8:
            return PNG_FORMAT_RGB;
        case PixelFormat::RGBA8:
            return PNG_FORMAT_RGBA;
    }
    return PNG_FORMAT_RGBA;
}

std::vector<std::uint8_t> EncodePng(const Image& img) {
    if (img.empty()) {
        Log::Error("EncodePng: the image is empty");
        return {};
    }
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    pi.width = png_uint_32(img.width());
    pi.height = png_uint_32(img.height());
    pi.format = PngFormatOf(img.format());
    png_alloc_size_t size = 0;
    // With no buffer, libpng only works out the size it needs; the second call does the writing.
    // Both must get the same picture and settings.
    if (!png_image_write_to_memory(&pi, nullptr, &size, 0, img.pixels().data(), png_int_32(img.rowBytes()),
                                   nullptr)) {
        Log::Error(std::string("EncodePng: ") + pi.message);
        png_image_free(&pi);
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&pi, out.data(), &size, 0, img.pixels().data(), png_int_32(img.rowBytes()),
                                   nullptr)) {
        Log::Error(std::string("EncodePng: ") + pi.message);
        png_image_free(&pi);
        return {};
    }
    // The second call sets size to the bytes actually written, so drop whatever is left over.
    out.resize(size);
    return out;
}

bool WritePng(const Image& img, const std::string& path) {
    std::vector<std::uint8_t> bytes = EncodePng(img);
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    // A failed open also makes the write fail, so this one test covers both.
    if (!f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
        Log::Error("WritePng: cannot write " + path);
        return false;
    }
    return true;
}

// Returns true when decoding must stop, which includes a picture without pixels, and logs the
// reason. 64-bit parameters keep the product from overflowing: 8000x8000 is exactly at the limit
// and passes, 8001x8000 does not.
static bool TooManyPixels(const char* what, std::int64_t w, std::int64_t h) {
    if (w <= 0 || h <= 0) {
        Log::Error(std::string(what) + ": the image has no pixels");
        return true;
    }
    if (w * h > kMaxDecodePixels) {
        Log::Error(std::string(what) + ": refusing a " + std::to_string(w) + "x" + std::to_string(h) +
                   " image (more than 64 megapixels)");
        return true;
    }
    return false;
}

static Image DecodePng(std::span<const std::uint8_t> bytes, bool keepAlpha) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    // Reads only the header, which fills in width, height and format, so the size can be judged
    // before the Image is allocated.
    if (!png_image_begin_read_from_memory(&pi, bytes.data(), bytes.size())) {
        Log::Error(std::string("DecodeImage: bad PNG: ") + pi.message);
        return {};
    }
    if (TooManyPixels("DecodeImage", pi.width, pi.height)) {
        png_image_free(&pi);
        return {};
    }
    const bool alpha = keepAlpha && (pi.format & PNG_FORMAT_FLAG_ALPHA);
    // Setting the format asks libpng to convert to it, so palette, grey or 16-bit files also
    // arrive as 8-bit RGB or RGBA. The Image's format must match, since its buffer receives the
    // result.
    pi.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Image img(int(pi.width), int(pi.height), alpha ? PixelFormat::RGBA8 : PixelFormat::RGB8);
    // Transparent areas of RGB output are composited on white, as photo viewers show them.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&pi, alpha ? nullptr : &white, img.pixels().data(), png_int_32(img.rowBytes()),
                               nullptr)) {
        Log::Error(std::string("DecodeImage: bad PNG: ") + pi.message);
        png_image_free(&pi);
        return {};
    }
    return img;
}

// ---- JPEG ------------------------------------------------------------------------------------------

namespace {
// mgr must stay the first member: libjpeg only knows a pointer to it, and JpegErrorExit casts that
// pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. libjpeg expects this function not to
// return, so it saves the message and jumps back to DecodeJpegInto.
extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
// Drops warnings and trace messages, which libjpeg would otherwise print; fatal errors go through
// JpegErrorExit.
extern "C" void JpegSilence(j_common_ptr, int) {}
}  // namespace

// Kept free of objects with destructors between setjmp and the calls that may jump back.
static bool DecodeJpegInto(std::span<const std::uint8_t> bytes, int maxSize, std::vector<std::uint8_t>& out,
                           int& w, int& h, std::string& error) {
    // Zeroed so that the destroy call in the error branch finds nothing to release if creation
    // itself fails.
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegSilence;
    // Returns 0 when first set; a later libjpeg error lands here again with 1. It has to come
    // before the first call that can fail.
    if (setjmp(err.jump)) {
        error = err.message;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (std::int64_t(cinfo.image_width) * cinfo.image_height > kMaxDecodePixels || cinfo.image_width == 0 ||
        cinfo.image_height == 0) {
        w = int(cinfo.image_width);
        h = int(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return true;  // the caller refuses by size
    }
    cinfo.out_color_space = JCS_RGB;
    // Let the decoder shrink by 1/2, 1/4 or 1/8 while staying at or above the requested size.
    if (maxSize > 0) {
        // With maxSize 1000, a longer side of 4000 gives 1/4, exactly 1000. A side of 3000 stops
        // at 1/2, since 750 would be too small, and FitWithin reduces the remaining 1500.
        unsigned longer = std::max(cinfo.image_width, cinfo.image_height);
        unsigned denom = 1;
        while (denom < 8 && longer / (denom * 2) >= unsigned(maxSize)) denom *= 2;
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
    }
    jpeg_start_decompress(&cinfo);
    // The output size is read after the start call, because it reflects the chosen scale, unlike
    // image_width.
    w = int(cinfo.output_width);
    h = int(cinfo.output_height);
    out.resize(std::size_t(w) * h * 3);
    // Each read advances output_scanline, which both ends the loop and picks the next row's place
    // in the buffer.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rowPtr = out.data() + std::size_t(cinfo.output_scanline) * w * 3;
        jpeg_read_scanlines(&cinfo, &rowPtr, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

static Image DecodeJpeg(std::span<const std::uint8_t> bytes, int maxSize) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    if (!DecodeJpegInto(bytes, maxSize, pixels, w, h, error)) {
        Log::Error("DecodeImage: bad JPEG: " + error);
        return {};
    }
    // An empty buffer after success means the header's size was refused; this call is there to log
    // why.
    if (pixels.empty()) {
        TooManyPixels("DecodeImage", w, h);
        return {};
    }
    Image img(w, h, PixelFormat::RGB8);
    // The decoder's buffer already has RGB8 layout and w * h * 3 bytes, so it is moved in rather
    // than copied.
    img.pixels() = std::move(pixels);
    return img;
}

Image DecodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& opt) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Image img;
    if (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin())) {
        img = DecodePng(bytes, opt.keepAlpha);
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        img = DecodeJpeg(bytes, opt.maxSize);
    } else {
        Log::Error("DecodeImage: not a PNG or JPEG file");
        return {};
    }
    if (img.empty()) return {};
    // PNGs arrive here at full size, JPEGs perhaps already partly reduced; this step enforces the
    // exact limit for both.
    if (opt.maxSize > 0) img = img.FitWithin(opt.maxSize, opt.maxSize);
    return img;
}

Image LoadImageFile(const std::string& path, const DecodeOptions& opt) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Error("LoadImageFile: cannot open " + path);
        return {};
    }
    // The extra parentheses stop this from being parsed as a function declaration. An empty file
    // gives no bytes and is turned down by DecodeImage's signature checks.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes, opt);
}

}  // namespace dx

// Renderer logic that needs no GPU: cameras, materials, renderers' material instances, meshes, images,
// the UI batch, text layout and the frame sequence on the null device.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cmath>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/NullDevice.h"
#include "platform/render/Renderers.h"
#include "platform/render/ScreenFilter.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"

namespace dx {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The engine is a member, so it exists before SetUp creates the first scene object. The 200 x 100
// screen is set before the camera is added; it gives aspect 2 and the centre (100, 50), and the
// expected numbers in these tests are built on both.
struct CameraTest : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    void SetUp() override {
        Screen::SetSize(200, 100);
        cam = SceneObject::Create("Cam")->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldAndScreenPointsAgreeWithTheSceneAxes) {
    // Left-handed: +x is right on the picture, +y up, +z away from the camera.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {100, 50, 10});
    // At depth 10 half the picture's height covers about 5.77 units, so one unit is about 8.7
    // pixels. These checks ask for the direction alone; the exact scale is checked by the next
    // case.
    Vector3 right = cam->WorldToScreenPoint({1, 0, 10});
    Vector3 up = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 100);
    EXPECT_GT(up.y, 50);
    // Vertical field of view: the top edge of the picture is at tan(30 deg) x depth.
    ExpectNear(cam->WorldToScreenPoint({0, std::tan(30 * mathf::kDeg2Rad) * 10, 10}), {100, 100, 10});
    // A screen point carries its depth in world units as z, which is what makes it name one single
    // world point. The samples take a near one, an off-centre one and the far top right corner;
    // the tolerance is looser here because float error grows with the depth.
    for (Vector3 s : {Vector3{0, 0, 1}, Vector3{37, 81, 4.5f}, Vector3{200, 100, 50}}) {
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-3f);
        ExpectNear(cam->ViewportToScreenPoint(cam->ScreenToViewportPoint(s)), s);
    }
    // The ray starts on the near plane, not at the camera's position, so the origin's z equals the
    // near distance while the camera stands at the world origin.
    Ray r = cam->ScreenPointToRay({100, 50, 0});
    ExpectNear(r.direction, {0, 0, 1});
    EXPECT_NEAR(r.origin.z, cam->nearClipPlane, 1e-4f);
    // Rotated and moved cameras carry the same relations.
    cam->node().SetPosition({3, 2, 1});
    cam->node().SetEulerAngles({20, 90, 0});
    // The point is built from the node's own forward vector, so the expectation holds whatever
    // order the Euler angles are applied in: 7 units straight ahead must land in the centre with
    // depth 7.
    Vector3 p = cam->node().position() + cam->node().forward() * 7;
    ExpectNear(cam->WorldToScreenPoint(p), {100, 50, 7});
    ExpectNear(cam->ScreenPointToRay({100, 50, 0}).direction, cam->node().forward());
}

TEST_F(CameraTest, OrthographicUsesHalfHeightAndParallelRays) {
    cam->orthographic = true;
    cam->orthographicSize = 5;
    ExpectNear(cam->WorldToScreenPoint({0, 5, 3}), {100, 100, 3});
    // The half width is the half height times the aspect, 5 x 2 = 10, so x = 10 touches the right
    // edge at pixel 200.
    ExpectNear(cam->WorldToScreenPoint({10, 0, 3}), {200, 50, 3});  // aspect 2
    Ray a = cam->ScreenPointToRay({0, 0, 0}), b = cam->ScreenPointToRay({200, 100, 0});
    // Rays from opposite corners run parallel, since an orthographic picture does not narrow with
    // distance; they differ in origin alone.
    ExpectNear(a.direction, b.direction);
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 4}), {-10, -5, 4});
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
}

TEST_F(CameraTest, ProjectionOverrideMirrorsUntilReset) {
    // Kept as the matrix of the original field of view, to tell later whether the reset recomputes
    // the matrix or just brings back an old one.
    Matrix4x4 p = cam->projectionMatrix();
    // The scale stands on the right, so it acts on camera space before the projection and negates
    // the matrix's first column. A point at x = 1 then lands left of the centre at pixel 100.
    Matrix4x4 mirrored = p * Matrix4x4::Scale({-1, 1, 1});
    cam->SetProjectionMatrix(mirrored);
    EXPECT_TRUE(cam->hasProjectionOverride());
    EXPECT_LT(cam->WorldToScreenPoint({1, 0, 10}).x, 100);
    // The override stays while settings change; the reset brings back the computed one.
    cam->fieldOfView = 30;
    EXPECT_EQ(cam->projectionMatrix(), mirrored);
    cam->ResetProjectionMatrix();
    EXPECT_EQ(cam->projectionMatrix(), cam->ComputedProjectionMatrix());
    EXPECT_NE(cam->projectionMatrix(), p);  // recomputed with the new field of view
    // The view matrix follows the same rule as the projection: an override is returned exactly as
    // given until it is reset.
    Matrix4x4 v = Matrix4x4::Translate({0, 0, -3});
    cam->SetWorldToCameraMatrix(v);
    EXPECT_EQ(cam->worldToCameraMatrix(), v);
    cam->ResetWorldToCameraMatrix();
    EXPECT_EQ(cam->worldToCameraMatrix(), cam->ComputedWorldToCameraMatrix());
}

// Each step takes the current winner away. With neither camera marked the answer is the one
// created first; the mark then beats that, disabling the marked camera hands the role back, and
// with no usable camera left the result is null.
TEST_F(CameraTest, MainCameraPrefersTheMarkedOneAndSkipsDisabled) {
    auto* other = SceneObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    other->isMainCamera = true;
    EXPECT_EQ(Camera::main(), other);
    other->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
    // Deactivating the whole object counts the same as disabling the camera component.
    cam->object().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(MaterialTest, NamedPropertiesWithTypes) {
    // Must exist before the material calls whose warnings it counts. The valid calls come first,
    // so the empty log below proves that they warn about nothing.
    LogCapture log;
    auto m = Material::Create("Dexilo/Toon", "Skin");
    EXPECT_TRUE(m->HasProperty("_Outline"));
    EXPECT_EQ(m->GetPropertyType("_Outline"), PropertyType::Float);
    EXPECT_EQ(m->GetPropertyType("_Bands"), PropertyType::Range);
    EXPECT_EQ(m->GetPropertyType("_Color"), PropertyType::Color);
    EXPECT_EQ(m->GetPropertyType("_MainTex"), PropertyType::Texture);
    EXPECT_FALSE(m->GetPropertyType("_Nope").has_value());
    m->SetFloat("_Outline", 0.017f);
    // A Range property is written and read through the same float calls as a plain Float one.
    m->SetFloat("_Bands", 3);
    m->SetColor("_Color", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(m->GetFloat("_Outline"), 0.017f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Bands"), 3);
    EXPECT_EQ(m->GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(log.lines().empty());
    // Missing or mistyped: neutral values and a warning naming the property; nothing changes.
    EXPECT_EQ(m->GetColor("_BaseColor"), Color::white());
    // The neutral value follows the type that was asked for, not the type stored: white for a
    // colour and 0 for a float, even though _Color exists.
    EXPECT_FLOAT_EQ(m->GetFloat("_Color"), 0);
    // A write of the wrong type is dropped, so the float set earlier must survive it.
    m->SetColor("_Outline", Color::red());
    EXPECT_FLOAT_EQ(m->GetFloat("_Outline"), 0.017f);
    // One failed read leaves exactly one line in the log.
    EXPECT_EQ(log.Count("_BaseColor"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no Color property _Outline"));
    // Unknown shaders fall back with a warning instead of failing.
    auto fallback = Material::Create("Nope/Shader");
    EXPECT_EQ(fallback->shader().name(), "Dexilo/UnlitColor");
    EXPECT_TRUE(log.Contains("Nope/Shader"));
}

// Values are carried over by property name. _Color exists in both shaders and keeps its red, while
// _Wrap is unknown to the new one and can no longer be found.
TEST(MaterialTest, ShaderSwitchKeepsMatchingValues) {
    auto m = Material::Create("Dexilo/Skin");
    m->SetColor("_Color", Color::red());
    m->SetFloat("_Wrap", 0.9f);
    m->SetShader(Shader::Get(ShaderKind::Studio));
    EXPECT_EQ(m->GetColor("_Color"), Color::red());
    EXPECT_FALSE(m->HasProperty("_Wrap"));
}

// Shared materials are the assets themselves. Asking for instances replaces the renderer's slots
// with copies on the first call, and later calls hand the same copies back, so edits made through
// a renderer do not reach the asset.
TEST(RendererMaterialsTest, InstancesAreCopiedOnceAndSharedOnesStay) {
    Engine engine;
    auto a = Material::Create("Dexilo/Skin", "A"), b = Material::Create("Dexilo/UnlitColor", "B");
    auto* r = SceneObject::Create("R")->AddComponent<MeshRenderer>();
    r->SetSharedMaterials({a, b});
    EXPECT_EQ(r->sharedMaterials()[0], a);
    // Held by value, so the list stays as it was when the renderer's slots change further down.
    const auto first = r->materials();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], a);
    EXPECT_EQ(first[0]->name, "A (Instance)");
    EXPECT_EQ(r->materials(), first);        // no second copy
    EXPECT_EQ(r->sharedMaterials(), first);  // the renderer now draws its copies
    first[0]->SetColor("_Color", Color::green());
    EXPECT_NE(a->GetColor("_Color"), Color::green());
    // Assigning uses the given material; asking for instances copies it again, once.
    r->SetMaterial(a);
    EXPECT_EQ(r->sharedMaterial(), a);
    MaterialPtr inst = r->material();
    EXPECT_NE(inst, a);
    EXPECT_EQ(r->material(), inst);
    // Assigning through SetMaterial touched the first slot alone. The second still holds its
    // earlier copy and is not copied again.
    EXPECT_EQ(r->materials()[1], first[1]);
}

TEST(MeshTest, BuiltInShapesHaveOutwardFrontsAndNormals) {
    // Fronts run clockwise in the left-handed scene: the plain cross product then points outwards.
    for (auto mesh : {Mesh::Cube(1), Mesh::Sphere(1, 12, 8), Mesh::Quad(1, 1), Mesh::Plane(2, 3)}) {
        const auto& v = mesh->vertices();
        const auto& t = mesh->triangles(0);
        Vector3 centre = mesh->bounds().center;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // For example, corners (0,0,0), (0,1,0), (1,1,0) run clockwise when seen from -z.
            // Their edges are (0,1,0) and (1,1,0), and the cross product is (0,0,-1), which points
            // back at the viewer.
            Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // A triangle with two corners at one point has no area and so no direction; its zero
            // product would fail the test below for no good reason.
            if (n.sqrMagnitude() < 1e-12f) continue;  // sphere poles
            Vector3 c = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            // For the closed shapes, outwards is the way from the middle of the shape to the
            // middle of the triangle. In a flat mesh that vector lies in the surface and its dot
            // product with the normal is 0, so those use a fixed direction.
            Vector3 out = mesh->name == "Quad"    ? Vector3::back()
                          : mesh->name == "Plane" ? Vector3::up()
                                                  : c - centre;
            EXPECT_GT(Vector3::Dot(n, out), 0) << mesh->name << " triangle " << i / 3;
            EXPECT_GT(Vector3::Dot(mesh->normals()[t[i]], out), 0) << mesh->name;
        }
    }
    auto q = Mesh::Quad();
    // Works on a copy to show that normals computed from the triangles agree with the ones the
    // shape was built with.
    Mesh copy(*q);
    copy.RecalculateNormals();
    ExpectNear(copy.normals()[0], Vector3::back());
}

TEST(MeshTest, SkinnedBoundsFollowTheBones) {
    Engine engine;
    auto mesh = Mesh::Create("Bar");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    mesh->SetTriangles({0, 1, 2});
    // The lowest vertex follows bone 0, the middle one is shared half and half, and the top one
    // follows bone 1.
    mesh->SetBoneWeights({BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}},
                          BoneWeight{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}},
                          BoneWeight{{1, 0, 0, 0}, {1, 0, 0, 0}}});
    // Each bind pose undoes its bone's rest placement. The tip rests at y = 1, so its matrix moves
    // down by 1; in the rest pose bone and bind pose cancel out and the bounds match the plain
    // mesh.
    mesh->SetBindposes({Matrix4x4::identity(), Matrix4x4::Translate({0, -1, 0})});
    auto* root = SceneObject::Create("Root");
    auto* tip = SceneObject::Create("Tip", root);
    tip->node().SetLocalPosition({0, 1, 0});
    auto* r = root->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    r->bones = {Ref<SceneObject>(root), Ref<SceneObject>(tip)};
    ExpectNear(r->bounds().max(), {0, 2, 0});
    tip->node().SetLocalEulerAngles({0, 0, -90});  // the tip bends towards +x
    // The top vertex (0,2,0) becomes (0,1,0) relative to the tip, turns to (1,0,0) and moves back
    // up to (1,1,0). The middle vertex sits on the joint and stays at (0,1,0) under both bones, so
    // the greatest x and y are both 1.
    Bounds b = r->bounds();
    EXPECT_NEAR(b.max().x, 1, 1e-4f);
    EXPECT_NEAR(b.max().y, 1, 1e-4f);
    auto skin = r->SkinMatrices();
    ASSERT_EQ(skin.size(), 2u);
    ExpectNear(skin[1].MultiplyPoint3x4({0, 2, 0}), {1, 1, 0});
}

// ---- images --------------------------------------------------------------------------------------

std::uint32_t Crc(const std::uint8_t* p, std::size_t n) {
    // The checksum that PNG chunks carry, worked out bit by bit: it starts with all bits set and
    // is complemented at the end. Both are part of the format, and a decoder would reject a chunk
    // without them.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The subtraction turns the low bit into a mask: 1 gives all ones and lets the polynomial
        // through, 0 gives zero and leaves a plain shift.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Encodes in memory with libjpeg, because the tests need JPEG input. The picture must have three
// channels per pixel, since its rows are handed over unconverted.
std::vector<std::uint8_t> JpegOf(const Image& rgb) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before the compressor is created, as creation itself
    // can already report errors.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer with size 0 makes libjpeg allocate the output and enlarge it as needed. The
    // memory then belongs to this function, which releases it with free after copying.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(rgb.width());
    c.image_height = JDIMENSION(rgb.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults are derived from the input colour space, so that must be set first, and the
    // quality comes after because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg takes non-const rows although it just reads them when compressing. Writing a row
        // advances next_scanline, which is what ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.row(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The size is final once compression has finished; copying earlier could miss data still
    // waiting to be written out.
    std::vector<std::uint8_t> out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

// Red rises from left to right and green from top to bottom, each from 0 to 255, so a swapped,
// flipped or shifted picture shows in the pixels. The divisor is at least 1, which keeps a picture
// one pixel wide or high from dividing by zero.
Image Gradient(int w, int h) {
    Image img(w, h, PixelFormat::RGB8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y,
                         Color32(std::uint8_t(x * 255 / std::max(1, w - 1)),
                                 std::uint8_t(y * 255 / std::max(1, h - 1)), 90));
    return img;
}

TEST(ImageTest, PngAndJpegDecodeBackWithTheirSizeAndCap) {
    Image img = Gradient(64, 40);
    // A mark in the top left corner, where the gradient alone has no red.
    img.SetPixel(0, 0, Color32(255, 0, 0));
    Image png = DecodeImage(EncodePng(img));
    ASSERT_EQ(png.width(), 64);
    ASSERT_EQ(png.height(), 40);
    EXPECT_EQ(png.format(), PixelFormat::RGB8);
    EXPECT_EQ(png.pixels(), img.pixels());  // lossless, top row first
    Image jpg = DecodeImage(JpegOf(img));
    ASSERT_EQ(jpg.width(), 64);
    // JPEG is lossy, so the last column, 255 in the source, is checked within a margin.
    EXPECT_NEAR(jpg.GetPixel(63, 20).r, 255, 12);
    // The cap keeps the aspect ratio.
    Image capped = DecodeImage(JpegOf(Gradient(800, 200)), {.maxSize = 100});
    // The cap applies to the longer side: 800 x 200 shrinks by 8 to 100 x 25. The tall picture
    // below is held by its height, 120 x 300 shrinking by 5 to 24 x 60.
    EXPECT_EQ(capped.width(), 100);
    EXPECT_EQ(capped.height(), 25);
    Image cappedPng = DecodeImage(EncodePng(Gradient(120, 300)), {.maxSize = 60});
    EXPECT_EQ(cappedPng.width(), 24);
    EXPECT_EQ(cappedPng.height(), 60);
    // Alpha is kept when asked and flattened on white otherwise.
    Image rgba(2, 1, PixelFormat::RGBA8);
    rgba.SetPixel(0, 0, Color32(0, 0, 0, 0));
    rgba.SetPixel(1, 0, Color32(10, 20, 30, 255));
    EXPECT_EQ(DecodeImage(EncodePng(rgba)).format(), PixelFormat::RGBA8);
    // The first pixel is fully transparent black. Laid over white it turns white; just dropping
    // the alpha would leave it black.
    Image flat = DecodeImage(EncodePng(rgba), {.keepAlpha = false});
    EXPECT_EQ(flat.GetPixel(0, 0), Color32(255, 255, 255));
}

TEST(ImageTest, RefusesHugeHeadersAndBrokenFiles) {
    LogCapture log;
    // A PNG whose header claims 10000 x 10000 pixels (100 megapixels) and carries no data.
    std::vector<std::uint8_t> f = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    std::uint8_t ihdr[17] = {'I', 'H', 'D', 'R', 0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 8, 2, 0, 0, 0};
    f.insert(f.end(), ihdr, ihdr + 17);
    // The checksum covers the chunk's type and data but not its length field. It has to be right,
    // or the decoder could refuse the file for a bad checksum and the size limit would not be
    // tested.
    std::uint32_t crc = Crc(ihdr, 17);
    // PNG stores its numbers with the highest byte first.
    for (int s = 24; s >= 0; s -= 8) f.push_back(std::uint8_t(crc >> s));
    const std::uint8_t idat[4] = {'I', 'D', 'A', 'T'};  // an empty data chunk: the header is all it reads
    f.insert(f.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    crc = Crc(idat, 4);
    for (int s = 24; s >= 0; s -= 8) f.push_back(std::uint8_t(crc >> s));
    EXPECT_TRUE(DecodeImage(f).empty());
    EXPECT_TRUE(log.Contains("more than 64 megapixels"));
    std::vector<std::uint8_t> truncated = EncodePng(Gradient(30, 30));
    // The header survives the cut, so the size is readable but the pixel data ends early. The
    // result is an empty image, not a partly filled one.
    truncated.resize(truncated.size() / 2);
    EXPECT_TRUE(DecodeImage(truncated).empty());
    std::vector<std::uint8_t> jpg = JpegOf(Gradient(30, 30));
    // Enough bytes to be recognised as a JPEG, but the data stops before any pixels.
    jpg.resize(40);
    EXPECT_TRUE(DecodeImage(jpg).empty());
    EXPECT_TRUE(DecodeImage(std::vector<std::uint8_t>{'G', 'I', 'F', '8'}).empty());
    EXPECT_TRUE(log.Contains("not a PNG or JPEG"));
    EXPECT_TRUE(LoadImageFile("/nonexistent/x.png").empty());
    EXPECT_TRUE(EncodePng(Image()).empty());
}

// ---- UI batch and text ---------------------------------------------------------------------------

TEST(UiBatchTest, MergesDrawsAndIntersectsClips) {
    LogCapture log;
    UiBatch ui;
    auto tex = Texture::Create(4, 4, PixelFormat::R8);
    ui.DrawRect({0, 0, 10, 10}, Color::red());
    ui.DrawRoundedRect({0, 0, 10, 10}, 50, Color::red());
    ui.DrawImage({0, 0, 4, 4}, tex);
    ui.DrawImage({5, 0, 4, 4}, tex);
    // Plain and rounded rectangles share one command, 6 indices each, and two images with the same
    // texture share another. The change of texture is what splits them.
    ASSERT_EQ(ui.commands().size(), 2u);
    EXPECT_EQ(ui.commands()[0].indexCount, 12u);
    // With four vertices per quad, index 4 is the first corner of the rounded rectangle.
    EXPECT_FLOAT_EQ(ui.vertices()[4].shape.z, 5);  // radius clamped to half the side
    ui.PushClip({0, 0, 100, 50});
    ui.PushClip({50, 20, 100, 100});
    ui.DrawRect({0, 0, 1, 1}, Color::white());
    // Nested clips narrow each other: x 50..150 cut by 0..100 leaves 50..100, and y 20..120 cut by
    // 0..50 leaves 20..50, hence a size of 50 x 30.
    EXPECT_EQ(ui.commands().back().clip, Rect(50, 20, 50, 30));
    ui.PopClip();
    ui.PopClip();
    // The third pop has no matching push and must be logged.
    ui.PopClip();
    EXPECT_TRUE(log.Contains("unbalanced"));
    ui.DrawRect({0, 0, 0, 10}, Color::white());  // empty: nothing added
    // Five visible quads of four vertices: two rectangles, two images and the clipped one.
    EXPECT_EQ(ui.vertices().size(), 20u);
}

TEST(FontTest, LaysOutLinesAndAlignment) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    TextLayout one = LayoutText(*font, "Hi", 32);
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(one.quads.size(), 2u);
    TextLayout two = LayoutText(*font, "Hi\nWide line", 32, 1, TextAlignment::Center);
    EXPECT_EQ(two.lines, 2);
    EXPECT_GT(two.height, one.height * 1.5f);
    EXPECT_GT(two.quads[0].rect.x, 10);                       // the short line is centred under the long one
    EXPECT_LT(two.quads.back().rect.y, one.quads[0].rect.y);  // the second line is below
    TextLayout wrapped = LayoutText(*font, "one two three four", 32, 1, TextAlignment::Left, 120);
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(wrapped.width, 120);
    // The two bytes C3 A8 form one character. FF cannot start a UTF-8 sequence, so it becomes the
    // replacement character instead of being dropped or ending the text.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA8\xFF"), std::u32string(U"a\u00E8\uFFFD"));
}

// ---- the frame sequence on the null device -------------------------------------------------------

struct HookProbe : Behaviour {
    // Must be set before the first frame, because the hooks write through it unchecked.
    std::vector<std::string>* log = nullptr;
    bool mirror = false;
    bool wasInverted = false;
    void OnPreCull() override { log->push_back("PreCull"); }
    void OnPreRender() override {
        log->push_back("PreRender");
        // The switch is global, so the old value is saved here and put back after the render;
        // otherwise it would leak into the cameras drawn later.
        wasInverted = Graphics::invertCulling();
        Graphics::SetInvertCulling(mirror);
    }
    void OnPostRender() override {
        log->push_back("PostRender");
        Graphics::SetInvertCulling(wasInverted);
    }
};

TEST(FrameRendererTest, CameraHooksWrapEachViewAndCullingSwitchIsHonoured) {
    Engine engine;
    NullDevice device;
    FrameRenderer frames(engine, device);
    Screen::SetSize(64, 32);
    // Sets a known start, as the switch is static and outlives any single test.
    Graphics::SetInvertCulling(false);
    std::vector<std::string> log;
    auto* camObj = SceneObject::Create("Camera");
    auto* back = camObj->AddComponent<Camera>();
    back->depth = 1;
    auto* probe = camObj->AddComponent<HookProbe>();
    probe->log = &log;
    probe->mirror = true;
    auto* front = SceneObject::Create("Front")->AddComponent<Camera>();
    // Cameras draw in rising depth, so this one, created second, becomes the first view.
    front->depth = -1;
    front->cullingMask = 1 << 3;
    auto* fish = camObj->AddComponent<ScreenFilter>(FilterKind::Fisheye);
    fish->amount = 0.6f;
    camObj->AddComponent<ScreenFilter>(FilterKind::Comics)->SetEnabled(false);
    auto* lamp = SceneObject::Create("Lamp")->AddComponent<Light>();
    lamp->shadows = LightShadows::Soft;
    auto* box = SceneObject::Create("Box")->AddComponent<MeshRenderer>();
    box->mesh = Mesh::Cube(1);
    box->SetSharedMaterial(Material::Create("Dexilo/Skin"));
    int uiCalls = 0;
    frames.AddUiPainter([&](UiBatch& ui) {
        ++uiCalls;
        ui.DrawRect({0, 0, 5, 5}, Color::white());
    });
    // One engine step runs the whole frame: the hooks, both views and then the UI painter.
    engine.Step();

    ASSERT_EQ(device.views().size(), 2u);
    EXPECT_EQ(device.views()[0].items.size(), 0u);  // the box is on layer 0, outside that mask
    EXPECT_FALSE(device.views()[0].view.invertCulling);
    EXPECT_EQ(device.views()[1].items.size(), 1u);
    EXPECT_TRUE(device.views()[1].view.invertCulling);  // set by the camera's own hook
    // The probe sits on one camera's object, so two views still leave a single set of entries.
    EXPECT_EQ(log, (std::vector<std::string>{"PreCull", "PreRender", "PostRender"}));
    EXPECT_FALSE(Graphics::invertCulling());  // restored after
    EXPECT_EQ(device.views()[1].view.viewport, Rect(0, 0, 64, 32));
    EXPECT_TRUE(device.filters().on(FilterKind::Fisheye));
    EXPECT_FALSE(device.filters().on(FilterKind::Comics));
    EXPECT_FLOAT_EQ(device.filters().fisheyeAmount, 0.6f);
    EXPECT_EQ(device.views()[1].lights.size(), 1u);
    EXPECT_EQ(uiCalls, 1);
    EXPECT_EQ(device.uiVertexCount(), 4u);
    // Switching the UI off skips the painter itself, not just its output, so the call count stays
    // at 1.
    frames.drawUi = false;
    engine.Step();
    EXPECT_EQ(uiCalls, 1);
    Image shot = frames.Capture();
    EXPECT_EQ(shot.width(), 64);
    EXPECT_EQ(shot.height(), 32);
}

// Each object here lacks something it needs to draw: a mesh, vertices, a material, text, a second
// point for the line or a sprite. The view is still sent to the device, with an empty item list.
TEST(FrameRendererTest, RenderersWithoutDataDrawNothing) {
    Engine engine;
    NullDevice device;
    FrameRenderer frames(engine, device);
    SceneObject::Create("Camera")->AddComponent<Camera>();
    auto* none = SceneObject::Create("NoMesh")->AddComponent<MeshRenderer>();
    none->SetSharedMaterial(Material::Create("Dexilo/Skin"));
    auto* empty = SceneObject::Create("Empty")->AddComponent<MeshRenderer>();
    empty->mesh = Mesh::Create("Empty");
    empty->SetSharedMaterial(Material::Create("Dexilo/Skin"));
    auto* noMat = SceneObject::Create("NoMaterial")->AddComponent<MeshRenderer>();
    noMat->mesh = Mesh::Cube();
    SceneObject::Create("Blank")->AddComponent<TextMesh>();
    SceneObject::Create("Dot")->AddComponent<LineRenderer>()->SetPositions({{0, 0, 0}});
    SceneObject::Create("Nothing")->AddComponent<SpriteRenderer>();
    engine.Step();
    ASSERT_EQ(device.views().size(), 1u);
    EXPECT_TRUE(device.views()[0].items.empty());
}

}  // namespace
}  // namespace dx

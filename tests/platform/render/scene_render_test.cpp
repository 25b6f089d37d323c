// Offscreen pictures of small scenes: lights, culling, mirroring, screen filters, capture, shadows,
// skinning, outlines, text and bad input. Each case writes its pictures to $DEXILO_TEST_OUT/render.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "platform/core/Log.h"
#include "platform/render/NullDevice.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace dx::test {
namespace {

// The weights follow the eye's sensitivity and add up to 1, so white gives 1 while pure blue gives
// just 0.114.
float Luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Mean absolute channel difference (0..1) between two same-size pictures.
float MeanDiff(const Image& a, const Image& b) {
    // Pictures that cannot be compared count as wholly different, so a check for likeness fails on
    // them instead of passing by accident. Both pictures must also share a pixel format, since the
    // loop walks their bytes side by side.
    if (a.width() != b.width() || a.height() != b.height() || a.empty()) return 1;
    double s = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        s += std::abs(int(a.pixels()[i]) - int(b.pixels()[i]));
    // Dividing by the byte count and by 255 gives a share of the full range: if one of three
    // channels is off by 255 in every pixel, the result is about 0.33.
    return float(s / double(a.pixels().size()) / 255.0);
}

Image FlipH(const Image& img) {
    Image out(img.width(), img.height(), img.format());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.SetPixel(img.width() - 1 - x, y, img.GetPixel(x, y));
    return out;
}

struct Stats {
    // Spread is the gap between the largest and smallest channel, 0 for any grey; saturation is
    // that gap relative to the largest. The last three are shares of pixels by brightness. Their
    // bands leave gaps between them, so they need not add up to 1.
    float meanLuma = 0, meanSpread = 0, meanSat = 0, fracMid = 0, fracBright = 0, fracDark = 0;
    Color mean;
};
// The fields first collect sums over the pixels and turn into averages at the end. The picture
// needs at least one pixel, since the totals are divided by the pixel count.
Stats Measure(const Image& img) {
    Stats s;
    double r = 0, g = 0, b = 0;
    int n = img.width() * img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color c = img.GetPixel(x, y).ToColor();
            float l = Luma(c);
            r += c.r, g += c.g, b += c.b;
            s.meanLuma += l;
            float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
            s.meanSpread += mx - mn;
            // Very dark pixels count as unsaturated. Without the limit a nearly black (0.01, 0, 0)
            // would score a full 1 and distort the mean.
            s.meanSat += mx > 0.02f ? (mx - mn) / mx : 0.0f;
            s.fracMid += (l > 0.2f && l < 0.8f) ? 1.0f : 0.0f;
            s.fracBright += l > 0.9f ? 1.0f : 0.0f;
            s.fracDark += l < 0.15f ? 1.0f : 0.0f;
        }
    s.meanLuma /= float(n), s.meanSpread /= float(n), s.meanSat /= float(n), s.fracMid /= float(n),
        s.fracBright /= float(n);
    s.fracDark /= float(n);
    s.mean = {float(r / n), float(g / n), float(b / n), 1};
    return s;
}

class RenderTest : public SceneGpuTest {
  protected:
    // The camera straight in front of the origin, looking along +z.
    void FrontCamera(float distance = 4) {
        cameraObject->node().SetPosition({0, 0, -distance});
        cameraObject->node().SetRotation(Quaternion::identity());
    }
    // A floor, a red cube on the left and a green ball on the right, lit by three soft-shadowed lights.
    void Studio() {
        AddFloor();
        // Cube and ball differ in shape, colour and position, which keeps the scene lopsided; the
        // mirror test depends on that to tell left from right.
        AddMesh("Cube", Mesh::Cube(0.7f), Matte({0.85f, 0.2f, 0.15f, 1}), {-0.8f, 0.35f, 0})
            ->object()
            .node()
            .SetEulerAngles({0, 25, 0});
        AddMesh("Ball", Mesh::Sphere(0.45f, 40, 24), Matte({0.3f, 0.8f, 0.35f, 1}), {0.7f, 0.45f, 0.3f});
        AddLight("Key", {1, 0.95f, 0.9f, 1}, {50, -30, 0}, 0.9f);
        AddLight("Fill", {0.5f, 0.6f, 1, 1}, {35, 60, 0}, 0.45f);
        AddLight("Rim", {1, 0.6f, 0.4f, 1}, {25, 170, 0}, 0.5f);
    }
};

TEST_F(RenderTest, ThreeColouredLightsLightTheSidesTheyFace) {
    // With no ambient light and a black background, whatever shows on the ball comes from the
    // three lights.
    RenderSettings::SetAmbientLight(Color::black());
    camera->backgroundColor = Color::black();
    FrontCamera();
    AddMesh("Ball", Mesh::Sphere(1, 64, 48), Matte(Color::white()), Vector3::zero());
    AddLight("Red", Color::red(), {0, 90, 0}, 1, false);       // travels +x: lights the left side
    AddLight("Green", Color::green(), {0, -90, 0}, 1, false);  // travels -x: lights the right side
    AddLight("Blue", Color::blue(), {90, 0, 0}, 1, false);     // travels down: lights the top
    Image img = Frame();
    Save(img, "lights_three_colours");
    // The sphere's outline is about 85 pixels from the centre at this distance and field of view.
    Color left = MeanColor(img, kW / 2 - 75, kH / 2), right = MeanColor(img, kW / 2 + 75, kH / 2);
    // Image rows count from the top, so the upper side of the ball is at the smaller y. The
    // samples lie 75 of about 85 pixels out, where the surface is turned roughly 0.88 towards the
    // light, leaving room above the 0.6 limit.
    Color top = MeanColor(img, kW / 2, kH / 2 - 75), bottom = MeanColor(img, kW / 2, kH / 2 + 75);
    EXPECT_GT(left.r, 0.6f);
    EXPECT_LT(left.g + left.b, 0.1f);
    EXPECT_GT(right.g, 0.6f);
    EXPECT_LT(right.r + right.b, 0.1f);
    EXPECT_GT(top.b, 0.6f);
    EXPECT_LT(top.r + top.g, 0.1f);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, 0.05f);  // no light from below, no ambient
    // Facing the camera the surface is lit by none of them head-on: a dark centre.
    EXPECT_LT(Luma(MeanColor(img, kW / 2, kH / 2 + 10)), 0.2f);
}

TEST_F(RenderTest, CullingInversionFlipsWhichSideIsDrawn) {
    FrontCamera();
    camera->backgroundColor = Color::black();
    auto mat = Material::Create("Dexilo/UnlitColor");
    mat->SetColor("_Color", Color::white());
    auto* quad = AddMesh("Quad", Mesh::Quad(2, 2), mat, Vector3::zero());
    struct Case {
        bool facing, inverted;
    };
    // Covers all four combinations. The quad shows when exactly one of the two holds: facing the
    // camera with normal culling, or turned away with inverted culling.
    for (Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        // The quad's front looks along -z, towards the camera; half a turn shows its back.
        quad->object().node().SetEulerAngles({0, c.facing ? 0.0f : 180.0f, 0});
        Graphics::SetInvertCulling(c.inverted);
        Image img = Frame();
        bool visible = MeanColor(img, kW / 2, kH / 2).r > 0.9f;
        EXPECT_EQ(visible, c.facing != c.inverted) << "facing " << c.facing << " inverted " << c.inverted;
    }
    // The switch is static, so it is put back for the tests that follow.
    Graphics::SetInvertCulling(false);
}

// What the mirror view does on its camera: flip the projection's x, invert culling around the render.
struct MirrorProbe : Behaviour {
    // Has to be set before the first frame, since OnPreCull uses it unchecked.
    Camera* cam = nullptr;
    bool old = false;
    void OnPreCull() override {
        // Drops the previous frame's override first. The matrix read on the next line would
        // otherwise already be mirrored, and negating x a second time would undo the effect on
        // every other frame.
        cam->ResetProjectionMatrix();
        cam->SetProjectionMatrix(cam->projectionMatrix() * Matrix4x4::Scale({-1, 1, 1}));
    }
    void OnPreRender() override {
        old = Graphics::invertCulling();
        // Negating x reverses the winding of each triangle on the screen, so fronts would be
        // culled as backs. Inverting the culling for this render makes up for it.
        Graphics::SetInvertCulling(true);
    }
    void OnPostRender() override { Graphics::SetInvertCulling(old); }
};

TEST_F(RenderTest, NegatedFirstProjectionColumnMirrorsThePicture) {
    Studio();
    Image plain = Frame();
    auto* mirror = cameraObject->AddComponent<MirrorProbe>();
    mirror->cam = camera;
    Image mirrored = Frame();
    Save(plain, "mirror_off");
    Save(mirrored, "mirror_on");
    // Shows that the scene is not symmetric; on a symmetric one the comparison with the flipped
    // picture would pass even if nothing had been mirrored.
    EXPECT_GT(MeanDiff(plain, mirrored), 0.03f);
    // Same lights, same shadows, only left and right swapped (edges may land one pixel apart).
    EXPECT_LT(MeanDiff(FlipH(plain), mirrored), 0.01f);
    // The probe's post-render hook must have put the switch back after the last frame.
    EXPECT_FALSE(Graphics::invertCulling());
}

TEST_F(RenderTest, EachFilterChangesThePictureInItsOwnWay) {
    Studio();
    Image base = Frame();
    // The unfiltered picture is the yardstick: several checks below compare a filter's figures
    // with these instead of with fixed numbers.
    Stats b = Measure(base);
    std::vector<Image> shots;
    for (int f = 0; f < int(FilterKind::Count); ++f) {
        auto kind = FilterKind(f);
        auto* filter = cameraObject->AddComponent<ScreenFilter>(kind);
        Image img = Frame();
        // The filter is removed once its picture has been taken, so that the next one is judged by
        // itself and not on top of this one.
        Destroy(filter);
        Save(img, std::string("filter_") + FilterName(kind));
        Stats s = Measure(img);
        SCOPED_TRACE(FilterName(kind));
        // Antialiasing and crease shading touch edges only; the others restyle the whole picture.
        bool edgesOnly = kind == FilterKind::Antialias || kind == FilterKind::Crease;
        // Guards against a filter that silently does nothing. The two filters that work on edges
        // change few pixels and so get a far lower limit.
        EXPECT_GT(MeanDiff(base, img), edgesOnly ? 0.0005f : 0.01f);
        switch (kind) {
            case FilterKind::Crease:
                EXPECT_LT(s.meanLuma, b.meanLuma);  // only darkens, along edges
                EXPECT_LT(MeanDiff(base, img), 0.05f);
                break;
            case FilterKind::ScreenTone:
                EXPECT_LT(s.meanSpread, 0.02f);  // black and white
                EXPECT_LT(s.fracMid, 0.35f);     // tones are dots, not greys
                break;
            case FilterKind::InkLine:
                EXPECT_LT(s.meanSpread, 0.02f);
                EXPECT_GT(s.fracBright, 0.6f);  // mostly white paper
                break;
            case FilterKind::PaperGrain:
                EXPECT_GT(s.meanSpread, b.meanSpread * 0.5f);  // keeps its colours
                EXPECT_LT(MeanDiff(base, img), 0.15f);
                break;
            case FilterKind::Pencil:
                EXPECT_LT(s.meanSpread, 0.05f);  // graphite on paper
                EXPECT_GT(s.meanLuma, 0.55f);
                break;
            case FilterKind::Comics:
                EXPECT_GT(s.meanSat, b.meanSat);    // flat, saturated colour
                EXPECT_GT(s.fracDark, b.fracDark);  // heavy ink
                break;
            case FilterKind::Blueprint:
                EXPECT_GT(s.mean.b, s.mean.r + 0.2f);
                EXPECT_GT(s.fracBright, 0.01f);  // white lines
                break;
            // The first two have no figure of their own here and rely on the general checks before
            // and after the switch. Count is the loop's bound and is not reached; it is listed so
            // the switch names it too.
            case FilterKind::Fisheye:
            case FilterKind::Antialias:
            case FilterKind::Count:
                break;
        }
        // Pictures are added in enum order, so an index in this list is also the filter's number,
        // which the messages below use to name a pair.
        shots.push_back(std::move(img));
        engine->Step();
    }
    // Compares each pair once, which catches two filters that end up drawing the same thing.
    for (std::size_t i = 0; i < shots.size(); ++i)
        for (std::size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_GT(MeanDiff(shots[i], shots[j]), 0.0005f)
                << FilterName(FilterKind(i)) << " vs " << FilterName(FilterKind(j));
}

TEST_F(RenderTest, FisheyeMagnifiesTheCentreByItsAmount) {
    FrontCamera(6);
    camera->backgroundColor = Color::black();
    auto mat = Material::Create("Dexilo/UnlitColor");
    AddMesh("Dot", Mesh::Sphere(0.3f, 24, 16), mat, Vector3::zero());
    auto* fish = cameraObject->AddComponent<ScreenFilter>(FilterKind::Fisheye);
    // Sets the strength, draws a frame and counts the bright pixels. The dot is the one bright
    // object, so the count measures the size it appears at.
    auto litPixels = [&](float amount) {
        fish->amount = amount;
        Image img = Frame();
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += img.GetPixel(x, y).r > 128;
        return n;
    };
    int none = litPixels(0), def = litPixels(0.35f), strong = litPixels(0.7f);
    // The counts are areas, so a factor of 1.5 asks for about 1.22 times the width.
    EXPECT_GT(def, none * 1.5);
    EXPECT_GT(strong, def * 1.5);
    fish->SetEnabled(false);
    // Strength 0.7 on a disabled filter must give exactly the count of strength 0, so zero
    // strength and no filter agree.
    EXPECT_EQ(litPixels(0.7f), none);
}

TEST_F(RenderTest, CaptureIsRgbOfTheScreenSizeWithOrWithoutTheUi) {
    Studio();
    // A size other than the fixture's own, so the captures prove that they follow the current
    // screen.
    context->Resize(200, 120);
    frames->AddUiPainter([](UiBatch& ui) {
        ui.DrawRoundedRect({10, 10, 60, 40}, 12, Color::white());
        ui.PushClip({100, 0, 20, 120});
        ui.DrawRect({90, 10, 40, 40}, Color::white());  // only x 100..120 shows
        ui.PopClip();
    });
    // Both pictures show the same unchanged scene, so any difference between them is the UI.
    Image withUi = Frame(true);
    Image without = frames->Capture(false);
    Save(withUi, "capture_with_ui");
    ASSERT_EQ(withUi.width(), 200);
    ASSERT_EQ(withUi.height(), 120);
    EXPECT_EQ(withUi.format(), PixelFormat::RGB8);
    std::vector<std::uint8_t> png = EncodePng(without);
    Image back = DecodeImage(png);
    EXPECT_EQ(back.width(), 200);
    EXPECT_EQ(back.height(), 120);
    EXPECT_EQ(back.pixels(), without.pixels());
    // UI: bottom-left origin, so y = 10..50 from the bottom is rows 70..110 from the top.
    EXPECT_EQ(withUi.GetPixel(40, 90), Color32(255, 255, 255));
    // Makes sure the scene was not white there to begin with, which would make the check above
    // meaningless.
    EXPECT_NE(without.GetPixel(40, 90), Color32(255, 255, 255));
    // Row 108 is y = 11 from the bottom. The pixel's middle (11.5, 11.5) is about 14.8 from the
    // corner circle's centre at (22, 22), beyond the radius of 12, so the scene shows through.
    EXPECT_EQ(withUi.GetPixel(11, 108), without.GetPixel(11, 108));  // rounded-off corner
    EXPECT_EQ(withUi.GetPixel(110, 90), Color32(255, 255, 255));
    // Both x = 95 and x = 125 lie inside the rectangle, which spans 90..130, but outside the clip
    // of 100..120.
    EXPECT_EQ(withUi.GetPixel(95, 90), without.GetPixel(95, 90));  // clipped away
    EXPECT_EQ(withUi.GetPixel(125, 90), without.GetPixel(125, 90));
    // The renderer's own setting wins even when the capture asks for the UI.
    frames->drawUi = false;
    Image hidden = Frame(true);
    EXPECT_EQ(hidden.pixels(), without.pixels());
}

TEST_F(RenderTest, EachOfThreeLightsCastsItsOwnSoftShadow) {
    RenderSettings::SetAmbientLight({0.1f, 0.1f, 0.1f, 1});
    AddFloor();
    // A unit cube scaled to a thin post 1.8 high; with its centre at 0.9 it stands on y = 0.
    AddMesh("Post", Mesh::Cube(1), Matte(Color::white()), {0, 0.9f, 0})
        ->object()
        .node()
        .SetLocalScale({0.25f, 1.8f, 0.25f});
    // Dim enough that the floor never saturates, so each shadow shows.
    Light* lights[3] = {AddLight("A", Color::white(), {45, -60, 0}, 0.3f),
                        AddLight("B", Color::white(), {45, 60, 0}, 0.3f),
                        AddLight("C", Color::white(), {60, 180, 0}, 0.3f)};
    Image all = Frame();
    Save(all, "shadows_three");
    EXPECT_EQ(frames->stats().shadowPasses, 3);
    // Takes away one shadow at a time. If that light really cast one, the picture gets brighter on
    // average; the margin is small because a thin post shades little of the floor. The shadow goes
    // back on before the next light's turn.
    for (Light* l : lights) {
        l->shadows = LightShadows::None;
        Image without = Frame();
        l->shadows = LightShadows::Soft;
        EXPECT_GT(Measure(without).meanLuma, Measure(all).meanLuma + 0.0005f) << l->object().name();
    }
    // Soft edges: across the shadow border the floor ramps through in-between values.
    lights[1]->SetEnabled(false);
    lights[2]->SetEnabled(false);
    Image one = Frame();
    Save(one, "shadow_soft_edge");
    // A pixel near the bottom left corner serves as the lit floor. The darkest value starts from
    // it and can only fall during the search.
    float lit = Luma(one.GetPixel(5, kH - 5).ToColor()), dark = lit;
    for (int y = kH / 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x) dark = std::min(dark, Luma(one.GetPixel(x, y).ToColor()));
    int ramp = 0;
    for (int y = kH / 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float l = Luma(one.GetPixel(x, y).ToColor());
            // Counts pixels in the middle half of the range between shadow and light: with dark
            // 0.2 and lit 0.6, those from 0.3 to 0.5. A hard edge would jump across that band and
            // leave hardly any.
            ramp += l > dark + (lit - dark) * 0.25f && l < dark + (lit - dark) * 0.75f;
        }
    EXPECT_LT(dark, lit * 0.7f);
    EXPECT_GT(ramp, 20);
}

TEST_F(RenderTest, SkinnedMeshBendsWithItsBones) {
    FrontCamera(5);
    camera->backgroundColor = Color::black();
    // A vertical bar of two boxes: the lower follows the root bone, the upper the tip bone at y = 1.
    auto bar = Mesh::Create("Bar");
    std::vector<Vector3> verts;
    std::vector<BoneWeight> weights;
    std::vector<std::uint32_t> tris;
    auto cube = Mesh::Cube(1);
    for (int bone = 0; bone < 2; ++bone) {
        // Taken before this box's vertices are added: the cube's indices start at 0, so the second
        // box has to shift them by the number of vertices already stored.
        auto base = std::uint32_t(verts.size());
        for (Vector3 v : cube->vertices()) {
            // Shrinks the cube to a 0.3 wide column and lifts it by 0.5 or 1.5, so the two boxes
            // fill y 0..1 and 1..2 and meet at the joint.
            verts.push_back(Vector3::Scale(v, {0.3f, 1, 0.3f}) + Vector3(0, 0.5f + float(bone), 0));
            // Each vertex follows a single bone at full weight, so both boxes stay rigid and the
            // bend happens at the joint.
            weights.push_back(BoneWeight{{bone, 0, 0, 0}, {1, 0, 0, 0}});
        }
        for (std::uint32_t i : cube->triangles()) tris.push_back(base + i);
    }
    bar->SetVertices(verts);
    bar->SetTriangles(tris);
    bar->SetBoneWeights(weights);
    // The tip bone rests 1 above the root, and its bind pose takes that offset out again; the bar
    // therefore looks unchanged until the tip turns.
    bar->SetBindposes({Matrix4x4::identity(), Matrix4x4::Translate({0, -1, 0})});
    auto* root = SceneObject::Create("Root");
    // Lowers the bar so it spans y -1..1 with the joint at the world origin. After the bend the
    // upper box reaches from there to x = 1.
    root->node().SetPosition({0, -1, 0});
    auto* tip = SceneObject::Create("Tip", root);
    tip->node().SetLocalPosition({0, 1, 0});
    auto* r = root->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = bar;
    r->bones = {Ref<SceneObject>(root), Ref<SceneObject>(tip)};
    auto mat = Material::Create("Dexilo/UnlitColor");
    r->SetSharedMaterial(mat);
    Image straight = Frame();
    tip->node().SetLocalEulerAngles({0, 0, -90});  // the upper half now points right
    Image bent = Frame();
    Save(bent, "skinned_bent");
    // Screen point of world (0.7, 0, 0): empty when straight, covered when bent.
    Vector3 p = camera->WorldToScreenPoint({0.7f, 0.0f, 0});
    // Screen points count y from the bottom and image rows from the top, hence the reversal.
    int px = int(p.x), py = kH - 1 - int(p.y);
    EXPECT_LT(MeanColor(straight, px, py).r, 0.1f);
    EXPECT_GT(MeanColor(bent, px, py).r, 0.9f);
    // The opposite check: a point in the upper half is covered while the bar is straight and must
    // be empty once it has swung away. Without it, a bar drawn in both poses at once would pass.
    Vector3 top = camera->WorldToScreenPoint({0, 0.8f, 0});
    EXPECT_GT(MeanColor(straight, int(top.x), kH - 1 - int(top.y)).r, 0.9f);
    EXPECT_LT(MeanColor(bent, int(top.x), kH - 1 - int(top.y)).r, 0.1f);
}

TEST_F(RenderTest, ToonOutlineWidthComesFromItsProperty) {
    FrontCamera();
    camera->backgroundColor = Color::white();
    // Full ambient light keeps the white-on-white ball bright, so nearly black pixels can be put
    // down to the outline.
    RenderSettings::SetAmbientLight(Color::white());
    auto toon = Material::Create("Dexilo/Toon");
    toon->SetColor("_OutlineColor", Color::black());
    AddMesh("Ball", Mesh::Sphere(1, 48, 32), toon, Vector3::zero());
    AddLight("Key", Color::white(), {30, 20, 0}, 1, false);
    // Draws the ball with the given width and counts the nearly black pixels; the width goes into
    // the file name so the pictures do not overwrite each other.
    auto inkAt = [&](float width) {
        toon->SetFloat("_Outline", width);
        Image img = Frame();
        Save(img, "toon_outline_" + std::to_string(int(width * 1000)));
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += Luma(img.GetPixel(x, y).ToColor()) < 0.1f;
        return n;
    };
    int none = inkAt(0), thin = inkAt(0.017f), thick = inkAt(0.06f);
    // Measured against the count at width 0, so dark pixels that are not outline cancel out.
    EXPECT_GT(thin, none + 100);
    // 0.06 is about 3.5 times 0.017, which leaves room for a ring that does not grow quite in
    // proportion.
    EXPECT_GT(thick, thin * 2);
}

TEST_F(RenderTest, SpritesTextAndLinesDraw) {
    FrontCamera();
    camera->backgroundColor = Color::black();
    Image red(4, 4, PixelFormat::RGBA8);
    red.Fill(Color32(255, 0, 0));
    auto* sprite = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Sprite{Texture::Create(red), Rect(0, 0, 1, 1), 4});  // 1 x 1 unit
    sprite->object().node().SetPosition({-1.2f, 0.6f, 0});
    sprite->SetColor({1, 1, 1, 1});
    auto* text = SceneObject::Create("Text")->AddComponent<TextMesh>();
    text->SetText("Dexilo");
    text->SetFontSize(4);
    text->SetAnchor(TextAnchor::MiddleCenter);
    text->SetColor(Color::green());
    text->object().node().SetPosition({0, -0.6f, 0});
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0.6f, 0.2f, 0}, {1.6f, 1.2f, 0}});
    line->SetColor(Color::blue());
    Image img = Frame();
    Save(img, "sprite_text_line");
    Vector3 s = camera->WorldToScreenPoint({-1.2f, 0.6f, 0});
    EXPECT_GT(MeanColor(img, int(s.x), kH - 1 - int(s.y)).r, 0.9f);
    int green = 0;
    // The letters' exact pixels depend on the font, so the test counts green in the lower half,
    // where the text is the only green thing, instead of sampling one point.
    for (int y = kH / 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x) green += img.GetPixel(x, y).g > 128;
    EXPECT_GT(green, 60);
    // The middle of the line: halfway from (0.6, 0.2) to (1.6, 1.2) is (1.1, 0.7).
    Vector3 mid = camera->WorldToScreenPoint({1.1f, 0.7f, 0});
    EXPECT_GT(MeanColor(img, int(mid.x), kH - 1 - int(mid.y), 1).b, 0.6f);
    // Tinting through the sprite colour and the text colour.
    sprite->SetColor({1, 1, 1, 0});
    Image faded = Frame();
    // Zero alpha must make the sprite vanish. The camera has not moved, so the earlier screen
    // point still applies.
    EXPECT_LT(MeanColor(faded, int(s.x), kH - 1 - int(s.y)).r, 0.1f);
}

TEST_F(RenderTest, BadInputIsLoggedAndDrawnAroundNeverACrash) {
    LogCapture log;
    FrontCamera();
    camera->backgroundColor = Color::black();
    // Indices past the vertex count are dropped; the rest of the mesh still draws.
    auto broken = Mesh::Quad(2, 2);
    // The quad has vertices 0 to 3. The first two triangles cover it completely and the third
    // names vertex 9, so dropping that one alone leaves the full square.
    broken->SetTriangles({0, 1, 2, 0, 2, 3, 0, 9, 2});
    AddMesh("Broken", broken, Material::Create("Dexilo/UnlitColor"), Vector3::zero());
    // No material at all: drawn magenta so the content mistake shows.
    auto* noMat = AddMesh("NoMaterial", Mesh::Quad(0.5f, 0.5f), nullptr, {1.4f, 0, -0.1f});
    // Empties the material list as well, so the renderer has no slot at all rather than one
    // holding null.
    noMat->SetSharedMaterials({});
    Image img = Frame();
    EXPECT_GT(MeanColor(img, kW / 2, kH / 2).r, 0.9f);
    EXPECT_TRUE(log.Contains("indices past the vertex count"));
    // Zero-size frames draw nothing; the last finished frame stays readable.
    context->Resize(0, 0);
    // A size of zero is refused with false, so there is no frame to end.
    EXPECT_FALSE(device->BeginFrame(0, 0));
    context->Resize(kW, kH);
    // A texture larger than the device allows is scaled down, keeping the picture.
    std::string err;
    // A second device on the same context, with a texture limit of 64 so that a modest picture is
    // already too large.
    auto small = GlesDevice::Create(*context, &err, GlesDeviceOptions{256, 64});
    ASSERT_NE(small, nullptr) << err;
    Image big(300, 100, PixelFormat::RGB8);
    big.Fill(Color32(0, 255, 0));
    auto mat = Material::Create("Dexilo/Backdrop");
    mat->SetMainTexture(Texture::Create(big, "Big"));
    auto quad = Mesh::Quad(2, 2);
    DrawItem item;
    item.mesh = quad.get();
    item.material = mat.get();
    ViewDesc v;
    v.worldToCamera = camera->worldToCameraMatrix();
    v.projection = camera->projectionMatrix();
    v.viewport = Rect(0, 0, kW, kH);
    // Before a first finished frame there is nothing to read, and the result is an empty image.
    EXPECT_TRUE(small->ReadFrame(false).empty());  // nothing drawn yet
    ASSERT_TRUE(small->BeginFrame(kW, kH));
    // No lights are passed and the green still has to come out at full strength, so the check
    // rests on the texture alone.
    small->DrawView(v, std::span(&item, 1), {});
    small->EndFrame();
    EXPECT_GT(MeanColor(small->ReadFrame(false), kW / 2, kH / 2).g, 0.9f);
    // The warning names the texture, so whoever made the content can find it.
    EXPECT_TRUE(log.Contains("Big: 300x100 is larger than the GPU allows (64); scaled down"));
}

}  // namespace
}  // namespace dx::test

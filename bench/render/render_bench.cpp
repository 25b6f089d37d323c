// Frame cost of the renderer: a 20,000-triangle skinned mesh with three shadowed lights and one
// screen filter, 1280x720, offscreen. Each iteration is one engine frame (bones moved, scene drawn,
// shadows, filter, finished on the GPU). Reports frames per second and main-thread CPU ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesDevice.h"
#include "platform/render/Light.h"
#include "platform/render/NullDevice.h"
#include "platform/render/Renderers.h"
#include "platform/render/ScreenFilter.h"
#include "platform/scene/Engine.h"

namespace {

using namespace dx;

constexpr int kBones = 20;

// A tube of 100 x 100 quads (20,000 triangles) along +y, skinned to a chain of bones.
std::shared_ptr<Mesh> SkinnedTube() {
    const int rings = 100, segments = 100;
    const float height = 2.0f, radius = 0.25f;
    auto mesh = Mesh::Create("Tube");
    std::vector<Vector3> v;
    std::vector<BoneWeight> w;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float y = height * float(r) / rings, a = 6.2831853f * float(s) / segments;
            v.push_back({radius * std::cos(a), y, radius * std::sin(a)});
            // Blend between the two nearest bones along the height.
            float b = y / height * (kBones - 1);
            int b0 = std::min(int(b), kBones - 2);
            float t = b - float(b0);
            w.push_back(BoneWeight{{b0, b0 + 1, 0, 0}, {1 - t, t, 0, 0}});
        }
    std::vector<std::uint32_t> tris;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            auto a = std::uint32_t(r * (segments + 1) + s);
            std::uint32_t b = a + 1, c = a + segments + 2, d = a + segments + 1;
            tris.insert(tris.end(), {a, c, d, a, b, c});
        }
    std::vector<Matrix4x4> bind;
    for (int i = 0; i < kBones; ++i)
        bind.push_back(Matrix4x4::Translate({0, -height * float(i) / (kBones - 1), 0}));
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    mesh->SetBoneWeights(std::move(w));
    mesh->SetBindposes(std::move(bind));
    return mesh;
}

// The studio: camera with one filter (or none), a floor, the skinned tube, three soft-shadowed lights.
struct Studio {
    std::vector<SceneObject*> bones;
    SkinnedMeshRenderer* skinned = nullptr;

    explicit Studio(int filter) {
        auto* camObj = SceneObject::Create("Main Camera");
        camObj->AddComponent<Camera>()->fieldOfView = 40;
        camObj->node().SetPosition({0, 1.5f, -4});
        camObj->node().LookAt({0, 1, 0});
        if (filter < int(FilterKind::Count)) camObj->AddComponent<ScreenFilter>(FilterKind(filter));
        auto* floor = SceneObject::Create("Floor")->AddComponent<MeshRenderer>();
        floor->mesh = Mesh::Plane(8, 1);
        floor->SetSharedMaterial(Material::Create("Dexilo/Skin", "Floor"));
        floor->castShadows = false;  // receives only: the shadow maps fit around the casters
        SceneNode* parent = nullptr;
        for (int i = 0; i < kBones; ++i) {
            auto* b = SceneObject::Create("Bone" + std::to_string(i), parent);
            b->node().SetLocalPosition({0, i == 0 ? 0.0f : 2.0f / (kBones - 1), 0});
            bones.push_back(b);
            parent = &b->node();
        }
        skinned = bones[0]->AddComponent<SkinnedMeshRenderer>();
        skinned->sharedMesh = SkinnedTube();
        for (auto* b : bones) skinned->bones.emplace_back(b);
        skinned->SetSharedMaterial(Material::Create("Dexilo/Skin", "Skin"));
        const Vector3 lightAngles[3] = {{50, -30, 0}, {35, 60, 0}, {25, 170, 0}};
        for (const Vector3& e : lightAngles) {
            auto* l = SceneObject::Create("Light")->AddComponent<Light>();
            l->object().node().SetEulerAngles(e);
            l->intensity = 0.5f;
            l->shadows = LightShadows::Soft;
        }
    }
    void Pose(int frame) {
        float t = float(frame) * 0.05f;
        for (int i = 1; i < kBones; ++i)
            bones[std::size_t(i)]->node().SetLocalEulerAngles({0, 0, 4 * std::sin(t + float(i))});
    }
};

void Run(benchmark::State& state, Engine& engine, FrameRenderer& frames, Studio& studio, const char* label) {
    engine.Step();  // uploads and first-use costs stay out of the measurement
    int frame = 0;
    for (auto _ : state) {
        studio.Pose(frame++);
        engine.Step();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(studio.skinned->sharedMesh->triangleCount());
    state.counters["draws"] = double(frames.stats().drawCalls);
    state.counters["shadowPasses"] = double(frames.stats().shadowPasses);
    state.SetLabel(label);
}

const char* FilterLabel(int f) {
    return f < int(FilterKind::Count) ? FilterName(FilterKind(f)) : "no filter";
}

// Arguments: filter (a FilterKind; Count = none), shadow map size.
void BM_SkinnedShadowedFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    std::string err;
    auto context = OffscreenContext::Create(1280, 720, &err);
    if (!context) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto device = GlesDevice::Create(*context, &err, GlesDeviceOptions{int(state.range(1))});
    if (!device) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto engine = std::make_unique<Engine>();
    auto frames = std::make_unique<FrameRenderer>(*engine, *device, context.get());
    Studio studio(int(state.range(0)));
    Run(state, *engine, *frames, studio, FilterLabel(int(state.range(0))));
    frames.reset();
    engine.reset();
}

// The same frame with the null device: the scene side alone (walk, skin matrices, bounds, sorting).
void BM_SkinnedShadowedFrameSceneSide(benchmark::State& state) {
    Log::SetQuiet(true);
    NullDevice device;
    auto engine = std::make_unique<Engine>();
    auto frames = std::make_unique<FrameRenderer>(*engine, device);
    Screen::SetSize(1280, 720);
    Studio studio(int(FilterKind::Antialias));
    Run(state, *engine, *frames, studio, "null device");
    frames.reset();
    engine.reset();
}
BENCHMARK(BM_SkinnedShadowedFrameSceneSide)->Unit(benchmark::kMicrosecond);

// Arguments: filter (FilterKind; Count = none), shadow map size.
BENCHMARK(BM_SkinnedShadowedFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(FilterKind::Count), 1), {1024}})
    ->Args({int(FilterKind::Antialias), 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

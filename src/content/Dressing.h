#pragma once
// The main scene's dressing as content: skins, skies, floor grids, props, the three-light rig with
// its markers and halo, the backdrop quad. Behaviours are attached and wired in Prova.cpp.
#include <array>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/scene/SceneObject.h"

namespace dexilo::content {

struct Skins {
    std::vector<dx::MaterialPtr> unlit;  // light switch off ("materiali")
    std::vector<dx::MaterialPtr> lit;    // light switch on ("materialiLight")
    dx::MaterialPtr unlitAlternative;    // skin 7 on hand model 3, light off
    dx::MaterialPtr litAlternative;      // skin 7 on hand model 3, light on
};
// Nine skins in both sets: four skin tones, wood, toon inks 5 and 6 ("_Outline"), clay, marble.
Skins BuildSkins();

struct Sky {
    dx::SceneObject* object = nullptr;
    dx::MeshRenderer* renderer = nullptr;    // "sfondo"
    std::vector<dx::MaterialPtr> materials;  // "cieli"
};
// A far quad that follows the camera and fills the view.
Sky BuildSky(dx::SceneObject* cameraObject);

// Floor grids; entry 0 is "no grid" (an empty object).
std::vector<dx::SceneObject*> BuildGrids(float floorY);

// Where the prop stands beside the hand, in the view pivot's frame; stored prop places are relative to it.
inline constexpr dx::Vector3 kPostoOggetto{0.42f, -0.25f, 0.1f};

struct Props {
    dx::SceneObject* container = nullptr;       // "containerOggetto"
    std::array<dx::SceneObject*, 4> objects{};  // no prop (empty), sphere, cylinder, box
};
Props BuildProps(dx::SceneNode* parent);

struct LightRig {
    dx::SceneObject* container = nullptr;  // "luciContainer"
    std::array<dx::SceneObject*, 3> lights{};
    std::array<dx::Light*, 3> light{};
    std::array<dx::SceneObject*, 3> markers{};
    std::array<dx::MeshRenderer*, 3> markerRenderers{};
    std::array<dx::MaterialPtr, 3> markerMaterials{};
    dx::SceneObject* halo = nullptr;
};
LightRig BuildLightRig(dx::Vector3 centre);

// The neutral studio lighting used while the light switch is off ("LuciStudio"): a soft-shadowed
// key from the upper left in front, an unshadowed fill from the right and a faint rim from behind.
struct StudioLights {
    dx::SceneObject* object = nullptr;
    std::array<dx::Light*, 3> light{};  // key, fill, rim
};
StudioLights BuildStudioLights();

struct Backdrop {
    dx::SceneObject* object = nullptr;
    dx::MeshRenderer* renderer = nullptr;
};
// The photo backdrop: a quad behind the hand, hidden until a picture is chosen.
Backdrop BuildBackdrop(dx::SceneObject* cameraObject);

}  // namespace dexilo::content

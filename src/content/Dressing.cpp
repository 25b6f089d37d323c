/*
 * Builds the non-hand part of the main scene in code: skin materials, camera-attached sky and
 * photo backdrop, floor grids, props and two sets of three lights. Each Build function creates its
 * scene objects and materials, leaves them in a starting state and hands back plain pointers for
 * the caller to switch and wire. The functions share no state and may run in any order; those that
 * take a camera object or parent need it to exist first. Lists are addressed by index, so the
 * order of the table rows is part of the contract.
 */
#include "content/Dressing.h"

#include <cmath>

#include "content/Shapes.h"
#include "platform/math/Mathf.h"
#include "platform/render/Texture.h"

namespace dexilo::content {

using dx::Color;
using dx::Material;
using dx::MaterialPtr;
using dx::Vector3;

namespace {

MaterialPtr Skin(const char* name, Color c, float gloss, float wrap, Color subsurface) {
    auto m = Material::Create("Dexilo/Skin", name);
    m->SetColor("_Color", c);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Wrap", wrap);
    m->SetColor("_SubsurfaceColor", subsurface);
    return m;
}

MaterialPtr Studio(const char* name, Color c) {
    auto m = Material::Create("Dexilo/Studio", name);
    m->SetColor("_Color", c);
    return m;
}

MaterialPtr Toon(const char* name, Color c, Color shade, float outline) {
    auto m = Material::Create("Dexilo/Toon", name);
    m->SetColor("_Color", c);
    m->SetColor("_ShadeColor", shade);
    m->SetFloat("_Outline", outline);
    return m;
}

MaterialPtr Unlit(const char* name, Color c) {
    auto m = Material::Create("Dexilo/UnlitColor", name);
    m->SetColor("_Color", c);
    return m;
}

}  // namespace

// Each table row adds one material to both lists, so one index names the same skin with the lights
// on or off. Code elsewhere in the document refers to skins 5, 6 and 7 by position: a row inserted
// before them would shift those numbers.
Skins BuildSkins() {
    struct Def {
        const char* name;
        Color color;
        float gloss, wrap;
        Color sss;
        bool toon;
    } defs[] = {
        {"PelleChiara", {0.95f, 0.80f, 0.70f}, 0.35f, 0.45f, {0.9f, 0.35f, 0.25f}, false},
        {"PelleMedia", {0.80f, 0.60f, 0.46f}, 0.35f, 0.4f, {0.8f, 0.3f, 0.2f}, false},
        {"PelleOlivastra", {0.66f, 0.49f, 0.35f}, 0.3f, 0.38f, {0.7f, 0.28f, 0.18f}, false},
        {"PelleScura", {0.42f, 0.29f, 0.21f}, 0.4f, 0.32f, {0.5f, 0.2f, 0.12f}, false},
        {"Legno", {0.72f, 0.55f, 0.36f}, 0.2f, 0.15f, {0.3f, 0.2f, 0.1f}, false},
        {"InchiostroChiaro", {0.97f, 0.94f, 0.90f}, 0, 0, {0, 0, 0}, true},
        {"InchiostroCaldo", {0.98f, 0.82f, 0.70f}, 0, 0, {0, 0, 0}, true},
        {"Argilla", {0.78f, 0.74f, 0.70f}, 0.1f, 0.25f, {0.3f, 0.28f, 0.26f}, false},
        {"Marmo", {0.93f, 0.93f, 0.95f}, 0.7f, 0.5f, {0.5f, 0.5f, 0.6f}, false},
    };
    Skins s;
    for (auto& d : defs) {
        if (d.toon) {
            // The scale darkens each channel, so red 0.97 becomes about 0.70. Alpha is then set
            // back to 1, whatever the multiplication made of it, to keep the shade opaque.
            Color shade = d.color * 0.72f;
            shade.a = 1;
            // Entries 5 and 6 carry "_Outline" in both sets.
            s.lit.push_back(Toon(d.name, d.color, shade, 0.017f));
            // The joined name is a temporary string that lives until the end of this full
            // statement, so the pointer from c_str() is valid only during the call.
            s.unlit.push_back(Toon((std::string(d.name) + "Studio").c_str(), d.color, shade, 0.017f));
        } else {
            s.lit.push_back(Skin(d.name, d.color, d.gloss, d.wrap, d.sss));
            // The studio version keeps the colour alone; gloss, wrap and subsurface apply only to
            // the lit one.
            s.unlit.push_back(Studio((std::string(d.name) + "Studio").c_str(), d.color));
        }
    }
    // Skin 7 (clay) looks flat on the low-poly hand; it uses a warmer, glossier clay there.
    s.litAlternative = Skin("ArgillaLowPoly", {0.80f, 0.66f, 0.56f}, 0.3f, 0.3f, {0.4f, 0.25f, 0.2f});
    // The two alternatives stay outside the lists, so they take no index and the skin count
    // remains nine.
    s.unlitAlternative = Studio("ArgillaLowPolyStudio", {0.80f, 0.66f, 0.56f});
    return s;
}

// The sky is a child of the camera, so it moves and turns with it. All the sky materials are made
// up front, and changing the sky means putting another entry of the list on the one renderer.
Sky BuildSky(dx::SceneObject* cameraObject) {
    Sky sky;
    sky.object = dx::SceneObject::Create("Cielo", cameraObject);
    // At this distance the 900 by 600 quad spans about 157 by 147 degrees, from atan(450/90) =
    // 78.7 and atan(300/90) = 73.3 on each side. The camera's far plane has to lie beyond 90 or
    // the sky is clipped.
    sky.object->node().SetLocalPosition({0, 0, 90});
    auto* r = sky.object->AddComponent<dx::MeshRenderer>();
    // Wide enough for the widest field of view the camera allows.
    r->mesh = dx::Mesh::Quad(900, 600);
    r->castShadows = false;
    r->receiveShadows = false;
    sky.renderer = r;
    struct Def {
        const char* name;
        Color top, bottom, glow;
        float glowY;
    } defs[] = {
        {"CieloStudio", {0.20f, 0.21f, 0.24f}, {0.09f, 0.09f, 0.11f}, {0.25f, 0.25f, 0.28f, 0.6f}, 0.45f},
        {"CieloCarta", {0.93f, 0.91f, 0.86f}, {0.80f, 0.78f, 0.73f}, {1, 1, 1, 0.3f}, 0.5f},
        {"CieloTramonto", {0.26f, 0.30f, 0.52f}, {0.95f, 0.62f, 0.42f}, {1.0f, 0.8f, 0.55f, 0.5f}, 0.25f},
        {"CieloGiorno", {0.35f, 0.58f, 0.88f}, {0.85f, 0.90f, 0.95f}, {1, 1, 1, 0.25f}, 0.3f},
        {"CieloNotte", {0.02f, 0.03f, 0.07f}, {0.10f, 0.12f, 0.20f}, {0.3f, 0.35f, 0.6f, 0.35f}, 0.2f},
    };
    for (auto& d : defs) {
        auto m = Material::Create("Dexilo/Backdrop", d.name);
        m->SetFloat("_Gradient", 1);
        m->SetColor("_SkyTop", d.top);
        m->SetColor("_SkyBottom", d.bottom);
        m->SetColor("_SkyGlow", d.glow);
        m->SetFloat("_GlowY", d.glowY);
        // The background queue puts the sky before ordinary geometry. The photo backdrop uses the
        // next value up, so it is drawn over the sky.
        m->SetRenderQueue(dx::kQueueBackground);
        sky.materials.push_back(m);
    }
    r->SetSharedMaterial(sky.materials[0]);
    return sky;
}

// Entry 0 is a real but empty object, so a caller can treat "no grid" like any other index instead
// of testing for null.
std::vector<dx::SceneObject*> BuildGrids(float floorY) {
    std::vector<dx::SceneObject*> g;
    g.push_back(dx::SceneObject::Create("Griglia0"));  // no grid
    struct Def {
        const char* name;
        Color line, back;
        float cell;
    } defs[] = {
        {"Griglia1", {0.75f, 0.77f, 0.82f, 0.8f}, {0, 0, 0, 0}, 0.25f},
        {"Griglia2", {0.45f, 0.47f, 0.52f, 0.9f}, {0.13f, 0.13f, 0.15f, 1}, 0.5f},
        {"Griglia3", {0.55f, 0.50f, 0.45f, 0.6f}, {0.85f, 0.82f, 0.76f, 1}, 0.2f},
    };
    for (auto& d : defs) {
        dx::SceneObject* o = dx::SceneObject::Create(d.name);
        o->node().SetLocalPosition({0, floorY, 0});
        auto* r = o->AddComponent<dx::MeshRenderer>();
        r->mesh = dx::Mesh::Plane(14, 1);
        r->castShadows = false;
        auto m = Material::Create("Dexilo/Grid", d.name);
        m->SetColor("_Color", d.line);
        m->SetColor("_BackColor", d.back);
        m->SetFloat("_CellSize", d.cell);
        r->SetSharedMaterial(m);
        // Every drawn grid starts hidden and one is switched on after the loop. Entry 0 stays
        // active too, which shows nothing because it has no renderer.
        o->SetActive(false);
        g.push_back(o);
    }
    g[1]->SetActive(true);
    return g;
}

// The chain is parent, place, container, props. Moving, turning or scaling the container acts on
// whichever prop is shown, while the place above it keeps the offset from the hand.
Props BuildProps(dx::SceneNode* parent) {
    Props p;
    // The prop's place beside the hand: the container's own zero, where a reset of its place returns.
    dx::SceneObject* posto = dx::SceneObject::Create("PostoOggetto", parent);
    posto->node().SetLocalPosition(kPostoOggetto);
    p.container = dx::SceneObject::Create("ContainerOggetto", posto);
    // One material serves all three shapes, so a change to it shows on each of them.
    auto mat = Skin("Oggetto", {0.82f, 0.84f, 0.88f}, 0.5f, 0.2f, {0.2f, 0.2f, 0.25f});
    p.objects[0] = dx::SceneObject::Create("Nessuno", p.container);
    // Names and meshes are paired by position. The loop stores them one place later, because slot
    // 0 is the empty prop: the sphere, i = 0, lands in objects[1].
    const char* names[3] = {"Sfera", "Cilindro", "Scatola"};
    std::shared_ptr<dx::Mesh> meshes[3] = {dx::Mesh::Sphere(0.12f, 40, 28), Cylinder(0.05f, 0.36f),
                                           dx::Mesh::Cube(0.2f)};
    for (int i = 0; i < 3; ++i) {
        dx::SceneObject* o = dx::SceneObject::Create(names[i], p.container);
        auto* r = o->AddComponent<dx::MeshRenderer>();
        r->mesh = meshes[i];
        r->SetSharedMaterial(mat);
        o->SetActive(false);
        p.objects[std::size_t(i) + 1] = o;
    }
    return p;
}

// The lights all sit at the container's origin and differ only in rotation. Each marker is a child
// of its light, so turning the light swings the marker round the centre at a radius of 0.95.
LightRig BuildLightRig(Vector3 centre) {
    LightRig rig;
    rig.container = dx::SceneObject::Create("LuciContainer");
    rig.container->node().SetPosition(centre);
    struct Def {
        Vector3 euler;
        Color color;
        float intensity;
    } defs[] = {
        {{35, -30, 0}, {1.0f, 0.96f, 0.90f}, 1.0f},    // key: warm white from the upper left
        {{12, 65, 0}, {0.55f, 0.66f, 0.92f}, 0.45f},   // fill: cool, from the right
        {{-15, 165, 0}, {0.95f, 0.72f, 0.52f}, 0.5f},  // rim: warm, from behind
    };
    // The marker mesh and the stem material are shared by the three lights; the bulb material is
    // made per light, so one can be recoloured without touching the others.
    auto marker = LightMarker(0.07f);
    auto stem = Unlit("Stelo", {0.35f, 0.36f, 0.4f});
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        dx::SceneObject* o = dx::SceneObject::Create("Luce" + n, rig.container);
        o->node().SetLocalEulerAngles(defs[i].euler);
        auto* l = o->AddComponent<dx::Light>();
        l->color = defs[i].color;
        l->intensity = defs[i].intensity;
        l->shadows = dx::LightShadows::Soft;
        rig.lights[std::size_t(i)] = o;
        rig.light[std::size_t(i)] = l;
        // The marker sits on the light's side of the rig, facing where the light goes.
        dx::SceneObject* m = dx::SceneObject::Create("MarcatoreLuce" + n, o);
        m->node().SetLocalPosition({0, 0, -0.95f});
        auto* r = m->AddComponent<dx::MeshRenderer>();
        r->mesh = marker;
        auto bulb = Unlit(("Lampadina" + n).c_str(), defs[i].color);
        // Materials go to the mesh's parts by position, so the stem has to stay first and the bulb
        // second.
        r->SetSharedMaterials({stem, bulb});
        r->castShadows = false;
        r->receiveShadows = false;
        m->SetActive(false);
        rig.markers[std::size_t(i)] = m;
        rig.markerRenderers[std::size_t(i)] = r;
        rig.markerMaterials[std::size_t(i)] = bulb;
    }
    rig.halo = dx::SceneObject::Create("Halo", rig.container);
    auto* hr = rig.halo->AddComponent<dx::MeshRenderer>();
    hr->mesh = Ring(0.055f, 0.07f);
    hr->SetSharedMaterial(Unlit("Halo", {1, 1, 1, 0.9f}));
    hr->castShadows = false;
    rig.halo->SetActive(false);
    return rig;
}

// This rig and the coloured one both leave their builders active; choosing which of them lights
// the scene is up to the caller.
StudioLights BuildStudioLights() {
    StudioLights st;
    st.object = dx::SceneObject::Create("LuciStudio");
    struct Def {
        const char* name;
        Vector3 euler;
        Color color;
        float intensity;
        bool shadows;
    } defs[] = {
        // Near-neutral and only one shadow: a reference for form, not a mood.
        {"LuceChiave", {45, 30, 0}, {1.0f, 0.98f, 0.95f}, 1.05f, true},
        {"LuceRiempimento", {10, -50, 0}, {1.0f, 0.99f, 0.97f}, 0.35f, false},
        {"LuceControluce", {30, 175, 0}, {1.0f, 1.0f, 1.0f}, 0.35f, false},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const Def& d = defs[i];
        dx::SceneObject* o = dx::SceneObject::Create(d.name, st.object);
        o->node().SetLocalEulerAngles(d.euler);
        auto* l = o->AddComponent<dx::Light>();
        l->color = d.color;
        l->intensity = d.intensity;
        l->shadows = d.shadows ? dx::LightShadows::Soft : dx::LightShadows::None;
        // Set on all three, but it acts only on the key, the one light here that casts a shadow.
        l->shadowStrength = 0.85f;  // the fill and the bounce never leave a shadow quite black
        st.light[i] = l;
    }
    return st;
}

// The distance is half the quad's height over the tangent of half the view angle: 5 / tan 30 =
// 8.66 units, well in front of the sky at 90.
Backdrop BuildBackdrop(dx::SceneObject* cameraObject) {
    Backdrop b;
    b.object = dx::SceneObject::Create("ImmagineSfondo", cameraObject);
    // The quad is 10 units tall (its width follows the picture): at this distance it fills the height of
    // the view at the default 60-degree field of view.
    b.object->node().SetLocalPosition({0, 0, 5.0f / std::tan(30.0f * dx::mathf::kDeg2Rad)});
    b.renderer = b.object->AddComponent<dx::MeshRenderer>();
    // With a 1 by 1 mesh the object's scale is its size in units. The 10-unit height therefore has
    // to come from a scale, which is not set here.
    b.renderer->mesh = dx::Mesh::Quad(1, 1);
    auto m = Material::Create("Dexilo/Backdrop", "Sfondo");
    m->SetRenderQueue(dx::kQueueBackground + 1);
    b.renderer->SetSharedMaterial(m);
    b.renderer->castShadows = false;
    b.renderer->receiveShadows = false;
    b.object->SetActive(false);
    return b;
}

}  // namespace dexilo::content

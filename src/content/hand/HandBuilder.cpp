/*
 * Turns the shared rig into scene objects and keeps the result working at run time. BuildHand
 * creates the bones first, then passes that same list to the twist behaviour and every skinned
 * renderer, so a rig index means the same bone everywhere. Models hang under the wrist and
 * colliders under the bones they follow, so posing a bone carries both along.
 */
#include "content/hand/HandBuilder.h"

#include "platform/physics/Collider.h"

namespace dexilo::content {

DX_REFLECT_BEGIN(TorsioneMano, dx::Behaviour)
DX_FIELD(bones)
DX_REFLECT_END()

void TorsioneMano::LateUpdate() {
    const HandRig& rig = SharedRig();
    // The twists index by rig order, so a list of another length is left alone.
    if (bones.size() != rig.bones.size()) return;
    for (const HandTwist& t : rig.twists) {
        dx::SceneObject* bone = bones[std::size_t(t.bone)].get();
        dx::SceneObject* source = bones[std::size_t(t.source)].get();
        if (!bone || !source) continue;
        bone->node().SetLocalRotation(rig.TwistRotation(t, source->node().localRotation()));
    }
}

DX_REFLECT_BEGIN(ModelloMano, dx::Behaviour)
DX_FIELD(stile)
DX_REFLECT_END()

void ModelloMano::OnEnable() {
    // An existing mesh is kept, so hiding and showing a model again does not rebuild it. A style
    // out of range leaves the renderer without a mesh.
    auto* r = object().GetComponent<dx::SkinnedMeshRenderer>();
    if (r && !r->sharedMesh && stile >= 0 && stile < kHandStyleCount)
        r->sharedMesh = HandMesh(HandStyle(stile));
}

// Returns the first bone with exactly this name, or null if there is none.
dx::SceneObject* HandInstance::bone(std::string_view name) const {
    for (dx::SceneObject* b : bones)
        if (b->name() == name) return b;
    return nullptr;
}

HandInstance BuildHand(dx::SceneNode* parent, const dx::MaterialPtr& skin, int selectionLayer) {
    HandInstance h;
    const HandRig& rig = SharedRig();
    for (const HandBone& b : rig.bones) {
        // The rig must list parents before children, because a parent is fetched from the bones
        // made so far. A negative index marks a root, which goes under the caller's node.
        dx::SceneNode* p = b.parent < 0 ? parent : &h.bones[b.parent]->node();
        dx::SceneObject* o = dx::SceneObject::Create(b.name, p);
        o->node().SetLocalPosition(b.localPosition);
        o->node().SetLocalEulerAngles(b.localEuler);
        h.bones.push_back(o);
    }
    dx::SceneObject* wrist = h.bones[0];
    h.torsione = wrist->AddComponent<TorsioneMano>();
    for (dx::SceneObject* b : h.bones) h.torsione->bones.push_back(dx::Ref<dx::SceneObject>(b));
    for (int s = 0; s < kHandStyleCount; ++s) {
        dx::SceneObject* m = dx::SceneObject::Create("Mano" + std::to_string(s), &wrist->node());
        m->SetActive(s == 0);  // before the lazy builder arrives, which builds on being shown
        auto* r = m->AddComponent<dx::SkinnedMeshRenderer>();
        for (dx::SceneObject* b : h.bones) r->bones.push_back(dx::Ref<dx::SceneObject>(b));
        r->rootBone = wrist;
        r->SetSharedMaterial(skin);
        // Model 0 is already active, so its mesh is set before ModelloMano is added. The others
        // are inactive at that point, which leaves time to store their style before OnEnable reads
        // it.
        if (s == 0) r->sharedMesh = HandMesh(HandStyle(s));
        m->AddComponent<ModelloMano>()->stile = s;
        h.models[std::size_t(s)] = m;
        h.renderers[std::size_t(s)] = r;
    }
    for (const HandCollider& c : HandColliders()) {
        // Each collider gets a child object of its own, so its rotation and layer do not affect
        // the bone. The centre is therefore measured in the rotated frame.
        dx::SceneObject* o = dx::SceneObject::Create(c.name, &h.bones[std::size_t(c.bone)]->node());
        o->SetLayer(selectionLayer);
        o->node().SetLocalRotation(c.rotation);
        if (c.box) {
            auto* box = o->AddComponent<dx::BoxCollider>();
            box->center = c.center;
            box->size = c.size;
        } else {
            auto* cap = o->AddComponent<dx::CapsuleCollider>();
            cap->center = c.center;
            cap->radius = c.radius;
            cap->height = c.height;
            cap->direction = c.axis;
        }
        h.colliders.push_back(o);
    }
    return h;
}

}  // namespace dexilo::content

#pragma once
// Components that put geometry in the picture.
//
//   MeshRenderer         a mesh, one material per sub-mesh
//   SkinnedMeshRenderer  a mesh deformed by bone nodes (up to four weights a vertex)
//   SpriteRenderer       a textured quad with a tint colour (Sprite.h)
//   LineRenderer         a camera-facing ribbon through points, with widths and colours
//   TextMesh             3D text (TextMesh.h)
//
// Materials: sharedMaterials() are the assets themselves (changing one changes every renderer that
// uses it). materials() gives this renderer private copies: the first call clones each shared material
// once, later calls return the same copies. Assigning a material (SetMaterial, SetSharedMaterial,
// SetMaterials) uses the given one directly; asking materials() afterwards copies it once again.
// Sub-mesh i draws with material i; sub-meshes without a material are not drawn.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Behaviour.h"

namespace dx {

// What renderers append their draws to, for one camera (filled by the frame renderer).
struct RenderQueue {
    std::vector<DrawItem> items;
    std::deque<std::vector<Matrix4x4>> skins;  // stable storage behind DrawItem::skin
    Vector3 cameraPosition;
    Vector3 cameraForward{0, 0, 1};
    bool cameraOrthographic = false;
    std::vector<Matrix4x4>& NewSkin() { return skins.emplace_back(); }
    void Clear() {
        items.clear();
        skins.clear();
    }
};

class Renderer : public Behaviour {
    DX_REFLECTED(Renderer)
  public:
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> m);
    // The first shared material (nullptr when there is none).
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(MaterialPtr m);
    const std::vector<MaterialPtr>& materials();
    MaterialPtr material();  // the first own instance
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    void SetMaterials(std::vector<MaterialPtr> m) { SetSharedMaterials(std::move(m)); }
    int materialCount() const { return int(materials_.size()); }

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // among transparent draws

    // World-space box of what this renderer draws (empty at the node's position when it draws nothing).
    virtual Bounds bounds() const = 0;
    // Appends this frame's draws for one camera.
    virtual void Collect(RenderQueue& q) = 0;

  protected:
    void AddItems(RenderQueue& q, const Mesh& mesh, const Matrix4x4& localToWorld, const Bounds& world,
                  std::span<const Matrix4x4> skin = {});

  private:
    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_;  // materials_[i] is this renderer's own copy
};

class MeshRenderer : public Renderer {
    DX_REFLECTED(MeshRenderer)
  public:
    std::shared_ptr<Mesh> mesh;
    Bounds bounds() const override;
    void Collect(RenderQueue& q) override;
};

class SkinnedMeshRenderer : public Renderer {
    DX_REFLECTED(SkinnedMeshRenderer)
  public:
    std::shared_ptr<Mesh> sharedMesh;
    // One object a bone, in the order of the mesh's bind poses. A missing bone follows this
    // renderer's own node.
    std::vector<Ref<SceneObject>> bones;
    Ref<SceneObject> rootBone;

    // Bone-to-world × bind pose for each bone, as drawn this frame.
    std::vector<Matrix4x4> SkinMatrices() const;
    Bounds bounds() const override;
    void Collect(RenderQueue& q) override;

  private:
    // Bind-space box of the vertices each bone moves; rebuilt when the mesh changes.
    const std::vector<Bounds>& BoneBoxes() const;
    Bounds BoundsFor(const std::vector<Matrix4x4>& skin) const;
    mutable std::vector<Bounds> boneBoxes_;
    mutable std::vector<bool> boneUsed_;
    mutable const Mesh* boxesMesh_ = nullptr;
    mutable std::uint64_t boxesVersion_ = 0;
};

class SpriteRenderer : public Renderer {
    DX_REFLECTED(SpriteRenderer)
  public:
    SpriteRenderer();
    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite s) { sprite_ = std::move(s), dirty_ = true; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c, dirty_ = true; }
    bool flipX = false, flipY = false;

    Bounds bounds() const override;
    void Collect(RenderQueue& q) override;

  private:
    void Rebuild();
    Sprite sprite_;
    Color color_ = Color::white();
    bool dirty_ = true;
    bool builtFlipX_ = false, builtFlipY_ = false;
    std::shared_ptr<Mesh> quad_;
    MaterialPtr instance_;  // the shared material with this sprite's texture
};

class LineRenderer : public Renderer {
    DX_REFLECTED(LineRenderer)
  public:
    LineRenderer();
    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are in this node's space
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();

    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
    int positionCount() const { return int(positions.size()); }
    Color color() const { return startColor; }
    void SetColor(Color c) { startColor = endColor = c; }

    Bounds bounds() const override;
    void Collect(RenderQueue& q) override;

  private:
    std::vector<Vector3> WorldPoints() const;
    std::shared_ptr<Mesh> ribbon_;
};

}  // namespace dx

#pragma once
// The placement of a scene object: parent, ordered children, local and world position, rotation,
// Euler angles and scale. Every scene object has exactly one node (SceneObject::node()).
// World values are cached and recomputed lazily after a change to the node or an ancestor.
// Euler angles follow the scene convention (Quaternion.h); reading local Euler angles returns the
// angles last set through SetLocalEulerAngles (wrapped into [0, 360)) while the rotation has not been
// changed another way, and the decomposition otherwise.
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace dx {

class SceneObject;

enum class Space { World, Self };

class SceneNode {
  public:
    explicit SceneNode(SceneObject& owner) : object_(&owner) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    SceneObject& object() const { return *object_; }

    // ---- hierarchy ----
    SceneNode* parent() const { return parent_; }
    // Moves this node under `p` (nullptr: to the scene root). With worldPositionStays the world
    // placement is kept; otherwise the local values are kept. Refuses cycles with a warning.
    void SetParent(SceneNode* p, bool worldPositionStays = true);
    const std::vector<SceneNode*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    SceneNode* GetChild(int i) const { return i >= 0 && i < childCount() ? children_[i] : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Finds a descendant by name, or by a path of names separated by '/'.
    SceneNode* Find(std::string_view path) const;
    SceneNode* root();
    bool IsChildOf(const SceneNode* ancestor) const;  // true for itself too

    // ---- local ----
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 e);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    // ---- world ----
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // Turns by Euler angles, in own axes (appends to the local rotation) or in world axes.
    void Rotate(Vector3 euler, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    // Turns position and orientation about the line through `point` along `axis`.
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void Translate(Vector3 t, Space relativeTo = Space::Self);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // Increments whenever this node's world placement may have changed.
    unsigned changeCount() const { return changeCount_; }

  private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty();
    void Update() const;
    void DetachFromParent();

    SceneObject* object_;
    SceneNode* parent_ = nullptr;
    std::vector<SceneNode*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Vector3 eulerHint_{};
    bool hasEulerHint_ = false;
    unsigned changeCount_ = 0;
    mutable bool dirty_ = true;
    mutable Matrix4x4 world_{};
    mutable Quaternion worldRotation_{};
};

}  // namespace dx

/*
 * Keeps each node's local placement as the stored truth and derives the world matrix and rotation
 * from it on demand. Setters write local values, converting world input through the parent first,
 * then call MarkDirty, which spreads down the tree; world getters call Update, which pulls clean
 * values down from the ancestors. Changes to parent or sibling order also call SceneChanged, and
 * nodes without a parent leave their ordering to the owning object.
 */
#include "platform/scene/SceneNode.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace dx {

void SceneNode::MarkDirty() {
    ++changeCount_;
    // A clean node has only clean ancestors, because Update refreshes the parent first. So
    // everything below a dirty node is dirty as well.
    if (dirty_) {
        // Descendants of a dirty node are dirty already, but their change counters still move.
        for (SceneNode* c : children_) c->MarkDirty();
        return;
    }
    dirty_ = true;
    for (SceneNode* c : children_) c->MarkDirty();
}

void SceneNode::Update() const {
    if (!dirty_) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        // Rotation is accumulated apart from the matrix, so scale never leaks into it; normalizing
        // stops rounding drift down deep chains.
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Matrix4x4& SceneNode::localToWorldMatrix() const {
    Update();
    return world_;
}

Vector3 SceneNode::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

Quaternion SceneNode::rotation() const {
    Update();
    return worldRotation_;
}

// Multiplies local scales per axis and ignores rotation, so it is only approximate when a rotated
// node sits under a non-uniformly scaled parent.
Vector3 SceneNode::lossyScale() const {
    Vector3 s = localScale_;
    for (SceneNode* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void SceneNode::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}

void SceneNode::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    // The remembered angles no longer describe this rotation, so localEulerAngles must go back to
    // decomposing it.
    hasEulerHint_ = false;
    MarkDirty();
}

void SceneNode::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    hasEulerHint_ = false;
    MarkDirty();
}

Vector3 SceneNode::localEulerAngles() const {
    return hasEulerHint_ ? eulerHint_ : localRotation_.eulerAngles();
}

void SceneNode::SetLocalEulerAngles(Vector3 e) {
    if (!e.isFinite()) {
        Log::Warning("SceneNode: non-finite Euler angles ignored on " + object_->name());
        return;
    }
    localRotation_ = Quaternion::Euler(e);
    // Angles of (0, 370, -90) are remembered as (0, 10, 270).
    eulerHint_ = {mathf::Repeat360(e.x), mathf::Repeat360(e.y), mathf::Repeat360(e.z)};
    hasEulerHint_ = true;
    MarkDirty();
}

void SceneNode::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

void SceneNode::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void SceneNode::SetRotation(Quaternion q) {
    q = q.normalized();
    // Solves parent * local = q for local.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q;
    hasEulerHint_ = false;
    MarkDirty();
}

void SceneNode::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void SceneNode::Rotate(Vector3 euler, Space relativeTo) {
    Quaternion r = Quaternion::Euler(euler);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void SceneNode::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void SceneNode::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    Vector3 p = position();
    // Turning 180 degrees about the y axis through (1,0,0) takes a node at (3,0,0) to (-1,0,0).
    SetPosition(point + r * (p - point));
    SetRotation(r * rotation());
}

void SceneNode::Translate(Vector3 t, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(t) : t));
}

void SceneNode::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

int SceneNode::GetSiblingIndex() const {
    const std::vector<SceneNode*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) return object_->RootIndex();
    auto it = std::find(list->begin(), list->end(), this);
    return int(it - list->begin());
}

void SceneNode::SetSiblingIndex(int i) {
    if (!parent_) {
        object_->SetRootIndex(i);
        return;
    }
    auto& v = parent_->children_;
    const auto was = std::find(v.begin(), v.end(), this) - v.begin();
    v.erase(v.begin() + was);
    // Clamped after the removal, so the upper bound means last place: with four children, three
    // remain and a huge index becomes 3.
    i = std::clamp(i, 0, int(v.size()));
    v.insert(v.begin() + i, this);
    if (i != was) SceneChanged();
}

// Each path part is matched against direct children only, and the first match is taken without
// backtracking: if two children are named Arm and only the second holds Hand, "Arm/Hand" gives
// nullptr. An empty path also gives nullptr.
SceneNode* SceneNode::Find(std::string_view path) const {
    const SceneNode* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneNode* next = nullptr;
        for (SceneNode* c : cur->children_)
            if (c->object_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<SceneNode*>(cur);
}

SceneNode* SceneNode::root() {
    SceneNode* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
    for (const SceneNode* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void SceneNode::DetachFromParent() {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    parent_ = nullptr;
    SceneChanged();
}

void SceneNode::SetParent(SceneNode* p, bool worldPositionStays) {
    if (p == parent_) return;
    // Also catches p == this. A cycle would make the parent walks, such as root(), endless.
    if (p && p->IsChildOf(this)) {
        Log::Warning("SceneNode: cannot parent " + object_->name() + " under its own descendant");
        return;
    }
    // World values and the active state must be read before detaching, since they depend on the
    // old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = object_->activeInHierarchy();
    object_->WillChangeParent(p);
    DetachFromParent();
    parent_ = p;
    if (p) p->children_.push_back(this);
    SceneChanged();
    if (worldPositionStays) {
        localPosition_ = p ? p->InverseTransformPoint(wp) : wp;
        localRotation_ = p ? (Quaternion::Inverse(p->rotation()) * wr).normalized() : wr;
        hasEulerHint_ = false;
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // A zero parent scale cannot be divided out, so that axis takes the world scale as its
        // local scale. Otherwise world 6 under parent 3 gives local 2.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Needed even when the world placement stays, because the cached matrix was built from the old
    // parent.
    MarkDirty();
    object_->DidChangeParent(wasActive);
}

}  // namespace dx

#pragma once
// Scene objects and the components attached to them.
//
// A SceneObject has a name, an own active flag (activeSelf) and the derived activeInHierarchy, a
// layer (0..31), one SceneNode and a list of components. The scene owns objects; code holds
// Ref<SceneObject> / Ref<T> handles. Destroy() takes effect at the end of the frame (children too);
// until then the object is still there, afterwards every handle to it compares equal to nullptr.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneNode.h"

namespace dx {

class Scene;
class SceneObject;
class Behaviour;

// Counts the changes that can alter what a walk over the open scenes visits: objects created,
// destroyed, moved or reordered, components added or removed, activity and enabled flags, destroy
// requests, scenes loaded or unloaded. Results cached against it stay right while it stands still.
// One count for all engines: a change in any of them moves it (caches live in their engine).
std::uint64_t SceneVersion();
void SceneChanged();

class Component : public Object {
    DX_REFLECTED(Component)
  public:
    SceneObject& object() const { return *object_; }
    SceneNode& node() const;
    const std::string& name() const;
    template <class T>
    T* GetComponent() const;

    bool destroyPending() const { return destroyPending_; }

  private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    bool destroyPending_ = false;
};

class SceneObject final : public Object {
    DX_REFLECTED(SceneObject)
  public:
    // Creates an object in `parent`'s scene under it, or at the root of the active scene.
    static SceneObject* Create(std::string name, SceneNode* parent = nullptr);
    static SceneObject* Create(std::string name, SceneObject* parent) {
        return Create(std::move(name), parent ? &parent->node() : nullptr);
    }
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l & 31; }
    SceneNode& node() { return node_; }
    const SceneNode& node() const { return node_; }
    Scene* scene() const { return scene_; }
    bool destroyPending() const { return destroyPending_; }
    // Path of names from the scene root ("Canvas/Menu/Button").
    std::string HierarchyPath() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        if constexpr (requires { raw->NoteLackedCallbacks(std::type_identity<T>{}); })
            raw->NoteLackedCallbacks(std::type_identity<T>{});
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first from this object; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneNode* n = &node_; n; n = n->parent())
            if (T* t = n->object().GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Visits this object and its descendants depth-first until `fn` returns false.
    template <class Fn>
    bool Walk(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!fn(*this)) return false;
        for (SceneNode* c : node_.children())
            if (!c->object().Walk(includeInactive, fn)) return false;
        return true;
    }

  private:
    friend class SceneNode;
    friend class Scene;
    friend class Engine;
    explicit SceneObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    void WillChangeParent(SceneNode* newParent);
    void DidChangeParent(bool wasActive);
    int RootIndex() const;
    void SetRootIndex(int i);

    std::string name_;
    bool activeSelf_ = true;
    // activeInHierarchy as of SceneVersion() == activeFor_: asked per object in every walk and by
    // every behaviour each frame, it changes only with what moves the version.
    mutable bool activeKept_ = false;
    mutable std::uint64_t activeFor_ = 0;
    int layer_ = 0;
    bool destroyPending_ = false;
    Scene* scene_ = nullptr;
    SceneNode node_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

// Destroys an object (with its children) or a component at the end of the frame.
void Destroy(SceneObject* o);
void Destroy(Component* c);
// Moves a root object (and its children) to the scene that survives scene loads.
void DontDestroyOnLoad(SceneObject* o);

}  // namespace dx

#pragma once
// Singleton bases: one globally reachable behaviour per derived type T (T derives from the base
// parameterised with itself, `class VeskoTween : public SingletonIstanziabile<VeskoTween>`).
//
//   Singleton<T>             only finds what the scene holds: `Instance()` is the registered
//                            instance, or nullptr with the warning "Singleton non trovato! Proseguo
//                            comunque."
//   SingletonIstanziabile<T> creates on demand: `Instance()` logs "SINGLETON: <T> creato!", then
//                            registers an active T of the open scenes, or a new T on a new scene
//                            object named after T. It never returns nullptr while an engine runs.
//
// The creation step runs in Awake: a second T removes its whole scene object and the first stays;
// otherwise T registers itself and marks its object (or, under a parent, the parent's object) to
// survive scene loads. A derived class that overrides Awake does its own preparation, then calls the
// base's Awake. The registration is a weak handle: once the instance's object is destroyed it counts
// as absent everywhere. Main thread only.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"

namespace vesko_detail {

// The type's own name as written in C++ ("VeskoTween"). Reflection is not asked: a type that does
// not declare its own reflection would report its base's name.
template <class T>
std::string NomeTipo() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> nome(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && nome ? std::string(nome.get()) : std::string(typeid(T).name());
}

// Shared by both bases: the registration and the creation step.
template <class T>
class BaseSingleton : public dx::Behaviour {
  public:
    // Registered instance whose scene object still exists.
    static bool IsCreato() { return instance != nullptr; }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (instance != nullptr && instance.get() != self) {
            dx::Destroy(&object());
            return;
        }
        instance = self;
        dx::SceneNode* parent = node().parent();
        dx::DontDestroyOnLoad(parent ? &parent->object() : &object());
    }

  protected:
    BaseSingleton() = default;
    static inline dx::Ref<T> instance;
};

}  // namespace vesko_detail

template <class T>
class Singleton : public vesko_detail::BaseSingleton<T> {
  public:
    static T* Instance() {
        if (Singleton::instance == nullptr) {
            dx::Log::Warning("Singleton non trovato! Proseguo comunque.");
            return nullptr;
        }
        return Singleton::instance.get();
    }

  protected:
    Singleton() = default;
};

template <class T>
class SingletonIstanziabile : public vesko_detail::BaseSingleton<T> {
  public:
    static T* Instance() {
        if (SingletonIstanziabile::instance != nullptr) return SingletonIstanziabile::instance.get();
        const std::string nome = vesko_detail::NomeTipo<T>();
        dx::Log::Info("SINGLETON: " + nome + " creato!");
        dx::Engine* engine = dx::Engine::Current();
        if (!engine) return nullptr;
        if (T* trovato = engine->FindObjectOfType<T>()) {
            SingletonIstanziabile::instance = trovato;
        } else {
            T* nuovo = dx::SceneObject::Create(nome)->template AddComponent<T>();
            // While a scene is being built Awake waits for the builder to return; register now so the
            // caller gets this instance and the deferred Awake finds itself already registered.
            if (SingletonIstanziabile::instance == nullptr) SingletonIstanziabile::instance = nuovo;
        }
        return SingletonIstanziabile::instance.get();
    }

  protected:
    SingletonIstanziabile() = default;
};

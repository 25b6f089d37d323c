#pragma once
// An event slot that also counts the listeners added at run time through it.
//
//   EventoWrapped<> aperto;                       // no argument
//   EventoWrapped<float> cambiato;                // one argument
//   int id = cambiato.AddRuntimeListener([](float v) { ... });
//   cambiato.Invoke(0.5f);
//   cambiato.RemoveRuntimeListener(id);
//
// The count follows the calls, not the slot: removing an id that was never added still lowers it.
#include <cstdint>
#include <functional>

#include "platform/core/EventSlot.h"

template <class... T>
class EventoWrapped {
    static_assert(sizeof...(T) <= 1, "EventoWrapped takes no argument or one");

  public:
    dx::EventSlot<T...> evento;
    std::int32_t runtimeListenerCount = 0;

    // Listeners bound to `evento` in the scene.
    int GetPersistentEventCount() const { return evento.PersistentCount(); }
    int GetRuntimeEventCount() const { return runtimeListenerCount; }
    int GetEventCount() const { return GetPersistentEventCount() + GetRuntimeEventCount(); }

    void Invoke(T... parametro) { evento.Invoke(parametro...); }

    // Returns the id to remove the listener with.
    int AddRuntimeListener(std::function<void(T...)> funzione) {
        ++runtimeListenerCount;
        return evento.AddListener(std::move(funzione));
    }
    void RemoveRuntimeListener(int id) {
        evento.RemoveListener(id);
        --runtimeListenerCount;
    }
};

#pragma once
// An event slot: listeners bound in the scene (a target, an operation name and an optional fixed
// argument, resolved through reflection) kept apart from listeners added at run time. Some callers
// raise a slot only when a scene-bound listener exists, so both counts are exposed.
//
// Invoke calls scene-bound listeners first, in binding order, then run-time ones. A scene-bound
// operation with one parameter and no fixed argument receives the slot's argument (slots with one
// argument); an operation with no parameter is called without one. A missing target is skipped, a
// missing operation logs a warning once. Listeners may add or remove listeners while being called;
// listeners added during an Invoke are called from the next one. Invoke allocates nothing.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace dx {

template <class... Args>
class EventSlot {
  public:
    using Listener = std::function<void(Args...)>;

    // Scene-bound listener: `target`'s operation `operation`, optionally with a fixed argument.
    void Bind(Object* target, std::string operation, std::optional<Value> fixedArg = std::nullopt) {
        persistent_.push_back(
            {Ref<Object>(target), std::move(operation), std::move(fixedArg), nullptr, false});
    }
    int AddListener(Listener fn) {
        int id = nextId_++;
        runtime_.push_back(std::make_shared<Runtime>(Runtime{id, std::move(fn), false}));
        return id;
    }
    void RemoveListener(int id) {
        for (auto it = runtime_.begin(); it != runtime_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                if (depth_ == 0) runtime_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        for (auto& r : runtime_) r->removed = true;
        if (depth_ == 0) runtime_.clear();
    }
    void ClearBindings() { persistent_.clear(); }

    int PersistentCount() const { return int(persistent_.size()); }
    int RuntimeCount() const {
        int n = 0;
        for (auto& r : runtime_) n += r->removed ? 0 : 1;
        return n;
    }
    bool HasBound() const { return !persistent_.empty(); }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t np = persistent_.size();
        for (std::size_t i = 0; i < np && i < persistent_.size(); ++i) CallBound(persistent_[i], args...);
        const std::size_t nr = runtime_.size();
        for (std::size_t i = 0; i < nr && i < runtime_.size(); ++i) {
            // Holding the shared record keeps the listener alive if it removes itself.
            std::shared_ptr<Runtime> r = runtime_[i];
            if (!r->removed && r->fn) r->fn(args...);
        }
        if (--depth_ == 0) std::erase_if(runtime_, [](const auto& r) { return r->removed; });
    }

  private:
    struct Bound {
        Ref<Object> target;
        std::string operation;
        std::optional<Value> fixedArg;
        const MethodInfo* method;
        bool warned;
    };
    struct Runtime {
        int id;
        Listener fn;
        bool removed;
    };

    // `b` lives in a deque, so a Bind made by the called operation does not move it.
    void CallBound(Bound& b, Args&... args) {
        Object* t = b.target.get();
        if (!t) return;
        if (!b.method) {
            b.method = t->GetType().FindMethodInHierarchy(b.operation);
            if (!b.method) {
                if (!b.warned)
                    Log::Warning("EventSlot: " + t->GetType().name + " has no operation " + b.operation);
                b.warned = true;
                return;
            }
        }
        void* self = ReflectPtr(t);
        if (b.method->arity == 0) {
            b.method->invoke(self, nullptr, nullptr);
        } else if (b.fixedArg) {
            if (!b.method->invoke(self, &*b.fixedArg, nullptr) && !b.warned) {
                Log::Warning("EventSlot: argument of " + b.operation + " does not convert");
                b.warned = true;
            }
        } else if constexpr (sizeof...(Args) == 1) {
            Value v = ToValue(args...);
            if (!b.method->invoke(self, &v, nullptr) && !b.warned) {
                Log::Warning("EventSlot: argument of " + b.operation + " does not convert");
                b.warned = true;
            }
        } else if (!b.warned) {
            Log::Warning("EventSlot: " + b.operation + " needs an argument the slot does not give");
            b.warned = true;
        }
    }

    std::deque<Bound> persistent_;
    std::vector<std::shared_ptr<Runtime>> runtime_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace dx

/*
 * Gives instantiations of dx::EventSlot class names of their own, adding no members or behaviour.
 * The two families are unrelated types even where their argument types match, so an EventoInt
 * cannot stand in for an EventoWrappedInt. The dx types in the slot arguments are only forward
 * declared, which is enough for pointers and references.
 */
#pragma once
// One-argument event slots by argument type, for scene bindings and run-time listeners.
#include <string>

#include "platform/core/EventSlot.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dx {
class SceneNode;
class SceneObject;
struct PointerEvent;  // platform/ui/EventSystem.h
}  // namespace dx

class EventoWrappedStringa : public dx::EventSlot<std::string> {};
class EventoWrappedInt : public dx::EventSlot<int> {};
class EventoWrappedFloat : public dx::EventSlot<float> {};
class EventoWrappedBool : public dx::EventSlot<bool> {};
class EventoWrappedVector3 : public dx::EventSlot<dx::Vector3> {};
class EventoWrappedVector2 : public dx::EventSlot<dx::Vector2> {};
// The reference argument keeps the incomplete type usable here; a listener that reads the event's
// members needs its full definition.
class EventoWrappedPointer : public dx::EventSlot<dx::PointerEvent&> {};

class EventoStringa : public dx::EventSlot<std::string> {};
class EventoInt : public dx::EventSlot<int> {};
class EventoFloat : public dx::EventSlot<float> {};
class EventoBool : public dx::EventSlot<bool> {};
class EventoVector3 : public dx::EventSlot<dx::Vector3> {};
class EventoVector2 : public dx::EventSlot<dx::Vector2> {};
class EventoPointer : public dx::EventSlot<dx::PointerEvent&> {};
class EventoNodo : public dx::EventSlot<dx::SceneNode*> {};
class EventoOggettoScena : public dx::EventSlot<dx::SceneObject*> {};

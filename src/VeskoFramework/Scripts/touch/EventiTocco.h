#pragma once
// The touch event slots of a surface. Listeners receive the `Tocco` itself (the same record on every
// call, never a copy). Which slots fire only with a scene-bound listener is stated in Tocco.h.
#include "platform/core/EventSlot.h"

class Tocco;

using EventoTocco = dx::EventSlot<Tocco*>;

struct EventiTocco {
    EventoTocco onPress;
    EventoTocco onEnter;
    EventoTocco onKeep;
    EventoTocco onExit;
    EventoTocco onRelease;
    EventoTocco onBeginDrag;
    EventoTocco onDrag;
    EventoTocco onTap;
    EventoTocco onLongPress;
    EventoTocco onSwipe;
    EventoTocco onDoubleTap;
    EventoTocco onCancel;
};

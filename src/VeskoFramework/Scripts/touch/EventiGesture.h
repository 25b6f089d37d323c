#pragma once
// The gesture event slots of a surface. Listeners receive the `Gesture` itself. Every slot fires only
// when at least one listener is bound to it in the scene; run-time listeners alone do not make it fire.
#include "platform/core/EventSlot.h"

class Gesture;

using EventoGesture = dx::EventSlot<Gesture*>;

struct EventiGesture {
    EventoGesture onGestureBegin;
    EventoGesture onGestureKeep;
    EventoGesture onPinchBegin;
    EventoGesture onPinchChanged;
    EventoGesture onPanBegin;
    EventoGesture onPanChanged;
    EventoGesture onRotateBegin;
    EventoGesture onRotateChanged;
    EventoGesture onGestureEnd;
    EventoGesture onGestureCancel;
};

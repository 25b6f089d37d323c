/*
 * Registers one field and three methods of Ascoltatore for reflection.
 */
#include "ScenaTocco.h"

DX_REFLECT_BEGIN(Ascoltatore, dx::Behaviour)
DX_FIELD(chiamate)
DX_METHOD(Niente)
DX_METHOD(RiceviTocco)
DX_METHOD(RiceviGesture)
DX_REFLECT_END()

/*
 * Registers the delay, the duration and their sum with reflection.
 */
#include "VeskoFramework/Scripts/tween/ParametriAnimazione.h"

DX_REFLECT_BEGIN(ParametriAnimazione, void)
DX_FIELD(delay)
DX_FIELD(durata)
DX_METHOD(DurataComplessiva)
DX_REFLECT_END()

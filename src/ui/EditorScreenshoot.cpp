/*
 * Supplies the reflection entry of a behaviour without fields or methods.
 */
#include "ui/EditorScreenshoot.h"

DX_REFLECT_BEGIN(EditorScreenshoot, dx::Behaviour)
DX_REFLECT_END()

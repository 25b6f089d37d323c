/*
 * Supplies the reflection entry of a behaviour without fields or methods.
 */
#include "ui/AttivaSeIOS.h"

DX_REFLECT_BEGIN(AttivaSeIOS, dx::Behaviour)
DX_REFLECT_END()

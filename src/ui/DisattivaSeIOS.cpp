/*
 * Supplies the reflection entry of a behaviour without fields or methods.
 */
#include "ui/DisattivaSeIOS.h"

DX_REFLECT_BEGIN(DisattivaSeIOS, dx::Behaviour)
DX_REFLECT_END()

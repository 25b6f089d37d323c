/*
 * Makes the note list visible to reflection as a field.
 */
#include "ui/Note.h"

DX_REFLECT_BEGIN(Note, dx::Behaviour)
DX_FIELD(note)
DX_REFLECT_END()

/*
 * Asks each scene type for its StaticType and discards the result, since the call itself is what
 * matters. A type added to this group needs its own line here.
 */
#include "scene/TipiScena.h"

#include "scene/ChangeColor.h"
#include "scene/ColorPicker.h"
#include "scene/GestoreLuci.h"
#include "scene/MoverOggetto.h"
#include "scene/Oggetto.h"
#include "scene/Personalizzazione.h"
#include "scene/RotaterOggetto.h"

void RegistraTipiScena() {
    (void)GestoreLuci::StaticType();
    (void)ChangeColor::StaticType();
    (void)ColorPicker::StaticType();
    (void)Personalizzazione::StaticType();
    (void)Oggetto::StaticType();
    (void)MoverOggetto::StaticType();
    (void)RotaterOggetto::StaticType();
}

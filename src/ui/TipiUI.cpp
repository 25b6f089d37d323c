/*
 * Registers the shell's types by calling StaticType() on each for its side effect; the results are
 * not used. A behaviour added to the shell needs its include and its call here, or finding it by
 * name depends on something else having touched the type first.
 */
#include "ui/TipiUI.h"

#include "ui/AttivaSeIOS.h"
#include "ui/BulletinBoard.h"
#include "ui/CanvasSeguiObject.h"
#include "ui/DisattivaSeIOS.h"
#include "ui/EditorScreenshoot.h"
#include "ui/ImmagineSfondo.h"
#include "ui/Interfaccia.h"
#include "ui/Note.h"
#include "ui/PrimaScena.h"
#include "ui/RateApp.h"
#include "ui/RetrieveVersion.h"
#include "ui/ScattoFX.h"
#include "ui/ScompariScritta.h"
#include "ui/Suggestion.h"

void RegistraTipiUI() {
    Interfaccia::StaticType();
    ScattoFX::StaticType();
    ImmagineSfondo::StaticType();
    Suggestion::StaticType();
    RateApp::StaticType();
    RetrieveVersion::StaticType();
    BulletinBoard::StaticType();
    ScompariScritta::StaticType();
    CanvasSeguiObject::StaticType();
    PrimaScena::StaticType();
    Note::StaticType();
    AttivaSeIOS::StaticType();
    DisattivaSeIOS::StaticType();
    EditorScreenshoot::StaticType();
}

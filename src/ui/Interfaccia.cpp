/*
 * Slides menu panels in and out, shrinks and grows the main buttons, and switches the screen
 * between portrait and landscape. A sliding panel is activated before it moves to its end marker;
 * on leaving it moves to the start marker and is switched off only when the move ends, through the
 * member callback given to Sposta. menuSetting, menuLuci, menuFx and menuOggetto share one pair of
 * markers, and menuSalvataggio and menuCarica another. The orientation is stored in the
 * preferences and applied again at start.
 */
#include "ui/Interfaccia.h"

#include "VeskoFramework/Scripts/tween/TweenUI.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

DX_REFLECT_BEGIN(Interfaccia, dx::Behaviour)
DX_FIELD(apriChiudiMano)
DX_FIELD(setting)
DX_FIELD(freePose)
DX_FIELD(pose)
DX_FIELD(lucchetto)
DX_FIELD(testoSelect)
DX_FIELD(iconaFree)
DX_FIELD(iconaFreeConferma)
DX_FIELD(confermaSetting)
DX_FIELD(confermaPose)
DX_FIELD(colliderSlider)
DX_FIELD(menuLuci)
DX_FIELD(menuSetting)
DX_FIELD(menuFx)
DX_FIELD(menuOggetto)
DX_FIELD(menuSettingStart)
DX_FIELD(menuSettingFine)
DX_FIELD(menuPose)
DX_FIELD(menuPoseStart)
DX_FIELD(menuPoseFine)
DX_FIELD(menuSalvataggio)
DX_FIELD(menuSalvataggioStart)
DX_FIELD(menuSalvataggioFine)
DX_FIELD(menuCarica)
DX_FIELD(canvasVera)
DX_FIELD(scatto)
DX_FIELD(creditMenu)
DX_FIELD(interceptor)
DX_FIELD(screenSalvato)
DX_METHOD(Scompari)
DX_METHOD(Appari)
DX_METHOD(EntraMenuSetting)
DX_METHOD(EsciMenuSetting)
DX_METHOD(EntraMenuLuci)
DX_METHOD(EntraMenuFx)
DX_METHOD(EsciMenuFx)
DX_METHOD(EntraMenuOggetto)
DX_METHOD(EsciMenuOggetto)
DX_METHOD(EntraMenuPose)
DX_METHOD(EsciMenuPose)
DX_METHOD(EntraMenuSalvataggio)
DX_METHOD(EsciMenuSalvataggio)
DX_METHOD(EntraMenuCarica)
DX_METHOD(EsciMenuCarica)
DX_METHOD(EntraCredit)
DX_METHOD(EsciCredit)
DX_METHOD(DisattivaMenuSetting)
DX_METHOD(DisattivaMenuLuci)
DX_METHOD(DisattivaMenuFx)
DX_METHOD(DisattivaMenuOggetto)
DX_METHOD(DisattivaMenuPose)
DX_METHOD(DisattivaMenuSalvataggio)
DX_METHOD(DisattivaMenuCarica)
DX_METHOD(MenuFreePose)
DX_METHOD(TogliMenuFreePose)
DX_METHOD(MenuLucchetto)
DX_METHOD(TogliMenuLucchetto)
DX_METHOD(OnPortrait)
DX_METHOD(OnLandscape)
DX_METHOD(CheckOrientation)
DX_METHOD(CatturaImmagine)
DX_METHOD(Scatta)
DX_METHOD(RimettiTutto)
DX_REFLECT_END()

using Ease = TweenUI::Ease;

void Interfaccia::Manca(const char* field) {
    // The second member of insert's result is true only for a name not yet in the set, so each
    // field is reported once however often its menu is used.
    if (warned_.insert(field).second) dx::Log::Warning(std::string("Interfaccia: ") + field + " is not set");
}

void Interfaccia::Attiva(const dx::Ref<dx::SceneObject>& obj, bool on, const char* field) {
    if (obj)
        obj->SetActive(on);
    else
        Manca(field);
}

dx::SceneObject* Interfaccia::Oggetto(const dx::Ref<dx::SceneObject>& o, const char* field) {
    // Reports an empty field and still returns null, which Scompari and Appari ignore. Callers can
    // therefore pass the result straight on.
    if (!o) Manca(field);
    return o.get();
}

dx::SceneObject* Interfaccia::Oggetto(const dx::Ref<dx::Button>& b, const char* field) {
    if (!b) Manca(field);
    // The overload for button fields gives the object carrying the button. The reference must be
    // tested before object() is called on it.
    return b ? &b->object() : nullptr;
}

void Interfaccia::Scompari(dx::SceneObject* obj) {
    if (!obj) return;
    // Before the shrink starts, so the button cannot be pressed at any point of it.
    if (auto* b = obj->GetComponent<dx::Button>())
        b->SetInteractable(false);
    else
        dx::Log::Warning("Interfaccia: Scompari on " + obj->HierarchyPath() + ", which has no button");
    // The object is only scaled to zero, not deactivated, so Appari can bring it back by scaling
    // alone.
    TweenUI::ScaleTo(obj, dx::Vector3::zero(), kDurataBottone, Ease::OutQuad);
}

void Interfaccia::Appari(dx::SceneObject* obj) {
    if (!obj) return;
    if (auto* b = obj->GetComponent<dx::Button>())
        b->SetInteractable(true);
    else
        dx::Log::Warning("Interfaccia: Appari on " + obj->HierarchyPath() + ", which has no button");
    // The target is scale one, not the scale before the shrink, so a button laid out at another
    // size ends at 1. It can be pressed from the start of the growth.
    TweenUI::ScaleTo(obj, dx::Vector3::one(), kDurataBottone, Ease::InQuad);
}

void Interfaccia::Principali(bool show, bool lock, bool select) {
    // pose and setting are always included, while lucchetto and freePose depend on the flags. An
    // entry left out is null and keeps its present state: Principali(false, true, false) hides all
    // but freePose. It is also not looked up, so it causes no warning.
    dx::SceneObject* buttons[] = {lock ? Oggetto(lucchetto, "lucchetto") : nullptr,
                                  select ? Oggetto(freePose, "freePose") : nullptr, Oggetto(pose, "pose"),
                                  Oggetto(setting, "setting")};
    for (dx::SceneObject* b : buttons) show ? Appari(b) : Scompari(b);
}

void Interfaccia::Sposta(const dx::Ref<dx::SceneObject>& panel, const char* panelName,
                         const dx::Ref<dx::SceneObject>& marker, const char* markerName, bool easeOut,
                         Off off) {
    // Without both ends there is no move, and off does not run either. If both are missing, only
    // the panel is named.
    if (!panel || !marker) {
        Manca(panel ? markerName : panelName);
        return;
    }
    std::function<void()> then;
    // The move may end long after this call, so the callback holds a reference and tests it before
    // calling off. Without off, then stays empty and nothing follows the move.
    if (off)
        then = [self = dx::Ref<Interfaccia>(this), off] {
            if (self) (self.get()->*off)();
        };
    // The marker's position is read once, here; a marker moved during the slide does not change
    // where the panel ends.
    TweenUI::MoveTo(panel.get(), marker->node().position(), kDurataMenu,
                    easeOut ? Ease::OutQuad : Ease::InQuad, std::move(then));
}

// ---- panels ---------------------------------------------------------------------------------------

void Interfaccia::EntraMenuSetting() {
    Principali(false, true, true);
    Appari(Oggetto(confermaSetting, "confermaSetting"));
    // Activated before the slide so that the panel is visible on its way in.
    Attiva(menuSetting, true, "menuSetting");
    Sposta(menuSetting, "menuSetting", menuSettingFine, "menuSettingFine", true, nullptr);
}

// menuLuci takes the place of menuSetting on the same markers, so either may be showing. Both are
// sent back to the start marker and each is switched off by its own callback.
void Interfaccia::EsciMenuSetting() {
    Scompari(Oggetto(confermaSetting, "confermaSetting"));
    Principali(true, true, true);
    Sposta(menuSetting, "menuSetting", menuSettingStart, "menuSettingStart", false,
           &Interfaccia::DisattivaMenuSetting);
    Sposta(menuLuci, "menuLuci", menuSettingStart, "menuSettingStart", false,
           &Interfaccia::DisattivaMenuLuci);
}

// Swaps two panels: menuLuci slides in while menuSetting slides out. The main buttons stay hidden
// and confermaSetting stays shown, since EsciMenuSetting is what restores them.
void Interfaccia::EntraMenuLuci() {
    Attiva(menuLuci, true, "menuLuci");
    Sposta(menuLuci, "menuLuci", menuSettingFine, "menuSettingFine", true, nullptr);
    Sposta(menuSetting, "menuSetting", menuSettingStart, "menuSettingStart", true,
           &Interfaccia::DisattivaMenuSetting);
}

// The same swap as in EntraMenuLuci, but EsciMenuSetting does not move menuFx, so it has to be
// closed through EsciMenuFx.
void Interfaccia::EntraMenuFx() {
    Attiva(menuFx, true, "menuFx");
    Sposta(menuFx, "menuFx", menuSettingFine, "menuSettingFine", true, nullptr);
    Sposta(menuSetting, "menuSetting", menuSettingStart, "menuSettingStart", true,
           &Interfaccia::DisattivaMenuSetting);
}

void Interfaccia::EsciMenuFx() {
    // Activated first, so a panel already off still slides out from wherever it stands.
    Attiva(menuFx, true, "menuFx");
    Sposta(menuFx, "menuFx", menuSettingStart, "menuSettingStart", true, &Interfaccia::DisattivaMenuFx);
}

// Also swapped with menuSetting, and closed only through EsciMenuOggetto.
void Interfaccia::EntraMenuOggetto() {
    Attiva(menuOggetto, true, "menuOggetto");
    Sposta(menuOggetto, "menuOggetto", menuSettingFine, "menuSettingFine", true, nullptr);
    Sposta(menuSetting, "menuSetting", menuSettingStart, "menuSettingStart", true,
           &Interfaccia::DisattivaMenuSetting);
}

// Leaves menuSetting and the buttons as they are; showing the settings again takes a call to
// EntraMenuSetting.
void Interfaccia::EsciMenuOggetto() {
    Attiva(menuOggetto, true, "menuOggetto");
    Sposta(menuOggetto, "menuOggetto", menuSettingStart, "menuSettingStart", true,
           &Interfaccia::DisattivaMenuOggetto);
}

// Follows the pattern of EntraMenuSetting with its own confirm button and markers. EsciMenuPose
// must follow to bring the main buttons back.
void Interfaccia::EntraMenuPose() {
    Principali(false, true, true);
    Appari(Oggetto(confermaPose, "confermaPose"));
    Attiva(menuPose, true, "menuPose");
    Sposta(menuPose, "menuPose", menuPoseFine, "menuPoseFine", true, nullptr);
}

void Interfaccia::EsciMenuPose() {
    Scompari(Oggetto(confermaPose, "confermaPose"));
    Principali(true, true, true);
    Sposta(menuPose, "menuPose", menuPoseStart, "menuPoseStart", false, &Interfaccia::DisattivaMenuPose);
}

// Neither this nor its exit touches the main buttons, so it can open over another menu without
// changing their state.
void Interfaccia::EntraMenuSalvataggio() {
    Attiva(menuSalvataggio, true, "menuSalvataggio");
    Sposta(menuSalvataggio, "menuSalvataggio", menuSalvataggioFine, "menuSalvataggioFine", true, nullptr);
}

void Interfaccia::EsciMenuSalvataggio() {
    Sposta(menuSalvataggio, "menuSalvataggio", menuSalvataggioStart, "menuSalvataggioStart", true,
           &Interfaccia::DisattivaMenuSalvataggio);
}

// Uses the markers of menuSalvataggio, so both panels come to rest in the same place. Opening one
// does not close the other.
void Interfaccia::EntraMenuCarica() {
    Attiva(menuCarica, true, "menuCarica");
    Sposta(menuCarica, "menuCarica", menuSalvataggioFine, "menuSalvataggioFine", true, nullptr);
}

void Interfaccia::EsciMenuCarica() {
    Sposta(menuCarica, "menuCarica", menuSalvataggioStart, "menuSalvataggioStart", true,
           &Interfaccia::DisattivaMenuCarica);
}

// The credits have no markers and no slide, so they can be switched off at once.
void Interfaccia::EntraCredit() {
    Attiva(creditMenu, true, "creditMenu");
}
void Interfaccia::EsciCredit() {
    Attiva(creditMenu, false, "creditMenu");
}

// This and the methods like it below take no arguments because Sposta calls them through a pointer
// to member when the slide out ends. Called directly, they hide the panel without a slide.
void Interfaccia::DisattivaMenuSetting() {
    Attiva(menuSetting, false, "menuSetting");
}
void Interfaccia::DisattivaMenuLuci() {
    Attiva(menuLuci, false, "menuLuci");
}
void Interfaccia::DisattivaMenuFx() {
    Attiva(menuFx, false, "menuFx");
}
void Interfaccia::DisattivaMenuOggetto() {
    Attiva(menuOggetto, false, "menuOggetto");
}
void Interfaccia::DisattivaMenuPose() {
    Attiva(menuPose, false, "menuPose");
}
void Interfaccia::DisattivaMenuSalvataggio() {
    Attiva(menuSalvataggio, false, "menuSalvataggio");
}
void Interfaccia::DisattivaMenuCarica() {
    Attiva(menuCarica, false, "menuCarica");
}

// ---- modes ----------------------------------------------------------------------------------------

void Interfaccia::MenuFreePose() {
    // TogliMenuFreePose sets each of these objects the opposite way, so a change here needs its
    // counterpart there.
    Attiva(colliderSlider, true, "colliderSlider");
    Attiva(testoSelect, true, "testoSelect");
    Attiva(iconaFree, false, "iconaFree");
    Attiva(iconaFreeConferma, true, "iconaFreeConferma");
    Principali(false, true, false);  // the select-mode button stays, now as "confirm"
    Attiva(apriChiudiMano, true, "apriChiudiMano");
}

void Interfaccia::TogliMenuFreePose() {
    Attiva(colliderSlider, false, "colliderSlider");
    Attiva(testoSelect, false, "testoSelect");
    Attiva(iconaFree, true, "iconaFree");
    Attiva(iconaFreeConferma, false, "iconaFreeConferma");
    Principali(true, true, false);
    Attiva(apriChiudiMano, false, "apriChiudiMano");
}

// Hides the other main buttons but passes false for lucchetto, which keeps its size and can still
// be pressed. TogliMenuLucchetto uses the same flags, so it restores just what was hidden.
void Interfaccia::MenuLucchetto() {
    Principali(false, false, true);
}
void Interfaccia::TogliMenuLucchetto() {
    Principali(true, false, true);
}

// ---- orientation ----------------------------------------------------------------------------------

void Interfaccia::ApplicaRisoluzione(float w, float h) {
    if (!canvasVera) return Manca("canvasVera");
    if (auto* scaler = canvasVera->GetComponent<dx::CanvasScaler>())
        scaler->SetReferenceResolution({w, h});
    else
        dx::Log::Warning("Interfaccia: canvasVera has no canvas scaler");
}

void Interfaccia::OnPortrait() {
    // Orientation, canvas reference size and stored value belong together: 1 goes with 720 x 1280
    // here, 0 with 800 x 600 in OnLandscape. Start relies on that pairing.
    dx::Screen::SetOrientation(dx::ScreenOrientation::Portrait);
    ApplicaRisoluzione(720, 1280);
    dx::Prefs::Current().SetInt(kChiaveOrientamento, 1);
}

void Interfaccia::OnLandscape() {
    dx::Screen::SetOrientation(dx::ScreenOrientation::LandscapeLeft);
    ApplicaRisoluzione(800, 600);
    dx::Prefs::Current().SetInt(kChiaveOrientamento, 0);
}

void Interfaccia::CheckOrientation() {
    // Only Portrait leads to landscape; every other orientation value leads to portrait.
    if (dx::Screen::orientation() == dx::ScreenOrientation::Portrait)
        OnLandscape();
    else
        OnPortrait();
}

void Interfaccia::Start() {
    // The stored 1 or 0 is read as a bool. The method called then writes the matching value back,
    // which also records a choice when none was stored.
    if (dx::Prefs::Current().GetBool(kChiaveOrientamento))
        OnPortrait();
    else
        OnLandscape();
}

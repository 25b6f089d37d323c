#include "ui/Interfaccia.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

DX_REFLECT_BEGIN(Interfaccia, dx::Behaviour)
DX_FIELD(apriChiudiMano)
DX_FIELD(setting)
DX_FIELD(freePose)
DX_FIELD(pose)
DX_FIELD(testoSelect)
DX_FIELD(iconaFree)
DX_FIELD(iconaFreeConferma)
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

void Interfaccia::Manca(const char* field) {
    if (warned_.insert(field).second) dx::Log::Warning(std::string("Interfaccia: ") + field + " is not set");
}

void Interfaccia::Attiva(const dx::Ref<dx::SceneObject>& obj, bool on, const char* field) {
    if (obj)
        obj->SetActive(on);
    else
        Manca(field);
}

dx::SceneObject* Interfaccia::Oggetto(const dx::Ref<dx::Button>&) const {
    return nullptr;
}

void Interfaccia::Scala(dx::SceneObject* obj, float to, Ease) {
    if (obj) obj->node().SetLocalScale({to, to, to});
}

void Interfaccia::Sposta(const dx::Ref<dx::SceneObject>& panel, const dx::Ref<dx::SceneObject>& marker, Ease,
                         void (Interfaccia::*off)()) {
    if (!panel || !marker) return;
    panel->node().SetPosition(marker->node().position());
    if (off) (this->*off)();
}

void Interfaccia::Scompari(dx::SceneObject* obj) {
    if (!obj) return;
    Scala(obj, 0, Ease::OutQuad);
}

void Interfaccia::Appari(dx::SceneObject* obj) {
    if (!obj) return;
    Scala(obj, 1, Ease::InQuad);
}

void Interfaccia::NascondiPrincipali(bool lock, bool select) {
    if (lock) Scompari(Oggetto(lucchetto));
    if (select) Scompari(freePose.get());
    Scompari(pose.get());
    Scompari(setting.get());
}

void Interfaccia::MostraPrincipali(bool lock, bool select) {
    if (lock) Appari(Oggetto(lucchetto));
    if (select) Appari(freePose.get());
    Appari(pose.get());
    Appari(setting.get());
}

void Interfaccia::EntraMenuSetting() {
    NascondiPrincipali(true, true);
    Appari(Oggetto(confermaSetting));
    Attiva(menuSetting, true, "menuSetting");
    Sposta(menuSetting, menuSettingFine, Ease::OutQuad, nullptr);
}

void Interfaccia::EsciMenuSetting() {
    Scompari(Oggetto(confermaSetting));
    MostraPrincipali(true, true);
    Sposta(menuSetting, menuSettingStart, Ease::InQuad, &Interfaccia::DisattivaMenuSetting);
    Sposta(menuLuci, menuSettingStart, Ease::InQuad, &Interfaccia::DisattivaMenuLuci);
}

void Interfaccia::EntraMenuLuci() {
    Attiva(menuLuci, true, "menuLuci");
    Sposta(menuLuci, menuSettingFine, Ease::OutQuad, nullptr);
    Sposta(menuSetting, menuSettingStart, Ease::OutQuad, &Interfaccia::DisattivaMenuSetting);
}

void Interfaccia::EntraMenuFx() {
    Attiva(menuFx, true, "menuFx");
    Sposta(menuFx, menuSettingFine, Ease::OutQuad, nullptr);
    Sposta(menuSetting, menuSettingStart, Ease::OutQuad, &Interfaccia::DisattivaMenuSetting);
}

void Interfaccia::EsciMenuFx() {
    Attiva(menuFx, true, "menuFx");
    Sposta(menuFx, menuSettingStart, Ease::OutQuad, &Interfaccia::DisattivaMenuFx);
}

void Interfaccia::EntraMenuOggetto() {
    Attiva(menuOggetto, true, "menuOggetto");
    Sposta(menuOggetto, menuSettingFine, Ease::OutQuad, nullptr);
    Sposta(menuSetting, menuSettingStart, Ease::OutQuad, &Interfaccia::DisattivaMenuSetting);
}

void Interfaccia::EsciMenuOggetto() {
    Attiva(menuOggetto, true, "menuOggetto");
    Sposta(menuOggetto, menuSettingStart, Ease::OutQuad, &Interfaccia::DisattivaMenuOggetto);
}

void Interfaccia::EntraMenuPose() {
    NascondiPrincipali(true, true);
    Appari(Oggetto(confermaPose));
    Attiva(menuPose, true, "menuPose");
    Sposta(menuPose, menuPoseFine, Ease::OutQuad, nullptr);
}

void Interfaccia::EsciMenuPose() {
    Scompari(Oggetto(confermaPose));
    MostraPrincipali(true, true);
    Sposta(menuPose, menuPoseStart, Ease::InQuad, &Interfaccia::DisattivaMenuPose);
}

void Interfaccia::EntraMenuSalvataggio() {
    Attiva(menuSalvataggio, true, "menuSalvataggio");
    Sposta(menuSalvataggio, menuSalvataggioFine, Ease::OutQuad, nullptr);
}

void Interfaccia::EsciMenuSalvataggio() {
    Sposta(menuSalvataggio, menuSalvataggioStart, Ease::OutQuad, &Interfaccia::DisattivaMenuSalvataggio);
}

void Interfaccia::EntraMenuCarica() {
    Attiva(menuCarica, true, "menuCarica");
    Sposta(menuCarica, menuSalvataggioFine, Ease::OutQuad, nullptr);
}

void Interfaccia::EsciMenuCarica() {
    Sposta(menuCarica, menuSalvataggioStart, Ease::OutQuad, &Interfaccia::DisattivaMenuCarica);
}

void Interfaccia::EntraCredit() {
    Attiva(creditMenu, true, "creditMenu");
}
void Interfaccia::EsciCredit() {
    Attiva(creditMenu, false, "creditMenu");
}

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

void Interfaccia::MenuFreePose() {
    Attiva(colliderSlider, true, "colliderSlider");
    Attiva(testoSelect, true, "testoSelect");
    Attiva(iconaFree, false, "iconaFree");
    Attiva(iconaFreeConferma, true, "iconaFreeConferma");
    NascondiPrincipali(true, false);
    Attiva(apriChiudiMano, true, "apriChiudiMano");
}

void Interfaccia::TogliMenuFreePose() {
    Attiva(colliderSlider, false, "colliderSlider");
    Attiva(testoSelect, false, "testoSelect");
    Attiva(iconaFree, true, "iconaFree");
    Attiva(iconaFreeConferma, false, "iconaFreeConferma");
    MostraPrincipali(true, false);
    Attiva(apriChiudiMano, false, "apriChiudiMano");
}

void Interfaccia::MenuLucchetto() {
    NascondiPrincipali(false, true);
}
void Interfaccia::TogliMenuLucchetto() {
    MostraPrincipali(false, true);
}

void Interfaccia::OnPortrait() {
    dx::Screen::SetOrientation(dx::ScreenOrientation::Portrait);
    dx::Prefs::Current().SetInt(kChiaveOrientamento, 1);
}

void Interfaccia::OnLandscape() {
    dx::Screen::SetOrientation(dx::ScreenOrientation::LandscapeLeft);
    dx::Prefs::Current().SetInt(kChiaveOrientamento, 0);
}

void Interfaccia::CheckOrientation() {
    if (dx::Screen::orientation() == dx::ScreenOrientation::Portrait)
        OnLandscape();
    else
        OnPortrait();
}

void Interfaccia::Start() {
    if (dx::Prefs::Current().GetBool(kChiaveOrientamento))
        OnPortrait();
    else
        OnLandscape();
}

void Interfaccia::CatturaImmagine() {
    Attiva(canvasVera, false, "canvasVera");
    Attiva(interceptor, true, "interceptor");
    InvokeAfter(kRitardoScatto, [this] { Scatta(); });
    InvokeAfter(kRitardoRimetti, [this] { RimettiTutto(); });
}

void Interfaccia::Scatta() {
    StartRoutine(TakeScreenshotAndSave());
}

dx::Routine Interfaccia::TakeScreenshotAndSave() {
    co_await dx::EndOfFrame{};
}

void Interfaccia::RimettiTutto() {
    Attiva(scatto, true, "scatto");
    Attiva(canvasVera, true, "canvasVera");
    Attiva(interceptor, false, "interceptor");
    Attiva(screenSalvato, true, "screenSalvato");
}

/*
 * Decides at start whether to show the board, by comparing the stored version string with the
 * running one. ShowBoard stores the running version, so the next start with the same version stays
 * quiet.
 */
#include "ui/BulletinBoard.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

DX_REFLECT_BEGIN(BulletinBoard, dx::Behaviour)
DX_FIELD(bulletin)
DX_METHOD(ShowBoard)
DX_REFLECT_END()

void BulletinBoard::ShowBoard() {
    if (bulletin)
        bulletin->SetActive(true);
    else
        dx::Log::Warning("BulletinBoard: bulletin is not set");
    dx::Prefs::Current().SetString(kChiaveVersione, dx::Application::version());
}

void BulletinBoard::Start() {
    dx::Prefs& prefs = dx::Prefs::Current();
    const std::string version = dx::Application::version();
    if (!prefs.HasKey(kChiaveVersione)) {
        prefs.SetString(kChiaveVersione, version);
        return;
    }
    // Any difference counts, not only a higher number: stored "1.1" and running "1.0" also shows
    // the board.
    if (prefs.GetString(kChiaveVersione) != version) ShowBoard();
}

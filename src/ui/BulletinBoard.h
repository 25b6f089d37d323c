#pragma once
// The what's-new board: shown once on the first launch after the app's version string changed.
// A fresh install only records the version ("CurrentVersion" in the preferences store).
#include "platform/scene/Behaviour.h"

class BulletinBoard : public dx::Behaviour {
    DX_REFLECTED(BulletinBoard)
  public:
    static constexpr const char* kChiaveVersione = "CurrentVersion";

    dx::Ref<dx::SceneObject> bulletin;  // the board

    // Shows the board and records the running version.
    void ShowBoard();
    void Start() override;
};

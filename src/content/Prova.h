#pragma once
// The main scene "Prova": the posable hand with its rig, the camera rig and its controllers, the
// lights, floor, sky, props and backdrop, the UI, and the behaviours wired together.
#include <array>
#include <vector>

#include "content/Dressing.h"
#include "content/MainUi.h"
#include "content/hand/HandBuilder.h"

class Touchable;
class Interfaccia;
class CameraNuova;
class CameraFlip;
class CameraMia;
class Movimento;
class Personalizzazione;
class GestoreLuci;
class Oggetto;
class ImmagineSfondo;
namespace dx {
class ScreenFilter;
}

namespace dexilo::content {

struct ProvaScene {
    dx::SceneObject *perno = nullptr, *cameraRig = nullptr, *camera = nullptr;
    std::array<dx::SceneObject*, 3> polsoPointer{};
    dx::Camera *mainCamera = nullptr, *dragCamera = nullptr;
    HandInstance hand;
    Skins skins;
    Sky sky;
    Backdrop backdrop;
    std::vector<dx::SceneObject*> grids;
    Props props;
    LightRig lights;
    MainUi ui;
    dx::ScreenFilter *fisheye = nullptr, *edge = nullptr, *manga3 = nullptr, *manga4 = nullptr,
                     *paper1 = nullptr, *paper3 = nullptr, *comics = nullptr, *bluePrint = nullptr,
                     *antialias = nullptr;
    Touchable* surface = nullptr;
    Interfaccia* interfaccia = nullptr;
    CameraNuova* cameraNuova = nullptr;
    CameraFlip* cameraFlip = nullptr;
    CameraMia* cameraMia = nullptr;
    Movimento* movimento = nullptr;
    Personalizzazione* personalizzazione = nullptr;
    GestoreLuci* luci = nullptr;
    Oggetto* oggetto = nullptr;
    ImmagineSfondo* immagineSfondo = nullptr;
};

ProvaScene BuildProva();

}  // namespace dexilo::content

#pragma once
// Small scenes for the dressing behaviours: a 1000 x 1000 pixel screen at 100 dpi, a main camera at
// (0, 0, -10) looking along +z (the origin sits at the screen centre, the camera's up is +y and its
// forward +z), a preferences store in a temporary folder and the log captured. A fresh engine per
// case on the manual 1/60 s clock.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace arredo_test {

namespace fs = std::filesystem;

struct CartellaTemporanea {
    fs::path path;
    CartellaTemporanea() {
        std::string modello = (fs::temp_directory_path() / "dexilo-scene-XXXXXX").string();
        if (mkdtemp(modello.data())) path = modello;
    }
    ~CartellaTemporanea() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class ScenaArredo : public ::testing::Test {
  protected:
    static constexpr float kPasso = 1.0f / 60.0f;

    ScenaArredo() {
        dx::Screen::SetSize(1000, 1000);
        dx::Screen::SetDpi(100);
        dx::Prefs::SetCurrent(prefs.get());
        auto* c = dx::SceneObject::Create("Main Camera");
        camera = c->AddComponent<dx::Camera>();
        camera->isMainCamera = true;
        c->node().SetPosition({0, 0, -10});
    }
    ~ScenaArredo() override { dx::Prefs::SetCurrent(nullptr); }

    static dx::MaterialPtr Materiale(const std::string& nome) {
        return dx::Material::Create("Dexilo/UnlitColor", nome);
    }

    CartellaTemporanea tmp;
    std::unique_ptr<dx::Prefs> prefs = std::make_unique<dx::Prefs>(tmp.path / "prefs.json");
    dx::LogCapture log;
    dx::Engine engine;
    dx::Camera* camera = nullptr;
};

// How far apart two orientations are: the larger distance between the right and up vectors they
// turn (precise near zero, unlike an angle from an arc cosine).
inline float Scarto(dx::Quaternion a, dx::Quaternion b) {
    float r = ((a * dx::Vector3::right()) - (b * dx::Vector3::right())).magnitude();
    float u = ((a * dx::Vector3::up()) - (b * dx::Vector3::up())).magnitude();
    return std::max(r, u);
}

}  // namespace arredo_test

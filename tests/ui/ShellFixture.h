#pragma once
// A fresh engine per case on a 1/60 s manual clock, with its own preferences store and gallery root in
// a temporary folder, and the log captured.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/services/Gallery.h"

namespace ui_test {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string tmpl = (fs::temp_directory_path() / "dexilo-ui-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        prefs = std::make_unique<dx::Prefs>(tmp.path / "prefs.json");
        dx::Prefs::SetCurrent(prefs.get());
        dx::Gallery::SetRoot(tmp.path / "Pictures");
        dx::Screen::SetSize(160, 120);
        dx::Screen::SetOrientation(dx::ScreenOrientation::LandscapeLeft);
    }
    void TearDown() override {
        dx::Prefs::SetCurrent(nullptr);
        dx::Gallery::SetRoot({});
    }
    // Steps frames until `seconds` of app time have passed.
    void Seconds(float seconds) { engine->Run(int(seconds * 60.0f + 0.5f)); }
    fs::path Album() const { return tmp.path / "Pictures" / "DexiloGallery"; }

    TempFolder tmp;
    std::unique_ptr<dx::Prefs> prefs;
    std::unique_ptr<dx::Engine> engine = std::make_unique<dx::Engine>();
    dx::LogCapture log;
};

}  // namespace ui_test

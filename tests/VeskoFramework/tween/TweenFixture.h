#pragma once
// A fresh engine on a manual clock with a constant 0.25 s frame, the scheduler created and started.
#include <gtest/gtest.h>

#include <vector>

#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

struct TweenFixture : ::testing::Test {
    dx::Engine engine;
    dx::LogCapture log;
    VeskoTween* scheduler = nullptr;

    void SetUp() override {
        scheduler = VeskoTween::Instance();
        engine.Step();  // the first frame has no time; the scheduler starts
        engine.manualClock()->SetStep(0.25);
        log.Clear();
    }
    void Passo(int n = 1) { engine.Run(n); }
    static dx::SceneObject* Oggetto(const char* nome = "Oggetto", dx::SceneObject* genitore = nullptr) {
        return dx::SceneObject::Create(nome, genitore);
    }
};

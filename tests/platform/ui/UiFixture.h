#pragma once
// A portrait screen with one canvas (reference 720 x 1280, so one canvas unit = one pixel) and an
// event system, and helpers that press, move and release touches and the mouse for one frame each.
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiFactory.h"

struct UiFixture : ::testing::Test {
    dx::Engine engine;
    dx::Canvas* canvas = nullptr;
    dx::EventSystem* events = nullptr;
    dx::SceneObject* root = nullptr;

    UiFixture() {
        dx::Screen::SetSize(720, 1280);
        dx::Screen::SetDpi(0);
        canvas = dx::UiFactory::CreateCanvas("Canvas", {720, 1280}, 0.5f);
        root = &canvas->object();
        events = dx::UiFactory::CreateEventSystem();
        engine.Step();
    }
    ~UiFixture() override { dx::Screen::SetSize(720, 1280); }

    // Places a widget's centre at a screen point (the canvas centre is (360, 640)).
    static void At(dx::Component* c, dx::Vector2 screen) {
        RectOf(c->object())->SetAnchoredPosition(screen - dx::Vector2(360, 640));
    }
    static dx::Vector2 Centre(dx::Component* c) { return RectOf(c->object())->worldCenter(); }

    void Down(int id, dx::Vector2 p) { engine.input().QueueFingerDown(id, p), engine.Step(); }
    void MoveTo(int id, dx::Vector2 p) { engine.input().QueueFingerMove(id, p), engine.Step(); }
    void Up(int id, dx::Vector2 p) { engine.input().QueueFingerUp(id, p), engine.Step(); }
    void Tap(int id, dx::Vector2 p) {
        Down(id, p);
        Up(id, p);
        engine.Step();  // the Ended frame has passed
    }
    void MouseTo(dx::Vector2 p) { engine.input().QueueMouseMove(p), engine.Step(); }
};

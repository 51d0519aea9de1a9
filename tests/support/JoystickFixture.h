#pragma once
#include "platform/core/SceneObject.h"
#include "platform/input/OnScreenJoystick.h"
#include "support/InputFixture.h"

namespace Testing {

// A 1000 x 800 screen with an on-screen joystick: base centred at pixel (500, 200), radius 200
// pixels, knob 80.
class JoystickFixture : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        Platform::Screen::SetSize(1000, 800);
        stick = Create("Joystick")->AddComponent<Platform::OnScreenJoystick>();
        stick->anchor = {0.5f, 0.25f};
        stick->baseRadius = 0.25f;
        stick->knobRadius = 0.1f;
        stick->baseSprite = stick->knobSprite = "Circle";
        stick->rimSprite = "Ring";
        stick->knobShadowSprite = "SoftCircle";
    }
    // Screen fractions of a pixel offset from the base's centre.
    static double X(float dx) { return (500.0 + dx) / 1000.0; }
    static double Y(float dy) { return (200.0 + dy) / 800.0; }

    Platform::OnScreenJoystick* stick = nullptr;
};

}  // namespace Testing

#pragma once
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace Testing {

// An engine with the interface system, and a helper to hang rect transforms under a parent. The
// screen goes back to 1280 x 720 after each test.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->AddSystem(&ui);
    }
    void TearDown() override {
        engine->RemoveSystem(&ui);
        Platform::Screen::SetSize(1280, 720);
        EngineFixture::TearDown();
    }
    Platform::RectTransform* Element(const std::string& name, Platform::SceneObject* parent,
                                     Platform::Vector2 size, Platform::Vector2 anchorMin = {0.5f, 0.5f},
                                     Platform::Vector2 anchorMax = {0.5f, 0.5f}) {
        Platform::SceneObject* o = Create(name);
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* rt = o->AddComponent<Platform::RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition({0, 0});
        return rt;
    }

    Platform::UiSystem ui;
};

}  // namespace Testing

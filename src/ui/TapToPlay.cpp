#include "ui/TapToPlay.h"

#include "platform/TypeRegistry.h"
#include "utils/TouchHandler2D.h"

namespace Corvale::Brinholt {

using CorvaleResources::CorvaleUtils::TouchHandler2D;

void TapToPlay::OnCreate() {
    Show();
    TouchHandler2D::OnSwipe.Join<&TapToPlay::HandleTap>(this);
}

void TapToPlay::OnDestroy() {
    TouchHandler2D::OnSwipe.Leave<&TapToPlay::HandleTap>(this);
}

void TapToPlay::Show() {
    waitingForTap = true;
    ScreenUI::Show();
}

void TapToPlay::Hide() {
    waitingForTap = false;
    ScreenUI::Hide();
}

void TapToPlay::HandleTap() {
    if (!waitingForTap) return;
    if (OnTapped.HasSubscribers()) OnTapped.Raise();
    Hide();
}

void TapToPlay::Register(Platform::TypeRegistry& r) {
    // "Tap": the prompt's keyboard and gamepad shortcut, which counts as the first drag.
    r.AddComponent<TapToPlay>("TapToPlay").Inherits("ScreenUI").Operation("Tap", &TapToPlay::HandleTap);
}

}  // namespace Corvale::Brinholt

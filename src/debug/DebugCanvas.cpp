/*
 * Wires a panel of debug buttons and fills its two labels. The component hides its own object in
 * OnStart, and Setup does the rest whenever it is called. The button handlers hold copies of what
 * they need instead of the component, so a click uses the panel reference and scene index as they
 * were at the last Setup. An empty reference skips just its own button or label.
 */
#include "debug/DebugCanvas.h"

#include <functional>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace CorvaleUtils {

using Platform::Engine;
using Platform::Ref;
using Platform::SceneObject;

void DebugCanvas::Register(Platform::TypeRegistry& r) {
    r.AddComponent<DebugCanvas>("DebugCanvas")
        .Field("gameResetSceneID", &DebugCanvas::gameResetSceneID)
        .Field("dontDestroyOnLoad", &DebugCanvas::dontDestroyOnLoad)
        .Field("togglePanel", &DebugCanvas::togglePanel)
        .Field("resetGame", &DebugCanvas::resetGame)
        .Field("resetScene", &DebugCanvas::resetScene)
        .Field("clearPrefs", &DebugCanvas::clearPrefs)
        .Field("fpsPanel", &DebugCanvas::fpsPanel)
        .Field("platform", &DebugCanvas::platform)
        .Field("versionNumber", &DebugCanvas::versionNumber)
        .Operation("Setup", &DebugCanvas::Setup);
}

void DebugCanvas::OnCreate() {
    if (dontDestroyOnLoad) Engine::Get().KeepAcrossSceneLoads(GetSceneObject());
}

void DebugCanvas::OnStart() {
    GetSceneObject()->SetActive(false);
}

void DebugCanvas::Setup() {
    // Old listeners go first, so that calling Setup again still leaves one handler per button.
    // Without that, a second call would make one click flip the frame-rate panel twice and so
    // change nothing.
    auto wire = [](const Ref<Platform::Button>& button, std::function<void()> click) {
        if (Platform::Button* b = button.Get()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(std::move(click));
        }
    };
    Ref<SceneObject> panel = fpsPanel;
    wire(togglePanel, [panel] {
        if (SceneObject* p = panel.Get()) p->SetActive(!p->ActiveSelf());
    });
    const int resetId = gameResetSceneID;
    wire(resetGame, [resetId] { Engine::Get().LoadScene(resetId, Platform::LoadSceneMode::Single); });
    wire(resetScene, [] {
        // Looked up at the click and not during Setup, so the button reloads whichever scene is
        // active by then.
        if (Platform::Scene* s = Engine::Get().ActiveScene())
            Engine::Get().LoadScene(s->Name(), Platform::LoadSceneMode::Single);
    });
    // One statement of the store: either every key goes or, if the store can't be written (held by
    // another process past its wait), none does and the failure is logged.
    wire(clearPrefs, [] { Platform::Preferences::DeleteAll(); });
    if (Platform::TextLabel* l = platform.Get()) l->SetText(Platform::SystemInfo::OperatingSystem());
    if (Platform::TextLabel* l = versionNumber.Get())
        l->SetText(std::string("v") + Platform::Application::Version());
}

}  // namespace CorvaleUtils

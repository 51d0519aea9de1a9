#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class SceneObject;
class TextLabel;
class TypeRegistry;
}  // namespace Platform

namespace CorvaleUtils {

// The debug panel: buttons that show or hide the frame-rate panel, restart the game from build
// index gameResetSceneID, reload the active scene and erase the preferences store, and labels with
// the operating system and the version. It hides its own object before its first frame; the
// authored events that show it call Setup, which wires the buttons and fills the labels.
class DebugCanvas : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

    int gameResetSceneID = 0;
    bool dontDestroyOnLoad = false;
    Platform::Ref<Platform::Button> togglePanel;
    Platform::Ref<Platform::Button> resetGame;
    Platform::Ref<Platform::Button> resetScene;
    Platform::Ref<Platform::Button> clearPrefs;
    Platform::Ref<Platform::SceneObject> fpsPanel;
    Platform::Ref<Platform::TextLabel> platform;
    Platform::Ref<Platform::TextLabel> versionNumber;

    void Setup();

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace CorvaleUtils

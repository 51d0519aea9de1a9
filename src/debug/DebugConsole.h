#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

namespace Platform {
class Button;
class CanvasGroup;
class Image;
class Scrollbar;
class SceneObject;
class TextLabel;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace CorvaleUtils {

// An on-screen log console: every line written to the platform log while it exists goes in
// front of the log text, newest on top, warnings and errors in colour:
//   error    "<size=45><b><color=#RRGGBB>E:" message "</color></b></size>\r\n\n"
//   warning  "<b><color=#RRGGBB>W:" message "</color></b>\r\n\n"
//   other    message "\r\n\n"
// (RRGGBB: the colour of the kind for the current mode). Each line rebuilds the whole text, and the
// label lays out and draws all of it, so a line costs more the longer the log: the game writes a
// line every frame, and at 10,000 lines a frame with a new line took 11 ms on a fast desktop
// (bench/console_bench.cpp). So the console keeps the newest `maxLines` lines (0 keeps every line,
// as the log grows without end); the oldest fall off the bottom. Lines logged while the console is
// hidden are added too. Lines from other threads wait for the next update.
// The buttons call ToggleConsole, ChangeAlpha (normal / see-through, where touches pass through
// the log to the game), Drag (the handle's press) and CopyLog.
class DebugConsole : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

    Platform::Ref<Platform::Image> textBackground;
    Platform::Ref<Platform::CanvasGroup> textCanvasGroup;
    Platform::Ref<Platform::Image> sliderBackground;
    Platform::Ref<Platform::Image> sliderHandle;
    Platform::Ref<Platform::TextLabel> logText;
    Platform::Ref<Platform::SceneObject> toggleable;
    Platform::Ref<Platform::Button> dragButton;
    Platform::Ref<Platform::Scrollbar> scrollbar;
    Platform::Ref<Platform::Transform> consolePanel;
    float handleAlpha = 0.5f;
    float backgroundsAlpha = 0.25f;
    Platform::Color logTextTransparentColor{0, 0, 0, 1};
    Platform::Color transparentErrorColor{1.0f, 0.35f, 0.35f, 1};
    Platform::Color transparentWarningColor{1.0f, 0.85f, 0.2f, 1};
    Platform::Color opaqueErrorColor{0.84f, 0.37f, 0.0f, 1};
    Platform::Color opaqueWarningColor{0.94f, 0.89f, 0.26f, 1};
    bool showPresentation = false;
    int maxLines = 1000;

    void ToggleConsole();
    void ChangeAlpha();
    void Drag();
    void CopyLog();
    // The log's handler; the stack trace is not used.
    void WriteOnDebug(const std::string& message, const std::string& stackTrace, Platform::LogLevel type);

    // Six upper-case hexadecimal digits RRGGBB of a colour (alpha left out).
    static std::string HexRGB(Platform::Color c);
    bool IsTransparent() const { return isTransparent; }
    bool DragIsActive() const { return dragIsActive; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static Platform::Routine Presentation();
    static void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
    void Append(const std::string& message, Platform::LogLevel type);
    void FitLogText();

    std::string transparentErrorStr, opaqueErrorStr, transparentWarningStr, opaqueWarningStr;
    bool isTransparent = false;
    Platform::Color logTextOriginalColor;
    bool dragIsActive = false;
    Platform::Vector3 dragOffset;

    // The length of each kept line, newest first: trimming cuts the oldest off the end of the text.
    // See-through mode swaps six hexadecimal digits for six, so the lengths stay true.
    std::deque<size_t> lineLengths_;
    bool textChanged_ = false;
    float authoredHeight_ = -1;
    uint64_t logToken_ = 0;
    std::thread::id mainThread_;
    std::mutex pendingMutex_;  // lines from other threads
    std::vector<std::pair<std::string, Platform::LogLevel>> pending_;
};

}  // namespace CorvaleUtils

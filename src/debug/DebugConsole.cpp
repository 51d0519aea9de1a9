/*
 * Shows the platform log in a text label and lets the user hide, fade, drag and copy it. A log
 * line reaches WriteOnDebug, which appends it at once on the main thread or queues it for OnUpdate
 * from any other. Append edits the label's string and keeps lineLengths_ in step with it, since
 * trimming relies on those lengths. Changes to the text just set textChanged_; OnUpdate does the
 * costly layout at most once per update, however many lines came in.
 */
#include "debug/DebugConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "debug/PointerDrag.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/TextLabel.h"
#include "utils/GenericCoroutines.h"

namespace CorvaleUtils {

using Platform::Log;
using Platform::LogLevel;

namespace {
// Three characters, counted in each stored line length, so trimming a line takes its line end away
// too.
const char* const kLineEnd = "\r\n\n";

void SetAlpha(const Platform::Ref<Platform::Image>& image, float alpha) {
    if (Platform::Image* i = image.Get()) i->SetAlpha(alpha);
}
}  // namespace

void DebugConsole::Register(Platform::TypeRegistry& r) {
    r.AddComponent<DebugConsole>("DebugConsole")
        .Field("textBackground", &DebugConsole::textBackground)
        .Field("textCanvasGroup", &DebugConsole::textCanvasGroup)
        .Field("sliderBackground", &DebugConsole::sliderBackground)
        .Field("sliderHandle", &DebugConsole::sliderHandle)
        .Field("logText", &DebugConsole::logText)
        .Field("toggleable", &DebugConsole::toggleable)
        .Field("dragButton", &DebugConsole::dragButton)
        .Field("scrollbar", &DebugConsole::scrollbar)
        .Field("consolePanel", &DebugConsole::consolePanel)
        .Field("handleAlpha", &DebugConsole::handleAlpha)
        .Field("backgroundsAlpha", &DebugConsole::backgroundsAlpha)
        .Field("logTextTransparentColor", &DebugConsole::logTextTransparentColor)
        .Field("transparentErrorColor", &DebugConsole::transparentErrorColor)
        .Field("transparentWarningColor", &DebugConsole::transparentWarningColor)
        .Field("opaqueErrorColor", &DebugConsole::opaqueErrorColor)
        .Field("opaqueWarningColor", &DebugConsole::opaqueWarningColor)
        .Field("showPresentation", &DebugConsole::showPresentation)
        .Field("maxLines", &DebugConsole::maxLines)
        .Operation("ToggleConsole", &DebugConsole::ToggleConsole)
        .Operation("ChangeAlpha", &DebugConsole::ChangeAlpha)
        .Operation("Drag", &DebugConsole::Drag)
        .Operation("CopyLog", &DebugConsole::CopyLog);
}

// Clamping keeps each channel within two digits, so the result has exactly six and fits the buffer
// with its terminator. For example 0.35 * 255 = 89.25 rounds to 89, hex 59, so (1.0, 0.35, 0.35)
// gives "FF5959".
std::string DebugConsole::HexRGB(Platform::Color c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(Platform::MathUtil::Clamp01(v) * 255.0f));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// The subscription comes last because a line may arrive as soon as it exists: the handler compares
// against mainThread_ and colours lines with the four hex strings, so these must be ready. The
// label's own colour is saved here so that ChangeAlpha can restore it.
void DebugConsole::OnCreate() {
    mainThread_ = std::this_thread::get_id();
    if (Platform::TextLabel* t = logText.Get()) {
        logTextOriginalColor = t->color;
        t->SetText("");
        lineLengths_.clear();
    }
    transparentErrorStr = HexRGB(transparentErrorColor);
    opaqueErrorStr = HexRGB(opaqueErrorColor);
    transparentWarningStr = HexRGB(transparentWarningColor);
    opaqueWarningStr = HexRGB(opaqueWarningColor);
    // The handler holds a Ref and asks it for the console at each line, dropping the line when
    // there is none, so it doesn't depend on a raw this pointer.
    Platform::Ref<DebugConsole> self(this);
    logToken_ = Log::Subscribe([self](LogLevel type, const std::string& message) {
        if (DebugConsole* c = self.Get()) c->WriteOnDebug(message, std::string(), type);
    });
}

void DebugConsole::OnStart() {
    if (Platform::Scrollbar* bar = scrollbar.Get()) bar->SetValue(1);
    if (showPresentation) StartRoutine(Presentation());
}

void DebugConsole::OnDestroy() {
    Log::Unsubscribe(logToken_);
}

void DebugConsole::OnUpdate() {
    if (dragIsActive && !PointerDrag::Follow(consolePanel.Get(), dragOffset)) dragIsActive = false;
    std::vector<std::pair<std::string, LogLevel>> lines;
    {
        // Swapping keeps the lock short: other threads wait for the exchange alone, not for the
        // text edits that follow.
        std::lock_guard lock(pendingMutex_);
        lines.swap(pending_);
    }
    for (auto& [message, type] : lines) Append(message, type);
    // Laying out the whole log is the console's cost; a hidden console does it when it is shown.
    Platform::TextLabel* t = logText.Get();
    // While the label is hidden textChanged_ stays set, so the first update after it is shown fits
    // all the lines added meanwhile.
    if (textChanged_ && t && t->GetSceneObject()->ActiveInHierarchy()) FitLogText();
}

void DebugConsole::FitLogText() {
    textChanged_ = false;
    Platform::TextLabel* t = logText.Get();
    auto* rect = t ? t->GetComponent<Platform::RectTransform>() : nullptr;
    if (!rect) return;
    // The scroll view scrolls the label's own rectangle: as tall as its text (at least as tall as
    // it was authored, so a short log sits at the top).
    if (authoredHeight_ < 0) authoredHeight_ = rect->Size().y;
    // The authored height is read once, before the first resize; read later, it would be the grown
    // height and the label could not shrink again. With an authored height of 400, a need of 250
    // keeps 400 and a need of 900 gives 900.
    const float needed = t->Layout().textHeight + t->fontSize * 0.5f;
    rect->SetSizeWithCurrentAnchors(1, std::max(authoredHeight_, needed));
}

// The label is touched on the main thread only. A queued line goes in at the next update, so it
// can land above main-thread lines that were logged after it.
void DebugConsole::WriteOnDebug(const std::string& message, const std::string&, LogLevel type) {
    if (std::this_thread::get_id() != mainThread_) {
        std::lock_guard lock(pendingMutex_);
        pending_.emplace_back(message, type);
        return;
    }
    Append(message, type);
}

void DebugConsole::Append(const std::string& message, LogLevel type) {
    Platform::TextLabel* t = logText.Get();
    if (!t) return;
    std::string line;
    if (type == LogLevel::Error) {
        const std::string& c = isTransparent ? transparentErrorStr : opaqueErrorStr;
        line = "<size=45><b><color=#" + c + ">E:" + message + "</color></b></size>" + kLineEnd;
    } else if (type == LogLevel::Warning) {
        const std::string& c = isTransparent ? transparentWarningStr : opaqueWarningStr;
        line = "<b><color=#" + c + ">W:" + message + "</color></b>" + kLineEnd;
    } else {
        line = message + kLineEnd;
    }
    // The new line goes on top and the oldest fall off the bottom, in the label's own string: the
    // cut first, so that only the kept text moves, and no new string (the game writes a line every
    // physics step, into a text of a thousand lines).
    lineLengths_.push_front(line.size());
    size_t cut = 0;
    // Usually drops one line, but several if maxLines was lowered. The new line itself is never
    // dropped, as the limit is at least 1 here. With maxLines 2 and kept lengths 7 and 6, a new
    // line of 5 cuts 6: the text shrinks from 13 to 7 and then grows to 12.
    while (maxLines > 0 && lineLengths_.size() > static_cast<size_t>(maxLines)) {
        cut += lineLengths_.back();
        lineLengths_.pop_back();
    }
    std::string& text = t->text;
    if (cut <= text.size()) {
        text.resize(text.size() - cut);
        text.insert(0, line);
    } else {
        // A label text shorter than the lines it is known to hold (set from elsewhere): what is
        // left of the new line once the cut is taken off the bottom of both.
        text.assign(line, 0, line.size() + text.size() - std::min(line.size() + text.size(), cut));
    }
    textChanged_ = true;
}

void DebugConsole::ToggleConsole() {
    Platform::SceneObject* o = toggleable.Get();
    if (!o) return;
    // Tests real visibility and not the object's own flag, so under a hidden parent this switches
    // the object's own flag on.
    o->SetActive(!o->ActiveInHierarchy());
}

void DebugConsole::ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search string would match without moving start forward, and the loop would never
    // end.
    if (from.empty() || from == to) return;
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // The search goes on after each match in the source text, so replaced text is not searched
    // again.
    for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    out.append(text, start, std::string::npos);
    text.swap(out);
}

void DebugConsole::ChangeAlpha() {
    Platform::TextLabel* t = logText.Get();
    std::string text = t ? t->Text() : std::string();
    // isTransparent holds the old mode until the last line flips it. Lines already in the log
    // carry their colour as hex digits in the text, so they are recoloured by replacing those
    // digits; plain lines follow the label's colour.
    if (!isTransparent) {
        SetAlpha(sliderHandle, handleAlpha);
        SetAlpha(textBackground, backgroundsAlpha);
        SetAlpha(sliderBackground, backgroundsAlpha);
        if (t) t->SetColor(logTextTransparentColor);
        ReplaceAll(text, opaqueErrorStr, transparentErrorStr);
        ReplaceAll(text, opaqueWarningStr, transparentWarningStr);
    } else {
        SetAlpha(sliderHandle, 1);
        SetAlpha(textBackground, 1);
        SetAlpha(sliderBackground, 1);
        if (t) t->SetColor(logTextOriginalColor);
        ReplaceAll(text, transparentErrorStr, opaqueErrorStr);
        ReplaceAll(text, transparentWarningStr, opaqueWarningStr);
    }
    if (t) t->SetText(text);
    textChanged_ = true;
    if (Platform::CanvasGroup* g = textCanvasGroup.Get()) {
        // Still the old mode here: on the way to see-through it is false, so the log stops taking
        // touches, and on the way back it is true.
        g->interactable = isTransparent;
        g->blocksRaycasts = isTransparent;
    }
    isTransparent = !isTransparent;
}

void DebugConsole::Drag() {
    Platform::Transform* panel = consolePanel.Get();
    if (!panel) return;
    // Taken once at the press and handed to PointerDrag::Follow in each update, until that returns
    // false and ends the drag.
    dragOffset = PointerDrag::Offset(panel->Position());
    dragIsActive = true;
}

void DebugConsole::CopyLog() {
    // The copied text includes the size, bold and colour tags, as they are part of the label's
    // string.
    if (Platform::TextLabel* t = logText.Get()) Platform::Input::SetClipboard(t->Text());
}

Platform::Routine DebugConsole::Presentation() {
    using CorvaleResources::CorvaleUtils::GenericCoroutines;
    struct Step {
        float wait;  // seconds of game time before the line
        LogLevel type;
        const char* message;
    };
    static const Step steps[] = {
        {3, LogLevel::Info, "Testando log comum"},
        {3, LogLevel::Warning, "Testando warning"},
        {3, LogLevel::Error, "Testando error"},
        {3, LogLevel::Info, "Teste do alpha"},
        {3, LogLevel::Warning, "Teste de drag"},
        {6, LogLevel::Info, "Teste de cópia"},
        {5, LogLevel::Error, "Cores amigáveis para daltonicos!!!"},
    };
    // Each wait counts from the line before, so the lines come at about 3, 6, 9, 12, 15, 21 and 26
    // seconds. They go through the log itself and so take the same path as real ones.
    for (const Step& step : steps) {
        co_await GenericCoroutines::WaitForSeconds(step.wait);
        Log::Write(step.type, step.message);
    }
    co_await GenericCoroutines::WaitForSeconds(3);
}

}  // namespace CorvaleUtils

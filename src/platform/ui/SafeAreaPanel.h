#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;
class RectTransform;
class Canvas;

// Fits its element to the screen's safe area (SafeArea): the element stretches over its parent,
// which must cover the whole screen (a screen canvas's root, or a full stretch under it), less the
// insets in canvas units. Interface anchored to this element's edges stays clear of notches and
// system bars. It follows changes of the screen, its scale and the insets each frame, before the
// canvas lays out.
class SafeAreaPanel : public Component {
public:
    static void Register(TypeRegistry& r);

    // Writes the element's rectangle now when the screen, its scale or the insets changed.
    void Fit();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // What the rectangle was last written for: it is written again only when one of them changed
    // (a written rectangle relays the canvas out).
    bool written_ = false;
    // The element and the canvas over it, kept while SceneObject::HierarchyEdits() stays (they are
    // looked for every frame).
    uint64_t foundAt_ = ~uint64_t(0);
    RectTransform* rect_ = nullptr;
    const Canvas* canvas_ = nullptr;
    float scale_ = 0;
    int width_ = 0, height_ = 0;
    float insets_[4] = {};
};

}  // namespace Platform

#pragma once
#include "platform/ui/ScrollView.h"

namespace Platform {
class TypeRegistry;
}

namespace CorvaleUtils {

// A scroll view whose content can't be dragged: it scrolls by its scroll bar (and the wheel)
// only, so a drag over the log selects nothing and moves nothing.
class NoDragScrollRect : public Platform::ScrollView {
public:
    static void Register(Platform::TypeRegistry& r);

    void OnDrag(Platform::Vector2, Platform::Vector2) override {}
};

}  // namespace CorvaleUtils

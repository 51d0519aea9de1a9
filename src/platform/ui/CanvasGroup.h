#pragma once
// Interim: the opacity of a group of interface elements, until the interface layer lands.
#include "platform/Component.h"

namespace Platform {

class TypeRegistry;

class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha; }
    // 0 transparent .. 1 opaque.
    void SetAlpha(float value) { alpha = value; }

    static void Register(TypeRegistry& r);

private:
    float alpha = 1.0f;
};

}  // namespace Platform

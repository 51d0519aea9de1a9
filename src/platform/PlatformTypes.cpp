#include "platform/PlatformTypes.h"

#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace Platform {

void PlatformTypes::RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    [[maybe_unused]] TypeRegistry& r = TypeRegistry::Get();
    // Platform component types register here, one line each.
    MeshRenderer::Register(r);
    Camera::Register(r);
    Light::Register(r);
    WaterSurface::Register(r);
    ParticleSystem::Register(r);
    LineRenderer::Register(r);
    RectTransform::Register(r);
    Canvas::Register(r);
    CanvasScaler::Register(r);
    CanvasGroup::Register(r);
    Image::Register(r);
    TextLabel::Register(r);
    Button::Register(r);
    Slider::Register(r);
    Scrollbar::Register(r);
    ScrollView::Register(r);
    HorizontalLayoutGroup::Register(r);
}

}  // namespace Platform

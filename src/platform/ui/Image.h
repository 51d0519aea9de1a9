#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace Platform {

class TypeRegistry;
struct Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture from the sprite atlas (or a plain colour when `sprite` is empty), stretched over the
// element's rectangle. Sliced keeps the sprite's border corners unstretched (rounded panels and
// buttons); Filled shows only `fillAmount` (0..1) of the picture, from `fillOrigin`:
//   Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
//   Radial360: 0 bottom, 1 right, 2 top, 3 left, sweeping clockwise unless !fillClockwise.
class Image : public Graphic {
public:
    static void Register(TypeRegistry& r);

    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float borderScale = 1.0f;  // canvas units per sprite border pixel (Sliced)

    void SetFillAmount(float f);
    float FillAmount() const { return fillAmount; }
    void SetSprite(const std::string& name) { sprite = name; }

    void BuildMesh(DrawList& out, const UiNode& node) override;
    const Sprite& ResolvedSprite() const;
};

}  // namespace Platform

#pragma once
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

namespace Platform {

class Transform;
class TypeRegistry;

// One source of a constraint: a transform and how much it counts. Authored as
// {"sourceTransform": "Path/To/Object", "weight": 1}.
struct ConstraintSource : AuthoredRecord {
    static void Register(TypeRegistry& r);

    Ref<Transform> sourceTransform;
    float weight = 1.0f;
};

}  // namespace Platform

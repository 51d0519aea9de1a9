#pragma once
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "utils/SerializableDictionary.h"

namespace CorvaleResources::CorvaleUtils {

// Scene objects by whole number; values are authored as object paths.
class IntSceneObjectDictionary : public SerializableDictionary<int, Platform::Ref<Platform::SceneObject>> {};

}  // namespace CorvaleResources::CorvaleUtils

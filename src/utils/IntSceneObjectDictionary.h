#pragma once
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "utils/SerializableDictionary.h"

namespace CorvaleResources::CorvaleUtils {

// Scene objects by whole number; values are authored as object paths.
class IntSceneObjectDictionary : public SerializableDictionary<int, Platform::Ref<Platform::SceneObject>> {};

}  // namespace CorvaleResources::CorvaleUtils

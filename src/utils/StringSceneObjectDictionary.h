#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "utils/SerializableDictionary.h"

namespace CorvaleResources::CorvaleUtils {

// Scene objects by name; values are authored as object paths.
class StringSceneObjectDictionary
    : public SerializableDictionary<std::string, Platform::Ref<Platform::SceneObject>> {};

}  // namespace CorvaleResources::CorvaleUtils

#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "utils/SerializableDictionary.h"

namespace CorvaleResources::CorvaleUtils {

// Interface images by name; values are authored as paths to objects with an Image.
class StringImageDictionary : public SerializableDictionary<std::string, Platform::Ref<Platform::Image>> {};

}  // namespace CorvaleResources::CorvaleUtils

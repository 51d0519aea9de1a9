#pragma once
#include <string>

#include "platform/core/AuthoredEvent.h"
#include "utils/SerializableDictionary.h"

namespace CorvaleResources::CorvaleUtils {

// Authored events (lists of calls) by name.
class StringActionDictionary : public SerializableDictionary<std::string, Platform::AuthoredEvent> {};

}  // namespace CorvaleResources::CorvaleUtils

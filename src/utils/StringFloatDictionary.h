#pragma once
#include <string>

#include "utils/SerializableDictionary.h"

namespace CorvaleResources::CorvaleUtils {

// Numbers by name.
class StringFloatDictionary : public SerializableDictionary<std::string, float> {};

}  // namespace CorvaleResources::CorvaleUtils

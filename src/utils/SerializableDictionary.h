#pragma once
#include "platform/core/SerializableDictionaryBase.h"

namespace CorvaleResources::CorvaleUtils {

// A dictionary whose entries are authored (see Platform::SerializableDictionaryBase for the
// format); the concrete dictionaries fix its types.
template <class TKey, class TValue>
class SerializableDictionary : public Platform::SerializableDictionaryBase<TKey, TValue> {};

}  // namespace CorvaleResources::CorvaleUtils

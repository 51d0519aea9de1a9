/*
 * Registers the chapter record and its slot list, so the type registry knows the field by name.
 */
#include "flow/Chapter.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt::MultisceneLevelManagement {

void Chapter::Register(Platform::TypeRegistry& r) {
    r.AddRecord<Chapter>("Chapter").Field("ChapterSlots", &Chapter::ChapterSlots);
}

}  // namespace Corvale::Brinholt::MultisceneLevelManagement

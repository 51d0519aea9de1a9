#pragma once
#include <vector>

#include "flow/ChapterSlot.h"

namespace Corvale::Brinholt::MultisceneLevelManagement {

// A chapter of the chapter table: its levels in playing order.
struct Chapter : Platform::AuthoredRecord {
    std::vector<ChapterSlot> ChapterSlots;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt::MultisceneLevelManagement

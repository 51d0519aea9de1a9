#pragma once

namespace Corvale::Brinholt {

// A building site's state, stored as its int value.
enum class BuildingState { Unavailable = 0, Available = 1, Built = 2 };

}  // namespace Corvale::Brinholt

#pragma once

namespace Corvale::Brinholt {

// Layout of a cargo container's hold. The capacity is the pyramid's in both cases.
enum class StackType { Box = 0, Piramid = 1 };

}  // namespace Corvale::Brinholt

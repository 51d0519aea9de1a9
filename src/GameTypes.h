#pragma once

namespace Corvale::Brinholt {

// Registers every game component, data asset and record type for authored data (and the
// platform's, first). Idempotent. Each game class adds its Register call to GameTypes.cpp.
class GameTypes {
public:
    static void RegisterAll();
};

}  // namespace Corvale::Brinholt

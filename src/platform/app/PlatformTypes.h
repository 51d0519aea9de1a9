#pragma once

namespace Platform {

// Registers the platform's own component and asset types for authored data. Idempotent.
// Each platform piece adds its Register call to PlatformTypes.cpp.
class PlatformTypes {
public:
    static void RegisterAll();
};

}  // namespace Platform

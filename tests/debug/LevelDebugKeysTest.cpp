/*
 * Guards the debug key bindings, which refer to components and operations by name, against names
 * the type registry cannot resolve.
 */
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "debug/LevelDebugKeys.h"
#include "platform/core/TypeRegistry.h"

using namespace Platform;

TEST(LevelDebugKeys, TheGamesBindingsNameRegisteredOperations) {
    Corvale::Brinholt::GameTypes::RegisterAll();
    const auto bindings = Corvale::Brinholt::LevelDebugKeys::Bindings();
    // An empty list would skip the loop and pass unchecked.
    ASSERT_FALSE(bindings.empty());
    for (const auto& b : bindings) {
        const ComponentType* type = TypeRegistry::Get().FindComponent(b.component);
        ASSERT_NE(type, nullptr) << b.component;
        EXPECT_NE(type->FindOperation(b.operation), nullptr) << b.component << "." << b.operation;
    }
}

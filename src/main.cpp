#include <cstdio>
#include <string>
#include <vector>

#include "debug/LevelDebugKeys.h"
#include "GameTypes.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Platform::ParseArguments(args, error);
    if (!options) {
        Platform::Log::Error(error);
        std::fputs(Platform::UsageText().c_str(), stderr);
        return 2;
    }
    Corvale::Brinholt::GameTypes::RegisterAll();
    options->debugKeyBindings = Corvale::Brinholt::LevelDebugKeys::Bindings();
    return Platform::Application(*options).Run();
}

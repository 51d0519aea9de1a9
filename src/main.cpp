/*
 * Starts the program in one of two modes: a first argument of "simulate" hands the arguments after
 * it to SimulateCommand, and otherwise the arguments are parsed into the options of an Application
 * that runs until it returns an exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "debug/LevelDebugKeys.h"
#include "debug/SimulateCommand.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "simulate") {
        Corvale::Brinholt::GameTypes::RegisterAll();
        return Corvale::Brinholt::SimulateCommand::Main({args.begin() + 1, args.end()});
    }
    std::string error;
    auto options = Platform::ParseArguments(args, error);
    if (!options) {
        Platform::Log::Error(error);
        std::fputs(Platform::UsageText().c_str(), stderr);
        return 2;
    }
    // Comes after parsing, so a bad command line ends with code 2 before anything is registered.
    Corvale::Brinholt::GameTypes::RegisterAll();
    options->debugKeyBindings = Corvale::Brinholt::LevelDebugKeys::Bindings();
    return Platform::Application(*options).Run();
}

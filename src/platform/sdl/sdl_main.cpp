// The game as people play it: the command line, one window, then the game's entry routine.
#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineAction::help: std::fputs(kHelpText, stdout); return 0;
        case CommandLineAction::version: std::printf("hoofstorm %s\n", kGameVersion); return 0;
        case CommandLineAction::bad:
            std::fprintf(stderr, "hoofstorm: %s\n%s", error.c_str(), kUsageLine);
            return 2;
        case CommandLineAction::run: break;
    }
    if (!sdlStart(options)) return 1;
    int status = gameMain();
    std::fflush(stdout);
    sdlStop();
    return status;
}

// hoofstorm-headless: the whole program in virtual time, fed from a script. Its standard
// output is the program's console text (plus the script's state lines); its exit status is
// the program's, or 124 when the time limit comes first, or 2 for a bad command line or script.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file_folders.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "runner_options.h"
#include "script.h"
#include "script_driver.h"

int main(int argc, char** argv) {
    RunnerOptions options;
    std::string error;
    if (!parseRunnerOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "hoofstorm-headless: %s\n%s", error.c_str(), kRunnerUsage);
        return 2;
    }
    // The whole script is read and checked before the program starts, and before the
    // directory changes, so its path means what it meant to the caller.
    Script script;
    if (!options.scriptPath.empty() && !loadScript(options.scriptPath, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // --data and --save-dir too mean what they meant to the caller.
    std::error_code failed;
    if (!options.dataFolder.empty())
        options.dataFolder = std::filesystem::absolute(options.dataFolder, failed).string();
    if (!options.saveFolder.empty())
        options.saveFolder = std::filesystem::absolute(options.saveFolder, failed).string();
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
        std::fprintf(stderr, "hoofstorm-headless: cannot enter '%s': %s\n",
                     options.directory.c_str(), std::strerror(errno));
        return 2;
    }

    headlessReset();
    if (!setUpFileFolders({options.dataFolder, options.saveFolder}, error)) {
        std::fprintf(stderr, "hoofstorm-headless: %s\n%s", error.c_str(), kRunnerUsage);
        return 2;
    }
    headlessSetTimeOfDay(options.seed);
    headlessSetTimeLimit(options.maxSeconds * 1000000000ull);
    startScript(script);
    int status = gameMain();
    std::fflush(stdout);
    return status;
}

// hoofstorm-pics: look into images.dat, take its pictures out as PCX and PNG files, build a
// new archive from repainted PCX files, and lay them all out on one contact sheet.
#include <cstdio>
#include <string>
#include <vector>

#include "pics_commands.h"
#include "platform/host/host_paths.h"
#include "platform/host/options.h"

namespace {

constexpr const char* kProgram = "hoofstorm-pics";
constexpr const char* kUsage =
    "usage: hoofstorm-pics list images.dat\n"
    "       hoofstorm-pics export images.dat FOLDER   (writes NN.pcx and NN.png)\n"
    "       hoofstorm-pics build FOLDER images.dat    (reads 00.pcx, 01.pcx, ...)\n"
    "       hoofstorm-pics sheet images.dat FILE.png  (each picture at 2x, numbered)\n";

const ProgramHelp kProgramHelp = {
    kUsage,
    "Looks into the game's picture archive, takes its pictures out and puts them back.",
    "PCX files are 320 x 200 with 256 colours, as the export writes them.\n",
};

}  // namespace

int main(int argc, char** argv) {
    hostUtf8Arguments(argc, argv);
    std::vector<std::string> words;
    std::string error;
    OptionsRead read = readOptions(argc, argv, &words, error);
    if (answeredHelpOrVersion(read, kProgram, optionsHelp(kProgramHelp))) return 0;
    if (read == OptionsRead::run) {
        auto is = [&words](const char* command, size_t operands) {
            return words.size() == operands + 1 && words[0] == command;
        };
        const char* first = words.size() > 1 ? words[1].c_str() : nullptr;
        const char* second = words.size() > 2 ? words[2].c_str() : nullptr;
        if (is("list", 1)) return listArchive(first, stdout, stderr);
        if (is("export", 2)) return exportArchive(first, second, stdout, stderr);
        if (is("build", 2)) return buildArchive(first, second, stdout, stderr);
        if (is("sheet", 2)) return writeContactSheet(first, second, stdout, stderr);
    }
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

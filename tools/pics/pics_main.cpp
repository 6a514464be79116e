// hoofstorm-pics: look into images.dat, take its pictures out as PCX and PNG files, build a
// new archive from repainted PCX files, and lay them all out on one contact sheet.
#include <cstdio>
#include <cstring>

#include "pics_commands.h"

namespace {

void usage(FILE* to) {
    std::fputs(
        "usage: hoofstorm-pics list images.dat\n"
        "       hoofstorm-pics export images.dat FOLDER   (writes NN.pcx and NN.png)\n"
        "       hoofstorm-pics build FOLDER images.dat    (reads 00.pcx, 01.pcx, ...)\n"
        "       hoofstorm-pics sheet images.dat FILE.png  (every picture at 2x, numbered)\n"
        "PCX files are 320 x 200 with 256 colours, as the export writes them.\n",
        to);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return listArchive(argv[2], stdout, stderr);
    if (argc == 4 && std::strcmp(argv[1], "export") == 0)
        return exportArchive(argv[2], argv[3], stdout, stderr);
    if (argc == 4 && std::strcmp(argv[1], "build") == 0)
        return buildArchive(argv[2], argv[3], stdout, stderr);
    if (argc == 4 && std::strcmp(argv[1], "sheet") == 0)
        return writeContactSheet(argv[2], argv[3], stdout, stderr);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    usage(stderr);
    return 2;
}

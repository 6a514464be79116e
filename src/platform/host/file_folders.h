// Which folders the game's files live in on this machine, chosen once at start from the command
// line, the current folder, the program's own folder, the install and the player's data folder.
// Shared by the window program and the headless runner.
//
// images.dat is looked for in: --data DIR, the current folder, the program's folder, the
// installed data folder. ZOVI.DAT is kept in the first of: --save-dir DIR; the current folder
// when it holds a ZOVI.DAT the player may write, or when the player may make files there and it
// is where images.dat was found (a portable folder); else $XDG_DATA_HOME/hoofstorm
// (~/.local/share/hoofstorm), made with its parents.
//
// On Windows the copy says itself where it keeps its files, never the current folder or the
// rights the player has there: a copy with portable.txt beside the program (the zip ships it)
// keeps everything beside the program; any other, the installed one above all (the installer
// puts installed.txt beside it), keeps everything in %APPDATA%\Hoofstorm. --save-dir still wins.
#pragma once

#include <string>
#include <vector>

constexpr const char* kDataFileName = "images.dat";
constexpr const char* kSaveFileName = "ZOVI.DAT";
// The marks a Windows copy carries beside its program.
constexpr const char* kInstalledMarkName = "installed.txt";
constexpr const char* kPortableMarkName = "portable.txt";

enum class CopyMark { none, installed, portable };

struct FolderOptions {
    std::string data;  // --data DIR, empty when not given
    std::string save;  // --save-dir DIR, empty when not given
    // A playback keeps its saves in a folder of its own: none is chosen or made here.
    bool noSaveFolder = false;
};

// The places the host offers, besides the options. hostFolderPlaces() reads them from the
// machine; tests make their own.
struct FolderPlaces {
    std::string current;                 // the current folder, absolute
    std::string program;                 // the running program's folder; empty when unknown
    std::vector<std::string> installed;  // the install's data folders, most likely first
    std::string xdgDataHome;             // $XDG_DATA_HOME as set (used only when absolute)
    std::string home;                    // the player's home folder
    std::string appData;                 // %APPDATA% on Windows, where it wins over the two above
    // Windows: the mark beside the program (installed wins where a folder has both). Where
    // %APPDATA% is known, the saves follow the mark alone.
    CopyMark mark = CopyMark::none;
};

struct FileFolders {
    bool dataFound = false;
    std::string data;                   // images.dat's folder ("" for the current folder)
    std::vector<std::string> dataTried; // every folder looked in, in order
    std::string save;                   // ZOVI.DAT's folder ("" for the current folder)
    std::string saveWarning;            // set when the save folder could not be made
    const char* saveNotice = "";        // and the player's few words of it
    // Where the window keeps its settings when the copy says so (a portable Windows copy:
    // beside the program); "" for the host's usual place.
    std::string settings;
    // An installed Windows copy's own folder, where the earlier rule kept its saves when it was
    // started there (from its Start-menu entry, or the installer's last page): a ZOVI.DAT found
    // there is merged into the one in use once (former_save.h). "" when there is none to look in.
    std::string formerSave;
};

FolderPlaces hostFolderPlaces();

// Picks both folders and makes the save folder when it has to. False, with `error` (one line),
// when an option names something that cannot serve: a --data that is not a folder, a --save-dir
// that is not one and cannot be made. When images.dat is found nowhere, no save folder is made.
bool chooseFileFolders(const FolderOptions& options, const FolderPlaces& places,
                       FileFolders& chosen, std::string& error);

// chooseFileFolders with the host's places, then hands the result to the machine
// (pcSetDataFolder, pcSetSaveFolder, the folders tried); a warning about the save folder goes
// to standard error.
bool setUpFileFolders(const FolderOptions& options, std::string& error);
// What the last setUpFileFolders chose.
const FileFolders& chosenFileFolders();

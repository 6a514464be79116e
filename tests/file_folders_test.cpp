// Where images.dat is looked for and where ZOVI.DAT is kept: the command line, the current
// folder, the program's folder, the install and the player's data folder, on real folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/file_folders.h"
#include "support/as_player.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

// A machine of folders in the scratch directory: "here" is the current folder; the program
// lives in "program"; two install folders, a home and an XDG data folder.
class Folders : public ::testing::Test {
protected:
    // The folders start without any images.dat, so each test decides through putImages where the
    // search can succeed.
    void SetUp() override {
        root = enterScratchDirectory();
        for (const char* folder :
             {"here", "program", "installed", "installed-fixed", "home", "data"})
            fs::create_directory(root / folder);
        // The process itself moves here, so a relative name such as the ZOVI.DAT one test writes
        // lands in the very folder places.current names.
        fs::current_path(root / "here");
        places.current = (root / "here").string();
        places.program = (root / "program").string();
        places.installed = {(root / "installed").string(), (root / "installed-fixed").string()};
        // "deep" is not created with the others, so its presence later tells whether a save folder
        // was made.
        places.xdgDataHome = (root / "data" / "deep").string();
        places.home = (root / "home").string();
    }

    // Plain text is enough, because these tests turn on the name being there and not on what the
    // file holds.
    void putImages(const fs::path& folder) { std::ofstream(folder / kDataFileName) << "pictures"; }

    // Serves the searches that must succeed, including those that find no images. Being non-void
    // it cannot use ASSERT_TRUE, so after a failure the test goes on with whatever was filled in.
    FileFolders choose(const FolderOptions& options = {}) {
        FileFolders chosen;
        std::string error;
        EXPECT_TRUE(chooseFileFolders(options, places, chosen, error)) << error;
        return chosen;
    }

    std::string folder(const char* name) const { return (root / name).string(); }

    fs::path root;
    // Read afresh by each choose(), so a test may change a field between two calls.
    FolderPlaces places;
};

struct DataCase {
    // Becomes part of the test's name, so it must be unique and keep to letters, digits and
    // underscores.
    const char* name;
    std::vector<const char*> withImages;  // folders holding images.dat
    bool giveData;                        // --data points at "given"
    const char* expected;                 // where it is found ("" the current folder)
    // In search order, ending with the folder that held the images.
    std::vector<const char*> tried;
};

// Several cases put images further on as well, to show that the search stops. In MovedInstall both
// install folders hold them, yet "installed-fixed" is missing from the tried list because
// "installed" came first.
const DataCase kDataCases[] = {
    {"OptionFirst", {"given", "here", "program"}, true, "given", {"given"}},
    {"OptionWithoutImagesFallsThrough", {"here"}, true, "", {"given", "here"}},
    {"CurrentFolder", {"here", "program", "installed"}, false, "", {"here"}},
    {"ProgramFolder", {"program", "installed"}, false, "program", {"here", "program"}},
    {"MovedInstall", {"installed", "installed-fixed"}, false, "installed",
     {"here", "program", "installed"}},
    {"FixedInstall", {"installed-fixed"}, false, "installed-fixed",
     {"here", "program", "installed", "installed-fixed"}},
};

class DataSearch : public Folders, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataSearch, TakesTheFirstFolderThatHoldsImages) {
    const DataCase& c = GetParam();
    // Made in every case, since SetUp does not make it and a --data that names no folder is
    // refused.
    fs::create_directory(root / "given");
    for (const char* name : c.withImages) putImages(root / name);
    FolderOptions options;
    if (c.giveData) options.data = folder("given");
    FileFolders chosen = choose(options);
    EXPECT_TRUE(chosen.dataFound);
    // The current folder is reported as "" and not by its path, although the tried list below
    // gives it in full.
    EXPECT_EQ(chosen.data, *c.expected == '\0' ? "" : folder(c.expected));
    std::vector<std::string> tried;
    for (const char* name : c.tried) tried.push_back(folder(name));
    EXPECT_EQ(chosen.dataTried, tried);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataSearch, ::testing::ValuesIn(kDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Finding no images is not an error: choose() still expects success, and only dataFound tells the
// difference.
TEST_F(Folders, FoundNowhereListsEveryFolderAndMakesNoSaveFolder) {
    FileFolders chosen = choose();
    EXPECT_FALSE(chosen.dataFound);
    EXPECT_EQ(chosen.dataTried, (std::vector<std::string>{folder("here"), folder("program"),
                                                          folder("installed"),
                                                          folder("installed-fixed")}));
    EXPECT_FALSE(fs::exists(root / "data" / "deep"));
}

TEST_F(Folders, SomethingThatOnlyBearsTheNameEndsTheSearch) {
    // A folder or a FIFO called images.dat is what the player will hear about, not a copy
    // found further on.
    putImages(root / "program");
    fs::create_directory(root / "here" / kDataFileName);
    FileFolders chosen = choose();
    EXPECT_TRUE(chosen.dataFound);
    EXPECT_EQ(chosen.data, "");
    EXPECT_EQ(chosen.dataTried, std::vector<std::string>{folder("here")});
    // The name must be free again before mkfifo can take it; fs::remove manages this because the
    // folder is empty.
    fs::remove(root / "here" / kDataFileName);
    // Nothing ever writes to this FIFO, so a search that opened it for reading in the ordinary
    // blocking way would hang here.
    ASSERT_EQ(mkfifo((root / "here" / kDataFileName).c_str(), 0600), 0);
    chosen = choose();
    EXPECT_EQ(chosen.data, "");
}

TEST_F(Folders, RelativeDataOptionIsShownAsTheFolderItMeans) {
    fs::create_directory(root / "here" / "sub");
    // "sub" holds no images, so the search goes past it; only the first entry matters, made
    // absolute and without its trailing slash.
    FileFolders chosen = choose({"sub/", ""});
    EXPECT_EQ(chosen.dataTried.front(), folder("here") + "/sub");
}

// ---- the save folder ----

TEST_F(Folders, PortableFolderKeepsItsSaves) {
    putImages(root / "here");
    EXPECT_EQ(choose().save, "");
    // The option gives the full path, yet the answer must still be "", the same as without it.
    EXPECT_EQ(choose({folder("here"), ""}).save, "") << "--data naming the current folder";
}

TEST_F(Folders, WritableSaveInTheCurrentFolderIsKept) {
    // With the pictures elsewhere, only the ZOVI.DAT written next can keep the saves in the
    // current folder.
    putImages(root / "program");
    std::ofstream("ZOVI.DAT") << "scores";
    EXPECT_EQ(choose().save, "");
}

TEST_F(Folders, OtherwiseThePlayersDataFolderMadeWithItsParents) {
    putImages(root / "program");
    FileFolders chosen = choose();
    EXPECT_EQ(chosen.save, folder("data") + "/deep/hoofstorm");
    EXPECT_TRUE(fs::is_directory(chosen.save));
    EXPECT_EQ(chosen.saveWarning, "");
}

TEST_F(Folders, DataHomeUnsetOrRelativeMeansTheHomeFolder) {
    putImages(root / "program");
    for (const char* xdg : {"", "relative/data"}) {
        places.xdgDataHome = xdg;
        EXPECT_EQ(choose().save, folder("home") + "/.local/share/hoofstorm") << xdg;
    }
}

TEST_F(Folders, SaveOptionWinsAndIsMade) {
    // Pictures here would by themselves make the current folder the save folder, so the option is
    // seen to beat them.
    putImages(root / "here");
    FileFolders chosen = choose({"", folder("saves") + "/nested"});
    EXPECT_EQ(chosen.save, folder("saves") + "/nested");
    EXPECT_TRUE(fs::is_directory(chosen.save));
}

TEST_F(Folders, SaveFolderThatCannotBeMadeIsAWarningNotAnEnd) {
    putImages(root / "program");
    // A plain file in the way stops the folder being made even for root, whom permission bits
    // would not stop.
    std::ofstream(root / "data" / "deep") << "a file where the folder should be";
    FileFolders chosen = choose();
    EXPECT_EQ(chosen.save, folder("data") + "/deep/hoofstorm");
    EXPECT_NE(chosen.saveWarning.find("cannot make the save folder"), std::string::npos);
}

// ---- Windows: the copy's mark decides ----

struct MarkCase {
    const char* name;
    CopyMark mark;
    bool writableSaveHere;  // a ZOVI.DAT in the current folder, as the earlier rule left one
    const char* save;       // the save folder chosen, from the scratch root
    const char* settings;   // "" for the host's usual place
    const char* former;     // the folder a ZOVI.DAT is merged from, "" for none
};

const MarkCase kMarkCases[] = {
    // Started from its own folder, which the player may write (a per-user install, the
    // installer's last page): still %APPDATA%, and the table the earlier rule left there is
    // merged.
    {"InstalledStartedInItsFolder", CopyMark::installed, false, "appdata/Hoofstorm", "", "program"},
    {"InstalledBesideAnOldTable", CopyMark::installed, true, "appdata/Hoofstorm", "", "program"},
    // The zip's copy, started from anywhere: everything beside the program.
    {"PortableStartedElsewhere", CopyMark::portable, true, "program", "program", ""},
    // No mark (a program copied out on its own): %APPDATA%, and nothing to merge from.
    {"Unmarked", CopyMark::none, true, "appdata/Hoofstorm", "", ""},
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MarkedCopy : public Folders, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkedCopy, KeepsItsFilesWhereItsMarkSaysWhateverTheCurrentFolder) {
    const MarkCase& c = GetParam();
    places.appData = folder("appdata");
    places.mark = c.mark;
    // The pictures both here and beside the program, the current folder the player's own.
    putImages(root / "here");
    putImages(root / "program");
    if (c.writableSaveHere) std::ofstream(root / "here" / kSaveFileName) << "scores";
    FileFolders chosen = choose();
    EXPECT_EQ(chosen.save, folder(c.save));
    EXPECT_TRUE(fs::is_directory(chosen.save));
    EXPECT_EQ(chosen.settings, *c.settings == '\0' ? "" : folder(c.settings));
    EXPECT_EQ(chosen.formerSave, *c.former == '\0' ? "" : folder(c.former));

    // --save-dir still wins, and then nothing is merged.
    chosen = choose({"", folder("chosen")});
    EXPECT_EQ(chosen.save, folder("chosen"));
    EXPECT_EQ(chosen.formerSave, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkedCopy, ::testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadOption {
    const char* name;
    FolderOptions options;  // paths relative to the scratch root
    // A fragment to look for in the message, not the whole of it.
    const char* error;
};

TEST_F(Folders, OptionsThatNameNoFolderAreRefused) {
    std::ofstream(root / "a-file") << "not a folder";
    const BadOption cases[] = {
        {"missing data", {"no-such-folder", ""}, "--data: '"},
        {"data is a file", {"a-file", ""}, "is not a folder"},
        {"save is a file", {"", "a-file"}, "--save-dir: cannot make the folder '"},
        {"save under a file", {"", "a-file/saves"}, "--save-dir: cannot make the folder '"},
    };
    for (const BadOption& c : cases) {
        FolderOptions options = c.options;
        // An empty option must stay empty: folder("") would name the scratch root, a real folder,
        // and so turn a missing option into a given one.
        if (!options.data.empty()) options.data = folder(options.data.c_str());
        if (!options.save.empty()) options.save = folder(options.save.c_str());
        FileFolders chosen;
        std::string error;
        // Called directly because choose() would count the refusal as a failure.
        EXPECT_FALSE(chooseFileFolders(options, places, chosen, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// As a player: a folder or a file root could write but the player may not.
TEST_F(Folders, CurrentFolderThePlayerMayNotWriteIsNotTheSaveFolder) {
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read |
                               fs::perms::others_read;
    openWayForPlayer(root / "here");
    // The expected save folder lies under "data", so the player needs to be able to write there.
    giveToPlayer(root / "data", open);

    // Pictures here, but the folder takes no new file from the player.
    putImages(root / "here");
    // Comes to 0545: the execute bits let the player reach images.dat inside, while the missing
    // write bits forbid a new file.
    fs::permissions(root / "here", readOnly | fs::perms::owner_exec | fs::perms::others_exec);
    // The chosen path comes back as the text written to stderr, so nothing else may be printed
    // there.
    std::string said = runAsPlayer([this] { fprintf(stderr, "%s", choose().save.c_str()); });
    EXPECT_EQ(said, folder("data") + "/deep/hoofstorm");

    // A ZOVI.DAT here the player may not write, the pictures elsewhere.
    fs::permissions(root / "here", open);
    // Without the pictures, the read-only ZOVI.DAT is the only thing left that could speak for
    // this folder.
    fs::remove(root / "here" / kDataFileName);
    putImages(root / "program");
    std::ofstream(root / "here" / kSaveFileName) << "scores";
    giveToPlayer(root / "here" / kSaveFileName, readOnly);
    said = runAsPlayer([this] { fprintf(stderr, "%s", choose().save.c_str()); });
    EXPECT_EQ(said, folder("data") + "/deep/hoofstorm");
}

}  // namespace

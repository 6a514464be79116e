// One table where the earlier rule kept two: a ZOVI.DAT left in an installed copy's own folder
// merged into the one in use by the table's own rule, once, with the old file kept under
// another name, on every host. (A folder that refuses the rename is in zovi_file_posix_test.)
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/former_save.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/zovi_file.h"
#include "support/machine.h"
#include "support/zovi_bytes.h"

namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::pair<const char*, uint32_t>>;

ZoviFile tableOf(int8_t speed, const Rows& rows) {
    ZoviFile table;
    std::memset(&table, 0, sizeof table);
    table.speed = speed;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::strncpy(table.names[i], rows[i].first, sizeof table.names[i]);
        table.scores[i] = rows[i].second;
    }
    return table;
}

Rows rowsOf(const ZoviFile& table) {
    Rows rows;
    for (int i = 0; i < 8; ++i)
        if (table.scores[i] != 0 || table.names[i][0] != '\0')
            rows.emplace_back(table.names[i], uint32_t{table.scores[i]});
    return rows;
}

// Names as text that outlives the table they came from.
std::vector<std::pair<std::string, uint32_t>> named(const Rows& rows) {
    return {rows.begin(), rows.end()};
}

struct MergeCase {
    const char* name;
    Rows table;
    Rows former;
    Rows expected;
    bool changed;
};

const MergeCase kMergeCases[] = {
    {"InterleavedByScore",
     {{"Ana", 900}, {"Ben", 500}, {"Cleo", 100}},
     {{"Dov", 700}, {"Eli", 300}},
     {{"Ana", 900}, {"Dov", 700}, {"Ben", 500}, {"Eli", 300}, {"Cleo", 100}},
     true},
    // Among equal scores the one already in the table stays above, and the former table's
    // own order holds among its rows.
    {"EqualScoresKeepTheTablesFirst",
     {{"Ana", 500}},
     {{"Bo", 500}, {"Cy", 500}},
     {{"Ana", 500}, {"Bo", 500}, {"Cy", 500}},
     true},
    {"EmptyRowsHaveNoPlace", {{"Ana", 500}}, {}, {{"Ana", 500}}, false},
    // Eight places: the lowest scores of the two fall off, as a new score pushes one off.
    {"OnlyEightPlaces",
     {{"a", 80}, {"b", 70}, {"c", 60}, {"d", 50}, {"e", 40}, {"f", 30}},
     {{"g", 75}, {"h", 55}, {"i", 35}, {"j", 5}},
     {{"a", 80}, {"g", 75}, {"b", 70}, {"c", 60}, {"h", 55}, {"d", 50}, {"e", 40}, {"i", 35}},
     true},
    {"NothingLowEnoughToPlace",
     {{"a", 80}, {"b", 70}, {"c", 60}, {"d", 50}, {"e", 40}, {"f", 30}, {"g", 20}, {"h", 10}},
     {{"x", 10}, {"y", 3}},
     {{"a", 80}, {"b", 70}, {"c", 60}, {"d", 50}, {"e", 40}, {"f", 30}, {"g", 20}, {"h", 10}},
     false},
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class TableMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(TableMerge, PlacesEveryFormerRowAsANewScoreIsPlaced) {
    const MergeCase& c = GetParam();
    ZoviFile table = tableOf(3, c.table);
    std::memset(table.reserved1, 0x5A, sizeof table.reserved1);
    ZoviFile former = tableOf(1, c.former);
    std::memset(former.reserved1, 0xA5, sizeof former.reserved1);
    EXPECT_EQ(mergeTables(&table, former), c.changed);
    EXPECT_EQ(named(rowsOf(table)), named(c.expected));
    EXPECT_EQ(table.speed, 3) << "the speed stays the table's";
    EXPECT_EQ(table.reserved1[0], 0x5A) << "so do its reserved bytes";
}

INSTANTIATE_TEST_SUITE_P(Cases, TableMerge, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The save folder "saves" (standing for %APPDATA%\Hoofstorm) and the install folder "program".
class FormerSave : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        root = enterScratchDirectory();
        fs::create_directory(root / "saves");
        fs::create_directory(root / "program");
        pcSetSaveFolder((root / "saves").string());
    }

    std::string merge() {
        testing::internal::CaptureStderr();
        mergeFormerSaveFile((root / "program").string(), kZoviFileName, gameSaveMerge());
        return testing::internal::GetCapturedStderr();
    }
    ZoviFile tableIn(const char* folder) { return recordOf(readBytes(root / folder / kZoviFileName)); }
    void put(const char* folder, const ZoviFile& table) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&table);
        writeBytes(root / folder / kZoviFileName, std::vector<uint8_t>(bytes, bytes + sizeof table));
    }

    fs::path root;
};

TEST_F(FormerSave, BothTablesBecomeOneAndTheOldFileIsKeptRenamed) {
    const ZoviFile former = tableOf(4, {{"Zoë", 1200}, {"Ilya", 40}});
    put("saves", tableOf(2, {{"Mira", 800}, {"Tom", 90}}));
    put("program", former);
    std::string said = merge();
    EXPECT_EQ(named(rowsOf(tableIn("saves"))),
              named({{"Zoë", 1200}, {"Mira", 800}, {"Tom", 90}, {"Ilya", 40}}));
    EXPECT_EQ(tableIn("saves").speed, 2);
    EXPECT_FALSE(fs::exists(root / "program" / kZoviFileName));
    const fs::path kept = root / "program" / "ZOVI-merged.DAT";
    const auto* bytes = reinterpret_cast<const uint8_t*>(&former);
    EXPECT_EQ(readBytes(kept), std::vector<uint8_t>(bytes, bytes + sizeof former));
    EXPECT_NE(said.find("were merged into " + (root / "saves" / kZoviFileName).string()),
              std::string::npos) << said;
    EXPECT_NE(said.find("kept as " + kept.string()), std::string::npos) << said;

    // Once: a later start finds nothing to merge and says nothing.
    const ZoviFile merged = tableIn("saves");
    EXPECT_EQ(merge(), "");
    EXPECT_EQ(named(rowsOf(tableIn("saves"))), named(rowsOf(merged)));
}

TEST_F(FormerSave, WithNoTableInUseTheFormerOneBecomesIt) {
    const ZoviFile former = tableOf(4, {{"Zoë", 1200}});
    put("program", former);
    merge();
    EXPECT_EQ(named(rowsOf(tableIn("saves"))), named({{"Zoë", 1200}}));
    EXPECT_EQ(tableIn("saves").speed, 4) << "the player's speed comes along";
}

TEST_F(FormerSave, AnEarlierMergesFileIsNeverReplaced) {
    // Scores left once more after an earlier merge (the old version put back and played).
    writeBytes(root / "program" / "ZOVI-merged.DAT", {1, 2, 3});
    put("saves", tableOf(2, {{"Mira", 800}}));
    put("program", tableOf(2, {{"Ugo", 300}}));
    merge();
    EXPECT_EQ(readBytes(root / "program" / "ZOVI-merged.DAT"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(fs::exists(root / "program" / "ZOVI-merged-2.DAT"));
    EXPECT_EQ(named(rowsOf(tableIn("saves"))), named({{"Mira", 800}, {"Ugo", 300}}));
}

TEST_F(FormerSave, NothingToDoWithoutAFormerFileOrWhenItIsTheFileInUse) {
    put("saves", tableOf(2, {{"Mira", 800}}));
    EXPECT_EQ(merge(), "");
    EXPECT_EQ(othersIn(root / "saves", kZoviFileName), std::vector<std::string>{});
    // --save-dir naming the install folder: the file there is the one in use.
    pcSetSaveFolder((root / "program").string());
    put("program", tableOf(2, {{"Ugo", 300}}));
    EXPECT_EQ(merge(), "");
    EXPECT_EQ(named(rowsOf(tableIn("program"))), named({{"Ugo", 300}}));
    EXPECT_FALSE(fs::exists(root / "program" / "ZOVI-merged.DAT"));
}

}  // namespace

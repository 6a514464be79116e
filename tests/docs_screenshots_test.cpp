// The pictures at the top of README are what the game draws: the headless runner plays the
// script beside them, and its pictures must be theirs pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/machine.h"
#include "support/png_reading.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

TEST(DocsScreenshots, AreWhatTheRunnerDrawsNow) {
    fs::path folder = enterScratchDirectory();
    installImages();
    fs::path shown = fs::path(HOOFSTORM_SOURCE_DIR) / "docs" / "images";
    RunnerResult run = runScript(folder, wholeFile(shown / "screenshots.script"), "--max-seconds 120");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"menu.png", "level.png"}) {
        SCOPED_TRACE(name);
        PngImage drawn = readPng((folder / name).string());
        PngImage committed = readPng((shown / name).string());
        ASSERT_FALSE(drawn.pixels.empty()) << "the runner wrote no " << name;
        ASSERT_FALSE(committed.pixels.empty()) << "docs/images/" << name << " cannot be read";
        EXPECT_EQ(drawn.width, committed.width);
        EXPECT_EQ(drawn.height, committed.height);
        EXPECT_TRUE(drawn.pixels == committed.pixels)
            << "docs/images/" << name << " is no longer what the game draws; "
            << "`make docs-screenshots` draws it anew";
    }
}

}  // namespace

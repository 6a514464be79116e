#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/palette.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/machine.h"

namespace {

using Colours = std::array<uint8_t, 768>;

Colours dacNow() {
    Colours colours;
    std::memcpy(colours.data(), platformDacTable(), 768);
    return colours;
}

Colours filled(uint8_t value) {
    Colours colours;
    colours.fill(value);
    return colours;
}

// A table with every component different, to see which entries a fade touched.
Colours ramp() {
    Colours colours;
    for (int i = 0; i < 768; ++i) colours[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
    return colours;
}

uint64_t retraceNumber(uint64_t nanos) { return nanos * kRetraceHz / 1000000000ull; }

// Records the colour tables the display shows during a fade (each seen at the next wait, so
// the last step, which the final write replaces at once, is never on show), how many whole
// tables went to the data port, and the retraces waited for (each wait ends as one begins).
class FadeRecorder {
public:
    FadeRecorder() {
        platformDelay(5);  // well clear of a retrace pulse, so the count below is exact
        startNanos = headlessNowNanos();
        version = startVersion = pcDacVersion();
        headlessSetDriver([this](uint64_t) {
            noteWrite();
            return UINT64_MAX;
        });
    }
    ~FadeRecorder() { headlessSetDriver(nullptr); }
    // Call after the fade has returned: its final write is seen here.
    void finish() {
        noteWrite();
        retraces = retraceNumber(headlessNowNanos()) - retraceNumber(startNanos);
        elapsedNanos = headlessNowNanos() - startNanos;
        tablesWritten = (pcDacVersion() - startVersion) / 768;
        componentsLeftOver = (pcDacVersion() - startVersion) % 768;
    }
    std::vector<Colours> writes;  // what was shown, the final write last
    uint64_t tablesWritten = 0;
    uint64_t componentsLeftOver = 0;
    uint64_t retraces = 0;
    uint64_t elapsedNanos = 0;

private:
    void noteWrite() {
        if (pcDacVersion() == version) return;
        version = pcDacVersion();
        writes.push_back(dacNow());
    }
    uint64_t startNanos;
    uint64_t version;
    uint64_t startVersion;
};

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine(600);
        platformSetVideoMode(kVideoModeGraphics);
    }
};

TEST_F(PaletteTest, WholeTableWritesAndReadsBackInEntryOrder) {
    Colours colours = ramp();
    writeDac(colours.data());
    EXPECT_EQ(dacNow(), colours);
    Colours back{};
    readDac(back.data());
    EXPECT_EQ(back, colours);

    setDacAll(0x100 + 12, 0x200 + 34, 56);  // only the low byte reaches the port
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(platformDacTable()[3 * i], 12) << i;
        ASSERT_EQ(platformDacTable()[3 * i + 1], 34) << i;
        ASSERT_EQ(platformDacTable()[3 * i + 2], 56) << i;
    }
}

// The game's fade out: white goes 63, 62, ... over the 35 steps, then straight to 0.
TEST_F(PaletteTest, FadeOutStepValuesOfAFullComponent) {
    setDacAll(63, 63, 63);
    FadeRecorder recorder;
    fadeToColour(0, 255, 0, 0, 0, 35);
    recorder.finish();
    EXPECT_EQ(recorder.tablesWritten, 36u);
    ASSERT_EQ(recorder.writes.size(), 35u);  // steps 0 ... 33 and the final write
    for (int s = 0; s < 34; ++s) {
        int expected = 63 - (63 * s) / 35;
        EXPECT_EQ(recorder.writes[s][0], expected) << "step " << s;
        EXPECT_EQ(recorder.writes[s], filled(static_cast<uint8_t>(expected))) << "step " << s;
    }
    EXPECT_EQ(recorder.writes[0][0], 63);
    EXPECT_EQ(recorder.writes[1][0], 62);
    EXPECT_EQ(recorder.writes[33][0], 4);
    EXPECT_EQ(recorder.writes[34], filled(0));
}

TEST_F(PaletteTest, FadeInStepValuesOfAFullComponent) {
    setDacAll(0, 0, 0);
    Colours white = filled(63);
    FadeRecorder recorder;
    fadeToPalette(0, 255, white.data(), 35);
    recorder.finish();
    EXPECT_EQ(recorder.tablesWritten, 36u);
    ASSERT_EQ(recorder.writes.size(), 35u);
    for (int s = 0; s < 34; ++s)
        EXPECT_EQ(recorder.writes[s], filled(static_cast<uint8_t>((63 * s) / 35))) << "step " << s;
    EXPECT_EQ(recorder.writes[0][0], 0);
    EXPECT_EQ(recorder.writes[1][0], 1);
    EXPECT_EQ(recorder.writes[33][0], 59);
    EXPECT_EQ(recorder.writes[34], white);
}

// n steps: n + 1 retraces, n + 1 writes, and the target exactly, whatever n is.
TEST_F(PaletteTest, FadesEndOnTheTargetAfterStepsPlusOneRetraces) {
    const int16_t stepCounts[] = {-5, 0, 1, 2, 7, 35, 64};
    Colours target = ramp();
    for (int16_t steps : stepCounts) {
        SCOPED_TRACE(steps);
        uint64_t expected = steps > 0 ? static_cast<uint64_t>(steps) + 1 : 1;

        resetMachine(600);
        writeDac(ramp().data());
        {
            FadeRecorder recorder;
            fadeToColour(0, 255, 0, 0, 0, steps);
            recorder.finish();
            EXPECT_EQ(dacNow(), filled(0));
            EXPECT_EQ(recorder.retraces, expected);
            EXPECT_EQ(recorder.tablesWritten, expected);
            EXPECT_EQ(recorder.componentsLeftOver, 0u);
        }
        {
            FadeRecorder recorder;
            fadeToPalette(0, 255, target.data(), steps);
            recorder.finish();
            EXPECT_EQ(dacNow(), target);
            Colours back{};
            readDac(back.data());
            EXPECT_EQ(back, target);
            EXPECT_EQ(recorder.retraces, expected);
            EXPECT_EQ(recorder.tablesWritten, expected);
            EXPECT_EQ(recorder.componentsLeftOver, 0u);
        }
    }
}

TEST_F(PaletteTest, ThirtyFiveStepFadeTakesAboutHalfASecond) {
    FadeRecorder recorder;
    fadeToColour(0, 255, 0, 0, 0, 35);
    recorder.finish();
    double seconds = static_cast<double>(recorder.elapsedNanos) / 1e9;
    EXPECT_NEAR(seconds, 36.0 / 70.0, 1.0 / 70.0);
}

// One step writes the starting colours once, after a retrace, then the target.
TEST_F(PaletteTest, OneStepWritesTheStartThenTheTarget) {
    Colours start = ramp();
    Colours target = filled(40);
    writeDac(start.data());
    FadeRecorder recorder;
    fadeToPalette(0, 255, target.data(), 1);
    recorder.finish();
    // The starting colours go out unchanged, so the display shows no change until the end.
    EXPECT_EQ(recorder.tablesWritten, 2u);
    ASSERT_EQ(recorder.writes.size(), 1u);
    EXPECT_EQ(recorder.writes[0], target);
    EXPECT_EQ(recorder.retraces, 2u);
}

// Entries outside first ... last keep their starting colours through every step, and still
// take the target at the end.
TEST_F(PaletteTest, RangeFadesLeaveOtherEntriesUntilTheEnd) {
    struct Fade {
        const char* name;
        bool toColour;
    };
    const Fade fades[] = {{"fadeToColour", true}, {"fadeToPalette", false}};
    for (const Fade& fade : fades) {
        SCOPED_TRACE(fade.name);
        resetMachine(600);
        Colours start = ramp();
        Colours target = filled(9);
        writeDac(start.data());
        FadeRecorder recorder;
        if (fade.toColour)
            fadeToColour(10, 20, 9, 9, 9, 8);
        else
            fadeToPalette(10, 20, target.data(), 8);
        recorder.finish();
        EXPECT_EQ(recorder.tablesWritten, 9u);
        ASSERT_EQ(recorder.writes.size(), 8u);
        bool sawChangeInside = false;
        for (size_t w = 0; w + 1 < recorder.writes.size(); ++w) {
            for (int k = 0; k < 768; ++k) {
                int entry = k / 3;
                if (entry < 10 || entry > 20) {
                    ASSERT_EQ(recorder.writes[w][k], start[k]) << "write " << w << " byte " << k;
                } else if (recorder.writes[w][k] != start[k]) {
                    sawChangeInside = true;
                }
            }
        }
        EXPECT_TRUE(sawChangeInside);
        EXPECT_EQ(recorder.writes.back(), target);
    }
}

TEST_F(PaletteTest, ComponentAlreadyAtItsTargetNeverMoves) {
    Colours start = filled(0);
    Colours target = filled(0);
    for (int i = 0; i < 256; ++i) {
        start[3 * i] = 30;   // red already there
        target[3 * i] = 30;
        start[3 * i + 1] = 63;  // green falls
        start[3 * i + 2] = 17;  // blue rises
        target[3 * i + 2] = 50;
    }
    writeDac(start.data());
    FadeRecorder recorder;
    fadeToPalette(0, 255, target.data(), 35);
    recorder.finish();
    for (const Colours& write : recorder.writes)
        for (int i = 0; i < 256; ++i) ASSERT_EQ(write[3 * i], 30);
    EXPECT_EQ(recorder.writes.back(), target);
}

// Steps are worked out as the original did, with a 16-bit product: a very long fade wraps.
TEST_F(PaletteTest, StepProductIsSixteenBit) {
    setDacAll(63, 63, 63);
    FadeRecorder recorder;
    fadeToColour(0, 255, 0, 0, 0, 600);
    recorder.finish();
    ASSERT_EQ(recorder.writes.size(), 600u);
    // Step 598: (0 - 63) * 598 = -37674 wraps to 27862; 27862 / 600 = 46; 63 + 46 = 109, of
    // which the 6-bit DAC keeps 45.
    EXPECT_EQ(recorder.writes[598][0], 109 & 63);
    // Step 520 is the last before the wrap: 63 - 32760 / 600 = 63 - 54 = 9.
    EXPECT_EQ(recorder.writes[520][0], 9);
    EXPECT_EQ(recorder.writes.back(), filled(0));
}

// The range is held to the table, so a stray range cannot reach past the working palettes.
TEST_F(PaletteTest, RangeBeyondTheTableIsHeldToIt) {
    Colours target = filled(20);
    writeDac(ramp().data());
    fadeToPalette(-50, 400, target.data(), 3);
    EXPECT_EQ(dacNow(), target);
    fadeToColour(-50, 400, 5, 6, 7, 3);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(platformDacTable()[3 * i + 2], 7);
}

}  // namespace

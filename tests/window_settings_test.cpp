// The window's settings file: what it writes reads back the same, and a line that cannot be
// used is named and skipped while the rest still counts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl/settings_file.h"
#include "support/param_name.h"

namespace {

// A round trip through formatWindowSettings and parseWindowSettings, judged by WindowSettings' own
// == and by an empty problem list, so a value that is written in a form the parser refuses fails
// on both counts.
TEST(WindowSettingsFile, WhatIsWrittenReadsBackTheSame) {
    WindowSettings settings;
    settings.fullscreen = true;
    settings.width = 1280;
    settings.height = 960;
    // A window on a monitor left of the main one has a negative x, so the minus sign has to
    // survive the trip.
    settings.x = -1920;
    settings.y = 40;
    settings.integerScale = false;
    settings.aspect = Aspect::square;
    settings.stickSpeed = 1.5;
    std::string text = formatWindowSettings(settings);
    std::vector<SettingsProblem> problems;
    EXPECT_EQ(parseWindowSettings(text, problems), settings) << text;
    EXPECT_TRUE(problems.empty());

    // With nothing set, the text must not bring any value into being: unset settings have to come
    // back unset, not as defaults.
    WindowSettings empty;
    EXPECT_EQ(parseWindowSettings(formatWindowSettings(empty), problems), empty);
    EXPECT_TRUE(problems.empty());
}

TEST(WindowSettingsFile, CommentsBlankLinesSpacesAndCarriageReturnsAreFine) {
    std::vector<SettingsProblem> problems;
    // The text mixes CRLF and bare LF endings, both comment signs, a heading with spaces around
    // it, and equals signs with and without spaces. A carriage return left on the value would turn
    // "yes" into a bad one.
    WindowSettings settings = parseWindowSettings(
        "# mine\r\n\r\n; also a comment\n  [window]  \n fullscreen=yes\r\n"
        "size =  640 x 480 \naspect= 4:3\n",
        problems);
    EXPECT_TRUE(problems.empty());
    // An optional without a value is unequal to any plain value, so these comparisons also prove
    // that the setting was read.
    EXPECT_EQ(settings.fullscreen, true);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 480);
    EXPECT_EQ(settings.aspect, Aspect::fourByThree);
    // Settings the text leaves out stay unset, which is different from being set to no or to 0.
    EXPECT_FALSE(settings.integerScale.has_value());
    EXPECT_FALSE(settings.x.has_value());
}

// One unusable line and a piece of the message it must produce; the piece is searched for, so the
// rest of the wording is free.
struct BadLine {
    const char* line;
    const char* problemPart;
};

// The line as a test name shows it: no control bytes reach the terminal or ctest's list.
void PrintTo(const BadLine& c, std::ostream* out) {
    static const char kHex[] = "0123456789abcdef";
    for (const char* p = c.line; *p != '\0'; ++p) {
        // Plain char may be signed: byte 0x9b would then be negative and its shifted value would
        // index before the start of kHex. As unsigned it gives digits 9 and 11, printed as \x9b.
        auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte >= 0x7f) *out << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
        else *out << *p;
    }
}

class BadSettingsLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadSettingsLine, IsNamedWithItsNumberAndSkipped) {
    std::string text = std::string("[window]\nfullscreen = yes\n") + GetParam().line +
                       "\ninteger = yes\n";
    std::vector<SettingsProblem> problems;
    WindowSettings settings = parseWindowSettings(text, problems);
    // Has to stop the test when it fails, because problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_NE(problems[0].what.find(GetParam().problemPart), std::string::npos)
        << problems[0].what;
    // Each problem must fit on one line of output, so the message may not carry a line break.
    EXPECT_EQ(problems[0].what.find('\n'), std::string::npos);
    // the good lines around it still count
    EXPECT_EQ(settings.fullscreen, true);
    EXPECT_EQ(settings.integerScale, true);
}

// Some refusals are about form and not value: 1e0 equals 1, which is in range, but exponents are
// not accepted, and 99999999999 is too big for a 32-bit int and gets the same message as a
// malformed size. The literal "\x9b" "2J" is split because a hex escape takes in every hex digit
// that follows, and 2 is one. In the last case a backslash in the file is doubled in the message,
// so the typed text \x1b cannot be mistaken for an escaped control byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadSettingsLine,
    ::testing::Values(BadLine{"fullscreen = maybe", "fullscreen is yes or no"},
                      BadLine{"integer = 1", "integer is yes or no"},
                      BadLine{"aspect = 16:9", "aspect is 4:3 or square"},
                      BadLine{"size = 1280", "size is WIDTHxHEIGHT"},
                      BadLine{"size = 100x100", "at least 320x240"},
                      BadLine{"size = 1280x960x2", "size is WIDTHxHEIGHT"},
                      BadLine{"size = 99999999999x960", "size is WIDTHxHEIGHT"},
                      BadLine{"size = +1280x960", "size is WIDTHxHEIGHT"},
                      BadLine{"position = 10", "position is X,Y"},
                      BadLine{"position = 10,abc", "position is X,Y"},
                      BadLine{"position = 40000,0", "position is X,Y"},
                      BadLine{"volume = 11", "unknown setting 'volume'"},
                      BadLine{"stick_speed = fast", "stick_speed is a number from 0.25 to 4"},
                      BadLine{"stick_speed = 5", "stick_speed is a number from 0.25 to 4"},
                      BadLine{"stick_speed = 0.1", "stick_speed is a number from 0.25 to 4"},
                      BadLine{"stick_speed = -1", "stick_speed is a number from 0.25 to 4"},
                      BadLine{"stick_speed = 1e0", "stick_speed is a number from 0.25 to 4"},
                      BadLine{"stick_speed = 1.2.3", "stick_speed is a number from 0.25 to 4"},
                      BadLine{"fullscreen", "not a 'name = value' line"},
                      BadLine{"[sound]", "unknown heading [sound]"},
                      // what the file says reaches the terminal with its controls escaped
                      BadLine{"aspect = \x1b]0;pwned\a\x1b[2J",
                              "aspect is 4:3 or square, not '\\x1b]0;pwned\\x07\\x1b[2J'"},
                      BadLine{"size = 640x480\x9b" "2J", "not '640x480\\x9b2J'"},
                      BadLine{"vol\bume = 1", "unknown setting 'vol\\x08ume'"},
                      BadLine{"[so\x1b[2Jund]", "unknown heading [so\\x1b[2Jund]"},
                      BadLine{"aspect = a\\x1b", "not 'a\\\\x1b'"}),
    ReadableParamName());

TEST(WindowSettingsFile, ANulByteMakesTheLineABadOne) {
    std::vector<SettingsProblem> problems;
    // An array rather than a pointer, so sizeof counts past the inner NUL; the 1 taken off is the
    // terminator the compiler adds. Building the string from the pointer alone would stop at
    // "yes".
    const char bytes[] = "fullscreen = no\nfullscreen = yes\0 and more\ninteger = yes\n";
    const std::string text(bytes, sizeof bytes - 1);
    WindowSettings settings = parseWindowSettings(text, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].what, "a NUL byte inside the line");
    EXPECT_EQ(settings.fullscreen, false);  // not the 'yes' cut short at the NUL
    EXPECT_EQ(settings.integerScale, true);
}

// At most five problems are listed one by one and the remainder is summed up in a last line: 6 bad
// lines give five entries and "1 more bad line", 32000 give five and 32000 - 5 = 31995 "more bad
// lines".
TEST(WindowSettingsFile, AFewBadLinesAreNamedAndTheRestCounted) {
    struct Case {
        int bad;
        std::vector<std::string> lines;
    };
    const std::string at = "hoofstorm: /c/hoofstorm.ini:";
    const Case cases[] = {
        {0, {}},
        {1, {at + "1: unknown setting 'x'; line skipped"}},
        {5, {at + "1: unknown setting 'x'; line skipped", at + "2: unknown setting 'x'; line skipped",
             at + "3: unknown setting 'x'; line skipped", at + "4: unknown setting 'x'; line skipped",
             at + "5: unknown setting 'x'; line skipped"}},
        {6, {at + "1: unknown setting 'x'; line skipped", at + "2: unknown setting 'x'; line skipped",
             at + "3: unknown setting 'x'; line skipped", at + "4: unknown setting 'x'; line skipped",
             at + "5: unknown setting 'x'; line skipped",
             "hoofstorm: /c/hoofstorm.ini: 1 more bad line skipped"}},
        {32000, {at + "1: unknown setting 'x'; line skipped", at + "2: unknown setting 'x'; line skipped",
                 at + "3: unknown setting 'x'; line skipped", at + "4: unknown setting 'x'; line skipped",
                 at + "5: unknown setting 'x'; line skipped",
                 "hoofstorm: /c/hoofstorm.ini: 31995 more bad lines skipped"}},
    };
    for (const Case& c : cases) {
        std::string text;
        // The same unknown name on each line is reported afresh each time, so the number of
        // problems equals the number of lines.
        for (int i = 0; i < c.bad; ++i) text += "x = 1\n";
        // Fresh for each case, so that no problems carry over into the next count.
        std::vector<SettingsProblem> problems;
        parseWindowSettings(text, problems);
        EXPECT_EQ(settingsProblemLines("/c/hoofstorm.ini", problems), c.lines) << c.bad;
    }
}

// Neither line here follows a [window] heading, and both are still read as settings.
TEST(WindowSettingsFile, ABadValueLeavesTheSettingUnset) {
    std::vector<SettingsProblem> problems;
    WindowSettings settings = parseWindowSettings("size = 2x3\nposition = a,b\n", problems);
    EXPECT_EQ(problems.size(), 2u);
    // 2x3 has the right form but lies below the minimum of 320x240; width and height are refused
    // together, with no half of the pair kept.
    EXPECT_FALSE(settings.width.has_value());
    EXPECT_FALSE(settings.height.has_value());
    EXPECT_FALSE(settings.x.has_value());
}

}  // namespace

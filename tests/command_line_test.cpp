// The window program's command line: every option read into its setting, and every mistake
// refused with a message before anything starts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "support/param_name.h"

namespace {

struct Parsed {
    CommandLineAction action;
    CommandLine options;
    std::string error;
};

Parsed parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "hoofstorm");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    Parsed parsed;
    parsed.action = parseCommandLine(static_cast<int>(argv.size()), argv.data(),
                                     parsed.options, parsed.error);
    return parsed;
}

TEST(CommandLine, NoArgumentsRunsWithEverythingAsRemembered) {
    Parsed parsed = parse({});
    EXPECT_EQ(parsed.action, CommandLineAction::run);
    EXPECT_TRUE(parsed.options.dataFolder.empty());
    EXPECT_TRUE(parsed.options.saveFolder.empty());
    EXPECT_FALSE(parsed.options.fullscreen.has_value());
    EXPECT_FALSE(parsed.options.integerScale.has_value());
    EXPECT_FALSE(parsed.options.aspect.has_value());
    EXPECT_TRUE(parsed.options.autoPause);
    EXPECT_TRUE(parsed.options.recordFile.empty());
    EXPECT_TRUE(parsed.options.replayFile.empty());
    EXPECT_FALSE(parsed.options.force);
    EXPECT_TRUE(parsed.options.keepRun);  // every run kept unless told
    EXPECT_FALSE(parsed.options.listReplays);
}

TEST(CommandLine, EveryOptionReachesItsSetting) {
    Parsed parsed = parse({"--data", "/opt/zovi", "--save-dir=/tmp/saves", "--fullscreen",
                           "--integer", "--aspect", "square", "--no-autopause", "--replay",
                           "run.hsr", "--force", "--stick-speed", "1.5"});
    ASSERT_EQ(parsed.action, CommandLineAction::run) << parsed.error;
    EXPECT_EQ(parsed.options.dataFolder, "/opt/zovi");
    EXPECT_EQ(parsed.options.saveFolder, "/tmp/saves");
    EXPECT_EQ(parsed.options.fullscreen, true);
    EXPECT_EQ(parsed.options.integerScale, true);
    EXPECT_EQ(parsed.options.aspect, Aspect::square);
    EXPECT_FALSE(parsed.options.autoPause);
    EXPECT_EQ(parsed.options.replayFile, "run.hsr");
    EXPECT_TRUE(parsed.options.force);
    EXPECT_EQ(parsed.options.stickSpeed, 1.5);

    Parsed other = parse({"--fullscreen", "--window", "--aspect=4:3", "--record", "out.hsr",
                          "--integer", "--no-integer"});
    ASSERT_EQ(other.action, CommandLineAction::run) << other.error;
    EXPECT_EQ(other.options.fullscreen, false);  // the later of the two wins
    EXPECT_EQ(other.options.integerScale, false);
    EXPECT_EQ(other.options.aspect, Aspect::fourByThree);
    EXPECT_EQ(other.options.recordFile, "out.hsr");

    EXPECT_FALSE(parse({"--no-record"}).options.keepRun);
    EXPECT_TRUE(parse({"--list-replays"}).options.listReplays);
    EXPECT_EQ(parse({"--replay", "last"}).options.replayFile, "last");
}

TEST(CommandLine, HelpAndVersionWinOverRunningButNotOverAMistake) {
    EXPECT_EQ(parse({"--help"}).action, CommandLineAction::help);
    EXPECT_EQ(parse({"--integer", "--version"}).action, CommandLineAction::version);
    EXPECT_EQ(parse({"--help", "--bogus"}).action, CommandLineAction::bad);
    EXPECT_NE(std::string(kHelpText).find(kUsageLine), std::string::npos);
}

struct BadCase {
    std::vector<std::string> arguments;
    const char* errorPart;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    for (const std::string& argument : c.arguments) *out << "[" << argument << "]";
}

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithAMessage) {
    Parsed parsed = parse(GetParam().arguments);
    EXPECT_EQ(parsed.action, CommandLineAction::bad);
    EXPECT_NE(parsed.error.find(GetParam().errorPart), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadCommandLine,
    ::testing::Values(BadCase{{"--bogus"}, "unknown option '--bogus'"},
                      BadCase{{"-x"}, "unknown option '-x'"},
                      BadCase{{"play"}, "unknown option 'play'"},
                      BadCase{{"--data"}, "--data needs a value"},
                      BadCase{{"--data="}, "--data needs a value"},
                      BadCase{{"--save-dir", ""}, "--save-dir needs a value"},
                      BadCase{{"--record"}, "--record needs a value"},
                      BadCase{{"--aspect", "16:9"}, "--aspect expects 4:3 or square"},
                      BadCase{{"--aspect"}, "--aspect needs a value"},
                      BadCase{{"--stick-speed", "fast"}, "--stick-speed expects a number from 0.25 to 4"},
                      BadCase{{"--stick-speed=9"}, "--stick-speed expects a number from 0.25 to 4"},
                      BadCase{{"--fullscreen=yes"}, "--fullscreen takes no value"},
                      BadCase{{"--window="}, "--window takes no value"},
                      BadCase{{"--no-integer=1"}, "--no-integer takes no value"},
                      BadCase{{"--no-autopause=no"}, "--no-autopause takes no value"},
                      BadCase{{"--aspect", "4:3x"}, "--aspect expects 4:3 or square"},
                      BadCase{{"--aspect=Square"}, "--aspect expects 4:3 or square"},
                      BadCase{{"--aspect="}, "--aspect needs a value"},
                      BadCase{{"--integer", "2"}, "unknown option '2'"},
                      BadCase{{"--FULLSCREEN"}, "unknown option '--FULLSCREEN'"},
                      BadCase{{"--record", "a", "--replay", "b"}, "cannot be used together"},
                      BadCase{{"--force"}, "--force only goes with --replay"},
                      BadCase{{"--record", "a", "--no-record"}, "cannot be used together"},
                      BadCase{{"--no-record=1"}, "--no-record takes no value"},
                      BadCase{{"--list-replays", "--replay", "best"}, "--list-replays goes with"},
                      BadCase{{"--list-replays", "--record", "a"}, "--list-replays goes with"}),
    ReadableParamName());

}  // namespace

// The replay file on its own: answers into tokens and back, the header, and every way a file
// can be foreign, truncated or damaged being refused without reading past its end.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/replay/replay_file.h"

namespace {

using Q = MachineQuestion;

// One answer given to the game and the tick it was given at. For Q::tickCount the value must equal
// the tick: the token of such an answer holds no number, so reading it back can only give the tick
// of the last time mark.
struct Answer {
    uint32_t tick;
    Q question;
    uint32_t value;
};

// One encoder serves the whole list, because tokens build on what went before: time marks count
// from the last tick and mouse tokens from the last position. The end token, with the exit status,
// closes the list even when it is empty.
std::vector<uint8_t> encodeAnswers(const std::vector<Answer>& answers, int status) {
    ReplayEncoder encoder;
    std::vector<uint8_t> tokens;
    for (const Answer& a : answers) encodeAnswer(encoder, a.tick, a.question, a.value, tokens);
    encodeEnd(encoder, status, tokens);
    return tokens;
}

// The answers read back from tokens, with the tick of the last time mark before each.
std::vector<Answer> decodeAnswers(const std::vector<uint8_t>& tokens, int& status) {
    std::vector<Answer> answers;
    ReplayCursor cursor = replayCursor(tokens);
    ReplayItem item;
    std::string error;
    uint32_t tick = 0;
    // Stays -1 when the tokens run out without an end, so a caller that expects a real exit status
    // fails then.
    status = -1;
    while (nextReplayItem(cursor, item, error)) {
        if (item.kind == ReplayItemKind::mark) tick = item.value;
        // An answer carries no tick of its own, so it gets the one from the latest mark. Answers
        // before the first mark belong to tick 0.
        if (item.kind == ReplayItemKind::answer)
            answers.push_back({tick, item.question, item.value});
        if (item.kind == ReplayItemKind::end) {
            status = static_cast<int>(item.value);
            break;
        }
    }
    EXPECT_EQ(error, "");
    // The loop leaves at the end token, so this also fails when bytes follow the end.
    EXPECT_EQ(cursor.position, tokens.size());
    return answers;
}

std::vector<Answer> repeated(uint32_t tick, Q question, uint32_t value, int count) {
    return std::vector<Answer>(static_cast<size_t>(count), Answer{tick, question, value});
}

// Puts the parts one after another in the order given. The ticks are not sorted, so the caller
// lists the parts in the order the game would have asked.
std::vector<Answer> joined(std::initializer_list<std::vector<Answer>> parts) {
    std::vector<Answer> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct RoundTrip {
    const char* name;
    std::vector<Answer> answers;
};

// The jumps in tick count include steps of 30 and 31 ticks, around 0x3F, the mark token that is
// followed by a number. The last one goes from 0xFFFFFFF0 to 5, which in 32-bit arithmetic is a
// step of 21, so a count that wraps must survive too. The long runs have to be split over several
// tokens and still come back as single answers.
const RoundTrip kRoundTrips[] = {
    {"a frame's questions", {{0, Q::keyWaiting, 0}, {0, Q::mouse, packMouse(320, 100, 0)},
                             {0, Q::tickCount, 0}, {0, Q::tickCount, 0}, {1, Q::tickCount, 1}}},
    {"runs longer than a token holds",
     joined({repeated(7, Q::tickCount, 7, 70), repeated(7, Q::retrace, 1, 33),
             repeated(8, Q::keyWaiting, 0, 17), repeated(8, Q::keyWaiting, 1, 1)})},
    {"the retrace bit flipping", {{3, Q::retrace, 1}, {3, Q::retrace, 0}, {3, Q::retrace, 0},
                                  {3, Q::retrace, 1}, {4, Q::retrace, 1}}},
    {"tick counts that jump", {{1, Q::tickCount, 1}, {31, Q::tickCount, 31},
                               {62, Q::tickCount, 62}, {1000062, Q::tickCount, 1000062},
                               {0xFFFFFFF0u, Q::tickCount, 0xFFFFFFF0u}, {5, Q::tickCount, 5}}},
    {"the mouse from corner to corner and its buttons",
     {{0, Q::mouse, packMouse(0, 0, 0)}, {0, Q::mouse, packMouse(639, 199, 3)},
      {0, Q::mouse, packMouse(639, 199, 1)}, {0, Q::mouse, packMouse(638, 199, 1)},
      {0, Q::mouse, packMouse(638, 199, 1)}, {0, Q::mouse, packMouse(0, 199, 2)}}},
    {"keys and the time of day", {{0, Q::timeOfDay, 0xFFFFFFFFu}, {2, Q::readKey, 0},
                                  {2, Q::readKey, 255}, {2, Q::readKey, 13},
                                  {9, Q::timeOfDay, 0}}},
    {"nothing asked at all", {}},
};

TEST(ReplayTokens, AnswersComeBackAsTheyWentIn) {
    for (const RoundTrip& trip : kRoundTrips) {
        SCOPED_TRACE(trip.name);
        int status;
        std::vector<Answer> back = decodeAnswers(encodeAnswers(trip.answers, 124), status);
        // A status other than 0 shows that it really travels through the end token. 124 is what
        // the headless runner returns when its time limit ends a run.
        EXPECT_EQ(status, 124);
        // Stops the test here on a different count, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(back.size(), trip.answers.size());
        for (size_t i = 0; i < back.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back[i].tick, trip.answers[i].tick);
            EXPECT_EQ(back[i].question, trip.answers[i].question);
            EXPECT_EQ(back[i].value, trip.answers[i].value);
        }
    }
}

// Traced: E0 takes four bytes, lowest first, 0x00003039 = 12345. 40 is one tick count at tick 0.
// C3 moves the mouse by two signed numbers stored doubled, 0x14 = 20 for +10 and 0x0A = 10 for +5,
// from 320, 100 to 330, 105. 21 moves time on by one tick, 41 is two tick counts, and 00 00 is the
// end with status 0.
TEST(ReplayTokens, TheExampleOfTheFormatDocument) {
    // replay-format.md, "An example": the bytes and what they read.
    const std::vector<uint8_t> tokens = {0xE0, 0x39, 0x30, 0x00, 0x00, 0x40, 0xC3, 0x14,
                                         0x0A, 0x21, 0x41, 0x00, 0x00};
    int status;
    std::vector<Answer> answers = decodeAnswers(tokens, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].value, 12345u);
    EXPECT_EQ(answers[1].question, Q::tickCount);
    EXPECT_EQ(answers[1].value, 0u);
    EXPECT_EQ(answers[2].value, packMouse(330, 105, 0));
    EXPECT_EQ(answers[3].value, 1u);
    EXPECT_EQ(answers[4].value, 1u);
    // The encoder must give these very bytes, not just something the decoder can read. A change
    // made to both sides alike would pass the round trips, but not this. The two tick counts at
    // tick 1 also have to merge into the single token 41.
    EXPECT_EQ(encodeAnswers({{0, Q::timeOfDay, 12345}, {0, Q::tickCount, 0},
                      {0, Q::mouse, packMouse(330, 105, 0)}, {1, Q::tickCount, 1},
                      {1, Q::tickCount, 1}},
                     0),
              tokens);
}

TEST(ReplayTokens, ACopyOfTheCursorReadsAheadAlone) {
    std::vector<uint8_t> tokens = encodeAnswers({{0, Q::readKey, 65}, {0, Q::readKey, 66}}, 0);
    ReplayCursor cursor = replayCursor(tokens);
    // The copy has its own position. Two reads through it reach key 66, and the first read through
    // the original must still give key 65.
    ReplayCursor ahead = cursor;
    ReplayItem item;
    std::string error;
    ASSERT_TRUE(nextReplayItem(ahead, item, error));
    ASSERT_TRUE(nextReplayItem(ahead, item, error));
    EXPECT_EQ(item.value, 66u);
    ASSERT_TRUE(nextReplayItem(cursor, item, error));
    EXPECT_EQ(item.value, 65u);
}

// ---- whole files ----

ReplayHeader sampleHeader() {
    ReplayHeader header;
    header.gameVersion = "1.2.3";
    header.imagesPresent = true;
    // The product is cut to a byte: i = 29 gives 261, stored as 5. As 9 is odd, no two of the
    // hash's bytes are equal, so a shifted or swapped byte shows in the comparison.
    for (size_t i = 0; i < kSha256Bytes; ++i) header.imagesSha256[i] = static_cast<uint8_t>(i * 9);
    header.savePresent = true;
    // Nearly all zero bytes, built with an explicit length: a reader that took the save data for a
    // C string would stop at the second byte.
    header.saveBytes = std::string(266, '\0');
    header.saveBytes[0] = 3;
    header.saveBytes[46] = 'Z';
    return header;
}

// Small on purpose of the tests that parse it again for each cut and each changed byte. Its four
// answers and last tick 6 are expected by number in HeaderAndAnswersComeBack, so change them
// together.
std::vector<uint8_t> sampleFile() {
    return replayFileBytes(sampleHeader(),
                           encodeAnswers({{0, Q::timeOfDay, 77}, {0, Q::readKey, 32},
                                   {5, Q::mouse, packMouse(100, 50, 1)}, {6, Q::tickCount, 6}},
                                  0));
}

// Shorthand for tests that need only the refusal and its message. It hides the library's function
// of the same name inside this namespace; the longer calls still find that one because C++ also
// searches the namespace of their Replay argument.
ReplayRefusal parseReplay(const std::vector<uint8_t>& bytes, std::string* message = nullptr) {
    Replay replay;
    std::string error;
    ReplayRefusal refusal = parseReplay(bytes.data(), bytes.size(), replay, error);
    if (message != nullptr) *message = error;
    // Holds every refusal that passes through here to having a message, also in tests that look
    // only at the kind.
    if (refusal != ReplayRefusal::none) {
        EXPECT_NE(error, "");
    }
    return refusal;
}

TEST(ReplayFile, HeaderAndAnswersComeBack) {
    std::vector<uint8_t> bytes = sampleFile();
    Replay replay;
    std::string error;
    ASSERT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none)
        << error;
    ReplayHeader expected = sampleHeader();
    EXPECT_EQ(replay.header.gameVersion, "1.2.3");
    EXPECT_TRUE(replay.header.imagesPresent);
    EXPECT_EQ(std::memcmp(replay.header.imagesSha256, expected.imagesSha256, kSha256Bytes), 0);
    EXPECT_TRUE(replay.header.savePresent);
    EXPECT_EQ(replay.header.saveBytes, expected.saveBytes);
    EXPECT_EQ(replay.answerCount, 4u);
    EXPECT_EQ(replay.endTick, 6u);
    EXPECT_EQ(replay.endStatus, 0);
}

TEST(ReplayFile, MissingFilesAndALongSaveFile) {
    // A fresh header has neither file present, which the first part of the test relies on.
    ReplayHeader header;
    header.gameVersion = "x";
    Replay replay;
    std::string error;
    std::vector<uint8_t> bytes = replayFileBytes(header, encodeAnswers({}, 1));
    ASSERT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none);
    EXPECT_FALSE(replay.header.imagesPresent);
    EXPECT_FALSE(replay.header.savePresent);
    EXPECT_EQ(replay.endStatus, 1);

    header.savePresent = true;  // an empty ZOVI.DAT is there, but empty
    bytes = replayFileBytes(header, encodeAnswers({}, 0));
    ASSERT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none);
    EXPECT_TRUE(replay.header.savePresent);
    EXPECT_EQ(replay.header.saveBytes, "");

    // Too long a save file is no error: the header keeps the first kReplaySaveBytesMax bytes and
    // the file still parses.
    header.saveBytes = std::string(70000, 'q');  // more than a header holds: its start
    bytes = replayFileBytes(header, encodeAnswers({}, 0));
    ASSERT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none);
    EXPECT_EQ(replay.header.saveBytes, std::string(kReplaySaveBytesMax, 'q'));
}

TEST(ReplayFile, EveryCutIsTruncated) {
    std::vector<uint8_t> bytes = sampleFile();
    // Starts at 1 because no bytes at all count as foreign, not truncated. The last round lacks
    // just the final byte of the file.
    for (size_t size = 1; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(parseReplay(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size)),
                  ReplayRefusal::truncated);
    }
}

// The header, then the tokens through zlib as a recording writes them as the game goes: a flush
// point after each part.
std::vector<uint8_t> flushedStream(const std::vector<std::vector<uint8_t>>& parts,
                                   std::vector<size_t>& flushPoints) {
    std::vector<uint8_t> file = encodeReplayHeader(sampleHeader());
    // The braces zero the allocator fields, which deflateInit reads; null there makes zlib use its
    // own allocator.
    z_stream stream{};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    uint8_t out[4096];
    for (const std::vector<uint8_t>& part : parts) {
        // zlib declares next_in without const unless told otherwise, but deflate only reads from
        // it.
        stream.next_in = const_cast<Bytef*>(part.data());
        stream.avail_in = static_cast<uInt>(part.size());
        // A full output buffer may mean that more is waiting, so deflate is called again with the
        // same flush until it leaves room. Stopping earlier would record a flush point before the
        // flush was complete.
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, Z_SYNC_FLUSH);
            file.insert(file.end(), out, out + (sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
        // Counted from the start of the file, header included, so a test can cut the file at this
        // number directly.
        flushPoints.push_back(file.size());
    }
    // Frees the stream without Z_FINISH ever being passed, so the file has neither zlib's closing
    // block nor a checksum, like a recording whose process died.
    deflateEnd(&stream);
    return file;
}

TEST(ReplayFile, ARecordingCutOffAtAFlushPointPlaysToThere) {
    std::vector<uint8_t> first = encodeAnswers({{0, Q::timeOfDay, 77}, {3, Q::readKey, 32}}, 0);
    // With status 0 the end token is two bytes, 00 00, and dropping them leaves only marks and
    // answers.
    first.resize(first.size() - 2);  // no end yet: the run goes on
    // Made by a fresh encoder, so its mark says 9 ticks on from 0. Placed after the first part,
    // which ends at tick 3, it leads to tick 12.
    std::vector<uint8_t> second = encodeAnswers({{9, Q::mouse, packMouse(10, 20, 1)}}, 0);
    second.resize(second.size() - 2);
    std::vector<size_t> points;
    // The empty first part gives a flush point before any answer: a recording cut there is
    // accepted with 0 answers.
    std::vector<uint8_t> bytes = flushedStream({{}, first, second}, points);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(points[i]));
        Replay replay;
        std::string error;
        ASSERT_EQ(parseReplay(cut.data(), cut.size(), replay, error), ReplayRefusal::none) << error;
        EXPECT_TRUE(replay.cut);
        EXPECT_EQ(replay.answerCount, std::vector<uint64_t>({0, 2, 3})[i]);
        EXPECT_EQ(replay.endTick, std::vector<uint32_t>({0, 3, 3 + 9})[i]);  // marks go on
        // Anywhere else it is a file cut short, as before.
        for (long off : {-1L, 1L})
            if (points[i] + off < bytes.size()) {
                // One byte to either side of a flush point. The point after the last part is the
                // file's full length, so one byte more does not exist there and is skipped.
                std::vector<uint8_t> near(bytes.begin(), bytes.begin() + static_cast<long>(points[i]) + off);
                EXPECT_EQ(parseReplay(near), ReplayRefusal::truncated) << off;
            }
    }
    // A run that ended has its end and its checksum: its end in a stream not closed is damage.
    std::vector<size_t> ended;
    std::vector<uint8_t> unclosed =
        flushedStream({encodeAnswers({{0, Q::timeOfDay, 77}}, 0)}, ended);
    std::string message;
    EXPECT_EQ(parseReplay(unclosed, &message), ReplayRefusal::damaged);
    EXPECT_NE(message.find("not closed"), std::string::npos) << message;
}

TEST(ReplayFile, EveryChangedByteIsRefused) {
    std::vector<uint8_t> bytes = sampleFile();
    for (size_t at = 0; at < bytes.size(); ++at)
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(flip));
            std::vector<uint8_t> changed = bytes;
            // None of the masks is zero, so the byte really changes: its lowest bit, its highest
            // bit or all bits. Which refusal follows depends on the place; the format number at
            // byte 8 turns from 1 into 0, foreign, or into 129, a newer format.
            changed[at] ^= flip;
            EXPECT_NE(parseReplay(changed), ReplayRefusal::none);
        }
}

TEST(ReplayFile, ForeignFilesAndOtherFormats) {
    std::string message;
    EXPECT_EQ(parseReplay({}, &message), ReplayRefusal::foreign);
    EXPECT_EQ(message, "it is not a Hoofstorm replay");
    const char gif[] = "GIF89a....";
    EXPECT_EQ(parseReplay(std::vector<uint8_t>(gif, gif + sizeof gif)), ReplayRefusal::foreign);

    std::vector<uint8_t> bytes = sampleFile();
    bytes[8] = 2;  // format 2, written by a newer game
    EXPECT_EQ(parseReplay(bytes, &message), ReplayRefusal::newerFormat);
    EXPECT_EQ(message, "it is a replay of format 2; this game reads format 1");
    // Format 0 is no older format to be named in a message: the file counts as foreign.
    bytes[8] = 0;
    EXPECT_EQ(parseReplay(bytes), ReplayRefusal::foreign);

    bytes = sampleFile();
    bytes.push_back(0);
    EXPECT_EQ(parseReplay(bytes, &message), ReplayRefusal::damaged);
    EXPECT_EQ(message, "it goes on after its checksum");
}

// Tokens a recorder never writes, sealed into files with a right checksum.
struct BadTokens {
    const char* name;
    std::vector<uint8_t> tokens;
    const char* message;
};

// Where a row ends in 00 00, that is a proper end, so the fault named is the only one; the rows
// cut short leave it out. Numbers come seven bits to a byte, lowest first: FF FF FF FF 7F is 35
// bits, too many for 32. C9 01 is 73 + 128 = 201, odd and so negative, -101, which takes the mouse
// from y = 100 to -1.
const BadTokens kBadTokens[] = {
    {"no end", {0x21, 0x40}, "its answers are damaged: the answers stop before the end of the run"},
    {"an unknown control token", {0x01, 0x00, 0x00, 0x00},
     "its answers are damaged: an unknown token"},
    {"a mark that does not move on", {0x20, 0x00, 0x00},
     "its answers are damaged: a time mark that does not move on"},
    {"a number that never ends", {0x3F, 0x80, 0x80},
     "its answers are damaged: the answers stop inside a number"},
    {"a number beyond 32 bits", {0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00},
     "its answers are damaged: a number in the answers is too large"},
    {"a key token with flags", {0xA1, 0x41, 0x00, 0x00},
     "its answers are damaged: a key answer has unknown flags"},
    {"a key token cut short", {0xA0},
     "its answers are damaged: the answers stop inside a key answer"},
    {"a mouse token with flags", {0xC8, 0x00, 0x00},
     "its answers are damaged: a mouse answer has unknown flags"},
    {"the mouse beyond the right edge", {0xC1, 0xA0, 0x05, 0x00, 0x00},  // x + 400
     "its answers are damaged: a mouse answer lies outside the driver's range"},
    {"the mouse above the top", {0xC2, 0xC9, 0x01, 0x00, 0x00},  // y - 101
     "its answers are damaged: a mouse answer lies outside the driver's range"},
    {"a button word of 4", {0xC4, 0x04, 0x00, 0x00},
     "its answers are damaged: a mouse answer lies outside the driver's range"},
    {"a time of day cut short", {0xE0, 0x01, 0x02},
     "its answers are damaged: the answers stop inside a time answer"},
    {"an end cut short", {0x00}, "its answers are damaged: the answers stop inside the end"},
    {"answers after the end", {0x00, 0x00, 0x40}, "its answers go on after the end of the run"},
};

TEST(ReplayFile, DamagedAnswersAreNamed) {
    for (const BadTokens& bad : kBadTokens) {
        SCOPED_TRACE(bad.name);
        std::string message;
        // replayFileBytes packs whatever tokens it is given, so the refusal has to come from
        // reading the answers, not from the checksum.
        EXPECT_EQ(parseReplay(replayFileBytes(sampleHeader(), bad.tokens), &message),
                  ReplayRefusal::damaged);
        EXPECT_EQ(message, bad.message);
    }
}

TEST(ReplayFile, DamagedHeaderFields) {
    ReplayHeader header = sampleHeader();
    // The hex escape ends at the bracket, which is no hex digit, so this is the escape character
    // followed by plain text.
    header.gameVersion = "1.0\x1b[2J";  // a terminal control sequence is no version
    std::string message;
    EXPECT_EQ(parseReplay(replayFileBytes(header, encodeAnswers({}, 0)), &message),
              ReplayRefusal::damaged);
    EXPECT_EQ(message, "its header is damaged");

    std::vector<uint8_t> bytes = encodeReplayHeader(sampleHeader());
    // The version text begins at byte 11 and is 5 bytes long, so the flag is byte 16; another
    // version length in sampleHeader moves it. Only the header is given here, yet the answer must
    // be damaged and not truncated: the flag is judged before the missing rest.
    bytes[11 + 5] = 2;  // the images.dat flag after the version "1.2.3"
    EXPECT_EQ(parseReplay(bytes, &message), ReplayRefusal::damaged);
}

TEST(ReplayFile, AnswersBeyondTheLimitAreRefused) {
    // Each byte is a token for a single answer. Equal bytes compress to very little, so the size
    // of the file says nothing about how much it unpacks to, and the limit must hold for the
    // unpacked answers.
    std::vector<uint8_t> tokens(300000, 0x40);  // the tick count asked 300,000 times
    tokens.push_back(0x00);
    tokens.push_back(0x00);
    std::vector<uint8_t> bytes = replayFileBytes(sampleHeader(), tokens);
    Replay replay;
    std::string error;
    EXPECT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error, 100000),
              ReplayRefusal::damaged);
    // The message gives whole MiB, and 100000 bytes divided by 1048576 rounds down to 0.
    EXPECT_EQ(error, "its answers would take more than 0 MiB");
    // The same bytes pass under the default limit, so it was the limit alone that refused them.
    EXPECT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none);
    EXPECT_EQ(replay.answerCount, 300000u);
}

}  // namespace

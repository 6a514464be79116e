/*
 * Packs the answers given to a game into small tokens and takes them apart again, with the header,
 * compression and checksum around them. Going out, encodeAnswer gets the answers in order with one
 * ReplayEncoder, encodeEnd closes the stream, and replayFileBytes wraps the finished tokens.
 * Coming in, parseReplay reads the header, inflates the stream, compares the checksum and walks
 * the tokens through nextReplayItem. Encoder and cursor start from the same tick mark and mouse
 * state and move in step, so a token has meaning only after those before it. A change to one
 * side's layout needs its mirror in the other.
 */
#include "platform/replay/replay_file.h"

#include <zlib.h>

#include <cstring>

namespace {

// Token kinds, the top three bits of a token's first byte.
constexpr uint8_t kKindEnd = 0;
// These two kinds share the three-bit space with the MachineQuestion values, which are written to
// disk as kinds. Those values must therefore stay between 2 and 7, and renumbering them would make
// existing recordings unreadable.
constexpr uint8_t kKindMark = 1;
constexpr int kMarkInline = 30;     // increases 1 ... 30 stand in the token itself
constexpr uint8_t kMarkFollows = 31;  // then a number follows
// Runs: the tick count up to 32 answers a token; the two yes-or-no questions up to 16, with
// the answer in bit 4.
constexpr uint32_t kTickRunMax = 32;
constexpr uint32_t kFlagRunMax = 16;
// Flags in the low bits of a mouse token: which of the three parts follow it, in this order.
constexpr uint8_t kMouseX = 1, kMouseY = 2, kMouseButtons = 4;

// The low part must fit five bits, or it would spill into the kind. A mark of 3 gives 1 << 5 | 3 =
// 0x23.
uint8_t token(uint8_t kind, uint8_t low) { return static_cast<uint8_t>(kind << 5 | low); }
uint8_t token(MachineQuestion question, uint8_t low) {
    return token(static_cast<uint8_t>(question), low);
}

// Seven bits a byte, lowest group first, with the top bit set while more follow. 300 becomes 0xAC
// 0x02: its low seven bits are 0x2C, plus 0x80, and 300 >> 7 is 2. Zero still takes one byte.
void putNumber(uint32_t value, std::vector<uint8_t>& out) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

// Folds the sign into the lowest bit so that small steps either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Without it a step of -1 would take five bytes in putNumber.
uint32_t zigzag(int32_t value) {
    return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}
// The inverse: the low bit selects a mask of all ones or all zeros. 5 gives 2 ^ -1 = -3.
int32_t unzigzag(uint32_t value) {
    return static_cast<int32_t>(value >> 1) ^ -static_cast<int32_t>(value & 1);
}

// Questions whose repeated answers may share one token. A question added here also needs a limit
// in runMax and a run case in nextReplayItem.
bool runs(MachineQuestion question) {
    return question == MachineQuestion::tickCount || question == MachineQuestion::retrace ||
           question == MachineQuestion::keyWaiting;
}

uint32_t runMax(MachineQuestion question) {
    return question == MachineQuestion::tickCount ? kTickRunMax : kFlagRunMax;
}

// A run stays in the encoder and is not in `out` until this is called, so it must come before any
// other token is written or the order of the answers would change. The length is stored less one,
// since a run has at least one answer: five retrace answers of 1 give the low bits 16 | 4 = 20.
// For the tick count no answer is stored, as the reader takes it from the mark.
void closeRun(ReplayEncoder& encoder, std::vector<uint8_t>& out) {
    if (!encoder.runOpen) return;
    auto count = static_cast<uint8_t>(encoder.runLength - 1);
    if (encoder.runQuestion == MachineQuestion::tickCount)
        out.push_back(token(encoder.runQuestion, count));
    else
        out.push_back(token(encoder.runQuestion,
                            static_cast<uint8_t>((encoder.runAnswer != 0 ? 16 : 0) | count)));
    encoder.runOpen = false;
}

// A mouse answer is stored as the difference from the last one. From (320, 100) to (317, 100) with
// the same buttons it is the flag kMouseX and then zigzag(-3) = 5, two bytes in all. An answer
// that changes nothing still writes its token, with no flags, because the question was asked.
void putMouse(ReplayEncoder& encoder, uint32_t answer, std::vector<uint8_t>& out) {
    int dx = mouseXOf(answer) - mouseXOf(encoder.mouse);
    int dy = mouseYOf(answer) - mouseYOf(encoder.mouse);
    bool buttons = mouseButtonsOf(answer) != mouseButtonsOf(encoder.mouse);
    uint8_t changed = static_cast<uint8_t>((dx != 0 ? kMouseX : 0) | (dy != 0 ? kMouseY : 0) |
                                           (buttons ? kMouseButtons : 0));
    out.push_back(token(MachineQuestion::mouse, changed));
    if (dx != 0) putNumber(zigzag(dx), out);
    if (dy != 0) putNumber(zigzag(dy), out);
    if (buttons) out.push_back(static_cast<uint8_t>(mouseButtonsOf(answer)));
    // The next answer is measured from here; readMouse moves its own base at the same point.
    encoder.mouse = answer;
}

// ---- reading ----

bool takeByte(ReplayCursor& cursor, uint8_t& value) {
    if (cursor.position >= cursor.size) return false;
    value = cursor.data[cursor.position++];
    return true;
}

// A number of at most five 7-bit groups that fits 32 bits.
bool takeNumber(ReplayCursor& cursor, uint32_t& value, std::string& error) {
    value = 0;
    for (int group = 0; group < 5; ++group) {
        uint8_t byte;
        if (!takeByte(cursor, byte)) {
            error = "the answers stop inside a number";
            return false;
        }
        // Four groups have filled 28 bits, so the fifth may bring only four more. The test also
        // refuses a fifth byte with its continuation bit set, so the loop cannot run out without
        // an error.
        if (group == 4 && byte > 0x0F) break;
        value |= static_cast<uint32_t>(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0) return true;
    }
    error = "a number in the answers is too large";
    return false;
}

// Reads the parts in the order putMouse writes them: x, y, buttons. The steps are signed changes,
// while the buttons are the new state itself.
bool readMouse(ReplayCursor& cursor, uint8_t changed, std::string& error) {
    if (changed > (kMouseX | kMouseY | kMouseButtons)) {
        error = "a mouse answer has unknown flags";
        return false;
    }
    // A damaged step can be as large as 32 bits allow: the sum is taken wide enough for it and
    // then checked against the driver's range.
    int64_t x = mouseXOf(cursor.mouse);
    int64_t y = mouseYOf(cursor.mouse);
    int buttons = mouseButtonsOf(cursor.mouse);
    uint32_t number;
    if (changed & kMouseX) {
        if (!takeNumber(cursor, number, error)) return false;
        x += unzigzag(number);
    }
    if (changed & kMouseY) {
        if (!takeNumber(cursor, number, error)) return false;
        y += unzigzag(number);
    }
    if (changed & kMouseButtons) {
        uint8_t byte;
        if (!takeByte(cursor, byte)) {
            error = "the answers stop inside a mouse answer";
            return false;
        }
        buttons = byte;
    }
    if (x < 0 || x > 639 || y < 0 || y > 199 || buttons > 3) {
        error = "a mouse answer lies outside the driver's range";
        return false;
    }
    // The base moves only once the whole answer has passed, so a refused one leaves cursor.mouse
    // as it was.
    cursor.mouse = packMouse(static_cast<int>(x), static_cast<int>(y), buttons);
    return true;
}

}  // namespace

const char* replayQuestionName(MachineQuestion question) {
    switch (question) {
        case MachineQuestion::tickCount: return "the tick count";
        case MachineQuestion::retrace: return "the retrace bit";
        case MachineQuestion::keyWaiting: return "the key status";
        case MachineQuestion::readKey: return "a key";
        case MachineQuestion::mouse: return "the mouse";
        case MachineQuestion::timeOfDay: return "the time of day";
    }
    return "an unknown question";
}

// Words are written low byte first. The digest takes its place even when there are no images, so
// only the version and the save vary in length, each with its length in front.
std::vector<uint8_t> encodeReplayHeader(const ReplayHeader& header) {
    std::vector<uint8_t> out(kReplayMagic, kReplayMagic + sizeof kReplayMagic);
    out.push_back(static_cast<uint8_t>(kReplayFormatVersion & 0xFF));
    out.push_back(static_cast<uint8_t>(kReplayFormatVersion >> 8));
    // The length has a single byte, so a longer version is cut to 255 characters rather than
    // written with a wrong length.
    size_t versionLength = header.gameVersion.size() > 255 ? 255 : header.gameVersion.size();
    out.push_back(static_cast<uint8_t>(versionLength));
    out.insert(out.end(), header.gameVersion.begin(), header.gameVersion.begin() + versionLength);
    out.push_back(header.imagesPresent ? 1 : 0);
    out.insert(out.end(), header.imagesSha256, header.imagesSha256 + kSha256Bytes);
    // An absent save is written with length 0 whatever saveBytes holds, since parseReplay refuses
    // a length without the flag. An empty save that was present differs from it only by the flag.
    size_t saveLength = !header.savePresent ? 0
                        : header.saveBytes.size() > kReplaySaveBytesMax
                            ? kReplaySaveBytesMax
                            : header.saveBytes.size();
    out.push_back(header.savePresent ? 1 : 0);
    out.push_back(static_cast<uint8_t>(saveLength & 0xFF));
    out.push_back(static_cast<uint8_t>(saveLength >> 8));
    out.insert(out.end(), header.saveBytes.begin(), header.saveBytes.begin() + saveLength);
    return out;
}

void encodeAnswer(ReplayEncoder& encoder, uint32_t tick, MachineQuestion question,
                  uint32_t answer, std::vector<uint8_t>& out) {
    // A run may not span two ticks: the reader gives each tick count answer the value of the mark
    // before it. The open run is therefore closed first, then the mark written. Answers at tick 0
    // need no mark, as both sides start there.
    if (tick != encoder.mark) {
        closeRun(encoder, out);
        // Unsigned, so it holds even if the tick count wraps: from 0xFFFFFFFE to 1 the increase is
        // 3, and the reader's addition wraps the same way. An increase of 30 is the one byte 0x3E;
        // 31 is 0x3F followed by the number 0x1F.
        uint32_t increase = tick - encoder.mark;
        if (increase <= kMarkInline) {
            out.push_back(token(kKindMark, static_cast<uint8_t>(increase)));
        } else {
            out.push_back(token(kKindMark, kMarkFollows));
            putNumber(increase, out);
        }
        encoder.mark = tick;
    }
    if (runs(question)) {
        // Any nonzero answer counts as yes, so two different nonzero values neither break a run
        // nor survive into the file.
        if (question != MachineQuestion::tickCount) answer = answer != 0 ? 1 : 0;
        if (encoder.runOpen && encoder.runQuestion == question && encoder.runAnswer == answer &&
            encoder.runLength < runMax(question)) {
            ++encoder.runLength;
            return;
        }
        // Reached when the question or answer differs, or the run is full: the 33rd tick count
        // answer at one tick starts a second token.
        closeRun(encoder, out);
        encoder.runOpen = true;
        encoder.runQuestion = question;
        encoder.runAnswer = answer;
        encoder.runLength = 1;
        return;
    }
    closeRun(encoder, out);
    switch (question) {
        case MachineQuestion::readKey:
            out.push_back(token(question, 0));
            // Just the low eight bits of the answer are kept.
            out.push_back(static_cast<uint8_t>(answer));
            break;
        case MachineQuestion::mouse: putMouse(encoder, answer, out); break;
        case MachineQuestion::timeOfDay:
            out.push_back(token(question, 0));
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(answer >> (8 * i)));
            break;
        default: break;
    }
}

// Must come last and once: checkTokens refuses tokens after the end. The status keeps its low
// byte, so an exit with -1 is read back as 255.
void encodeEnd(ReplayEncoder& encoder, int status, std::vector<uint8_t>& out) {
    closeRun(encoder, out);
    out.push_back(token(kKindEnd, 0));
    out.push_back(static_cast<uint8_t>(status));
}

// The cursor points into the vector and owns nothing: the vector must outlive it, and every copy
// of it, without being changed.
ReplayCursor replayCursor(const std::vector<uint8_t>& answers) {
    ReplayCursor cursor;
    cursor.data = answers.data();
    cursor.size = answers.size();
    return cursor;
}

// One token may yield many items, so the rest of a run is handed out before the next byte is read.
// That also keeps the mark still for the whole run. For a mark or an end, item.question is left as
// it was.
bool nextReplayItem(ReplayCursor& cursor, ReplayItem& item, std::string& error) {
    if (cursor.runLeft > 0) {
        --cursor.runLeft;
        item.kind = ReplayItemKind::answer;
        item.question = cursor.runQuestion;
        item.value = cursor.runQuestion == MachineQuestion::tickCount ? cursor.mark
                                                                     : cursor.runAnswer;
        return true;
    }
    if (cursor.ended) {
        error = "the recording has already ended";
        return false;
    }
    uint8_t first;
    if (!takeByte(cursor, first)) {
        error = "the answers stop before the end of the run";
        return false;
    }
    uint8_t kind = first >> 5;
    uint8_t low = first & 31;
    switch (kind) {
        case kKindEnd: {
            uint8_t status;
            if (low != 0 || !takeByte(cursor, status)) {
                error = low != 0 ? "an unknown token" : "the answers stop inside the end";
                return false;
            }
            cursor.ended = true;
            item.kind = ReplayItemKind::end;
            item.value = status;
            return true;
        }
        case kKindMark: {
            uint32_t increase = low;
            if (low == 0) {
                error = "a time mark that does not move on";
                return false;
            }
            if (low == kMarkFollows && !takeNumber(cursor, increase, error)) return false;
            // Marks hold increases, so the tick count is the sum of those read so far; the item
            // carries that sum, not the step.
            cursor.mark += increase;
            item.kind = ReplayItemKind::mark;
            item.value = cursor.mark;
            return true;
        }
        case static_cast<uint8_t>(MachineQuestion::tickCount):
        case static_cast<uint8_t>(MachineQuestion::retrace):
        case static_cast<uint8_t>(MachineQuestion::keyWaiting): {
            auto question = static_cast<MachineQuestion>(kind);
            bool tick = question == MachineQuestion::tickCount;
            cursor.runQuestion = question;
            cursor.runAnswer = tick ? 0 : low >> 4;
            // The first answer is returned by this call, so the stored length less one is just
            // what is left. Low bits of 20 mean the answer 1 now and four more to come.
            cursor.runLeft = tick ? low : low & 15;
            item.kind = ReplayItemKind::answer;
            item.question = question;
            item.value = tick ? cursor.mark : cursor.runAnswer;
            return true;
        }
        case static_cast<uint8_t>(MachineQuestion::readKey): {
            uint8_t code;
            if (low != 0 || !takeByte(cursor, code)) {
                error = low != 0 ? "a key answer has unknown flags"
                                 : "the answers stop inside a key answer";
                return false;
            }
            item.kind = ReplayItemKind::answer;
            item.question = MachineQuestion::readKey;
            item.value = code;
            return true;
        }
        case static_cast<uint8_t>(MachineQuestion::mouse):
            if (!readMouse(cursor, low, error)) return false;
            item.kind = ReplayItemKind::answer;
            item.question = MachineQuestion::mouse;
            item.value = cursor.mouse;
            return true;
        case static_cast<uint8_t>(MachineQuestion::timeOfDay): {
            uint32_t seconds = 0;
            for (int i = 0; i < 4; ++i) {
                uint8_t byte;
                if (low != 0 || !takeByte(cursor, byte)) {
                    error = low != 0 ? "a time answer has unknown flags"
                                     : "the answers stop inside a time answer";
                    return false;
                }
                seconds |= static_cast<uint32_t>(byte) << (8 * i);
            }
            item.kind = ReplayItemKind::answer;
            item.question = MachineQuestion::timeOfDay;
            item.value = seconds;
            return true;
        }
    }
    error = "an unknown token";
    return false;
}

// The tokens must already finish with encodeEnd's, or parseReplay will refuse the result.
std::vector<uint8_t> replayFileBytes(const ReplayHeader& header,
                                     const std::vector<uint8_t>& tokens) {
    std::vector<uint8_t> file = encodeReplayHeader(header);
    // compressBound gives the worst case for this input, so the buffer has room even for tokens
    // that do not shrink. compress2 then puts the real length in packedSize, and only that much is
    // copied.
    uLongf packedSize = compressBound(static_cast<uLong>(tokens.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, tokens.data(), static_cast<uLong>(tokens.size()),
              Z_DEFAULT_COMPRESSION);
    file.insert(file.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    // Covers the header and the packed stream, not the inflated tokens; parseReplay computes it
    // over the same bytes.
    uLong crc = crc32(crc32(0L, Z_NULL, 0), file.data(), static_cast<uInt>(file.size()));
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return file;
}

namespace {

// Reads the header fields in order; each take fails rather than step past the end.
struct HeaderReader {
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;

    bool take(void* to, size_t count) {
        // Since position never passes size, the subtraction cannot wrap, as adding a large count
        // to position could. On failure nothing is copied and the position stays.
        if (size - position < count) return false;
        std::memcpy(to, bytes + position, count);
        position += count;
        return true;
    }
    bool takeByte(uint8_t& value) { return take(&value, 1); }
    bool takeWord(uint16_t& value) {
        uint8_t two[2];
        if (!take(two, 2)) return false;
        value = static_cast<uint16_t>(two[0] | two[1] << 8);
        return true;
    }
};

// The four bytes a zlib flush point ends with: an empty stored block's lengths.
constexpr uint8_t kFlushPointEnd[4] = {0x00, 0x00, 0xFF, 0xFF};

// Inflates the answer stream that starts at `from`; `used` is how many bytes it took. A stream
// that runs out exactly at a flush point is cut off (`cut`), not truncated.
ReplayRefusal inflateAnswers(const uint8_t* from, size_t available, size_t answerBytesMax,
                             std::vector<uint8_t>& answers, size_t& used, bool& cut,
                             std::string& error) {
    cut = false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "cannot start zlib";
        return ReplayRefusal::damaged;
    }
    stream.next_in = const_cast<Bytef*>(from);
    stream.avail_in = static_cast<uInt>(available);
    answers.clear();
    uint8_t chunk[65536];
    int result = Z_OK;
    // inflate returns Z_OK while it makes progress. Once the input is used up and nothing is left
    // to hand out it returns Z_BUF_ERROR, which ends the loop without being damage in itself.
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        size_t produced = sizeof chunk - stream.avail_out;
        // Checked before the chunk is added, because a small file can inflate to a huge size;
        // `answers` never grows past the limit.
        if (answers.size() + produced > answerBytesMax) {
            inflateEnd(&stream);
            error = "its answers would take more than " + std::to_string(answerBytesMax >> 20) +
                    " MiB";
            return ReplayRefusal::damaged;
        }
        answers.insert(answers.end(), chunk, chunk + produced);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // the input ran out
    }
    // zlib stops at the end of its own stream, so the bytes left over belong to the checksum after
    // it.
    used = available - stream.avail_in;
    inflateEnd(&stream);
    if (result == Z_STREAM_END) return ReplayRefusal::none;
    bool ranOut = result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0);
    // Six bytes are the two of the zlib header and the four of the flush point. The length is
    // tested first, so that the comparison does not reach back before `from`.
    if (ranOut && used == available && available >= 6 &&
        std::memcmp(from + available - 4, kFlushPointEnd, 4) == 0) {
        cut = true;
        return ReplayRefusal::none;
    }
    if (ranOut) {
        error = "it ends in the middle of its answers";
        return ReplayRefusal::truncated;
    }
    error = "its answers cannot be unpacked";
    return ReplayRefusal::damaged;
}

// Every token, to the end, so that a playback never meets a damaged one halfway. A run cut off
// has no end: its tokens stop whole.
ReplayRefusal checkTokens(Replay& replay, std::string& error) {
    ReplayCursor cursor = replayCursor(replay.answers);
    ReplayItem item;
    for (;;) {
        // Asked before the next item is read, since nextReplayItem reports running out as an
        // error. The position alone is not enough: the last token may be a run with answers still
        // to hand out. A cut stream without any tokens passes too, with an end tick of 0.
        if (replay.cut && cursor.runLeft == 0 && cursor.position == cursor.size) {
            replay.endTick = cursor.mark;
            return ReplayRefusal::none;
        }
        if (!nextReplayItem(cursor, item, error)) {
            error = "its answers are damaged: " + error;
            return ReplayRefusal::damaged;
        }
        // Counts answers, not tokens: a full tick count run adds 32.
        if (item.kind == ReplayItemKind::answer) ++replay.answerCount;
        if (item.kind == ReplayItemKind::end) break;
    }
    if (replay.cut) {
        error = "its answers end the run, but its stream is not closed";
        return ReplayRefusal::damaged;
    }
    if (cursor.position != cursor.size) {
        error = "its answers go on after the end of the run";
        return ReplayRefusal::damaged;
    }
    replay.endTick = cursor.mark;
    replay.endStatus = static_cast<int>(item.value);
    return ReplayRefusal::none;
}

// Bytes above 126 fail whether char is signed or not: as negative values they are below 32. An
// empty text passes.
bool printable(const std::string& text) {
    for (char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

}  // namespace

// The checks go from the outside in, so the refusal names the first thing wrong. `replay` is
// filled as they go and may be half done after a refusal: use it only when the result is none.
ReplayRefusal parseReplay(const uint8_t* bytes, size_t size, Replay& replay, std::string& error,
                          size_t answerBytesMax) {
    replay = Replay{};
    HeaderReader reader{bytes, size};
    char magic[sizeof kReplayMagic];
    // A file shorter than the magic is compared as far as it goes. The three bytes HOO are refused
    // as truncated, HOX as foreign, and an empty file as foreign.
    size_t magicSeen = size < sizeof magic ? size : sizeof magic;
    if (size == 0 || std::memcmp(bytes, kReplayMagic, magicSeen) != 0) {
        error = "it is not a Hoofstorm replay";
        return ReplayRefusal::foreign;
    }
    const char* cut = "it ends inside its header";
    if (!reader.take(magic, sizeof magic)) {
        error = cut;
        return ReplayRefusal::truncated;
    }
    uint16_t format;
    if (!reader.takeWord(format)) {
        error = cut;
        return ReplayRefusal::truncated;
    }
    if (format != kReplayFormatVersion) {
        error = "it is a replay of format " + std::to_string(format) + "; this game reads format " +
                std::to_string(kReplayFormatVersion);
        return format > kReplayFormatVersion ? ReplayRefusal::newerFormat
                                             : ReplayRefusal::foreign;
    }
    ReplayHeader& header = replay.header;
    uint8_t versionLength, imagesFlag, saveFlag;
    uint16_t saveLength;
    if (!reader.takeByte(versionLength)) {
        error = cut;
        return ReplayRefusal::truncated;
    }
    header.gameVersion.resize(versionLength);
    // The order of these reads is the layout encodeReplayHeader writes, and || stops at the first
    // that fails. The flags and the save length are set only if all succeed, so they are not
    // looked at before.
    if (!reader.take(header.gameVersion.data(), versionLength) || !reader.takeByte(imagesFlag) ||
        !reader.take(header.imagesSha256, kSha256Bytes) || !reader.takeByte(saveFlag) ||
        !reader.takeWord(saveLength)) {
        error = cut;
        return ReplayRefusal::truncated;
    }
    if (!printable(header.gameVersion) || imagesFlag > 1 || saveFlag > 1 ||
        (saveFlag == 0 && saveLength != 0)) {
        error = "its header is damaged";
        return ReplayRefusal::damaged;
    }
    header.imagesPresent = imagesFlag == 1;
    header.savePresent = saveFlag == 1;
    header.saveBytes.resize(saveLength);
    if (!reader.take(header.saveBytes.data(), saveLength)) {
        error = cut;
        return ReplayRefusal::truncated;
    }

    size_t used = 0;
    ReplayRefusal refusal = inflateAnswers(bytes + reader.position, size - reader.position,
                                           answerBytesMax, replay.answers, used, replay.cut, error);
    if (refusal != ReplayRefusal::none) return refusal;
    // A recording cut off has no checksum to compare, so it goes straight to its tokens.
    if (replay.cut) return checkTokens(replay, error);
    size_t trailerAt = reader.position + used;
    if (size - trailerAt < 4) {
        error = "it ends before its checksum";
        return ReplayRefusal::truncated;
    }
    if (size - trailerAt > 4) {
        error = "it goes on after its checksum";
        return ReplayRefusal::damaged;
    }
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(bytes[trailerAt + i]) << (8 * i);
    uLong computed = crc32(0L, Z_NULL, 0);
    // Everything before the trailer, and not the trailer itself.
    computed = crc32(computed, bytes, static_cast<uInt>(trailerAt));
    if (stored != static_cast<uint32_t>(computed)) {
        error = "its checksum does not match: the file is damaged";
        return ReplayRefusal::damaged;
    }

    // Still needed after a matching checksum, which shows only that the bytes are as they were
    // written, not that they form whole tokens with an end. It also fills in endTick, endStatus
    // and answerCount.
    return checkTokens(replay, error);
}

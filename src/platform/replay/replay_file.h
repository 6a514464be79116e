// The replay file: a header (what the run started from), the answers the game was given (a
// zlib stream of small tokens) and a CRC-32 of everything before it. This part is pure data:
// it builds and takes apart the bytes and keeps no state of its own. The layout is described
// in docs/replay-format.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine_answers.h"
#include "platform/replay/sha256.h"

constexpr char kReplayMagic[8] = {'H', 'O', 'O', 'F', 'R', 'P', 'L', 'Y'};
constexpr uint16_t kReplayFormatVersion = 1;
// A replay pins down the archive it was recorded with (by its digest) and the save file as it
// was at the start (its bytes, at most this many).
constexpr size_t kReplaySaveBytesMax = 65535;
// What a reader takes on before it calls a file damaged rather than try to hold it.
constexpr size_t kReplayFileBytesMax = 64u << 20;
constexpr size_t kReplayAnswerBytesMax = 256u << 20;

// "the tick count", "the mouse", ... for messages.
const char* replayQuestionName(MachineQuestion question);

// Where the mouse driver stands after a reset, the base of the first mouse answer.
constexpr uint32_t kMouseAtStart = packMouse(320, 100, 0);

struct ReplayHeader {
    std::string gameVersion;            // printable ASCII, at most 255 characters
    bool imagesPresent = false;         // images.dat could be read when the run started
    uint8_t imagesSha256[kSha256Bytes] = {};
    bool savePresent = false;           // ZOVI.DAT was there when the run started
    std::string saveBytes;              // its first kReplaySaveBytesMax bytes
};

// The header's bytes, from the magic to the last byte of ZOVI.DAT.
std::vector<uint8_t> encodeReplayHeader(const ReplayHeader& header);

// ---- answers into tokens ----------------------------------------------------------------------

// Turns answers into tokens: a time mark whenever the tick count has moved on since the last
// one, and the answer as a change from the one before (runs of equal answers share a token).
struct ReplayEncoder {
    uint32_t mark = 0;
    uint32_t mouse = kMouseAtStart;
    bool runOpen = false;
    MachineQuestion runQuestion = MachineQuestion::tickCount;
    uint32_t runAnswer = 0;
    uint32_t runLength = 0;
};

// One answer, given while the tick count stood at `tick` (a tick count answer is `tick`).
void encodeAnswer(ReplayEncoder& encoder, uint32_t tick, MachineQuestion question,
                  uint32_t answer, std::vector<uint8_t>& out);
// The program ended with `status`: the last token.
void encodeEnd(ReplayEncoder& encoder, int status, std::vector<uint8_t>& out);

// ---- tokens back into answers -----------------------------------------------------------------

enum class ReplayItemKind { mark, answer, end };

struct ReplayItem {
    ReplayItemKind kind = ReplayItemKind::end;
    MachineQuestion question = MachineQuestion::tickCount;  // answer: what was asked
    uint32_t value = 0;  // mark: the tick count now; answer: the answer; end: the exit status
};

// Reads the tokens one item at a time. A copy of the cursor reads ahead without moving it.
struct ReplayCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    uint32_t mark = 0;
    uint32_t mouse = kMouseAtStart;
    MachineQuestion runQuestion = MachineQuestion::tickCount;
    uint32_t runAnswer = 0;
    uint32_t runLeft = 0;  // answers of the current run still to come
    bool ended = false;
};

ReplayCursor replayCursor(const std::vector<uint8_t>& answers);
// The next item; false with the reason in `error` when the tokens are damaged or run out.
bool nextReplayItem(ReplayCursor& cursor, ReplayItem& item, std::string& error);

// ---- whole files --------------------------------------------------------------------------------

struct Replay {
    ReplayHeader header;
    std::vector<uint8_t> answers;  // the tokens, inflated and checked to their end
    uint32_t endTick = 0;          // the tick count when the recorded run ended (or was cut off)
    int endStatus = 0;
    // Cut off: the stream stops at a flush point, with no end and no checksum (its program was
    // ended before it could close the recording). Its answers play to there.
    bool cut = false;
    uint64_t answerCount = 0;
};

// A whole file at once: the header, the tokens through zlib, the checksum. (A recording
// streams the same bytes as the game goes.)
std::vector<uint8_t> replayFileBytes(const ReplayHeader& header,
                                     const std::vector<uint8_t>& tokens);

enum class ReplayRefusal { none, foreign, newerFormat, truncated, damaged };

// Takes a whole file apart and checks all of it (magic, format, header, stream, trailer,
// every token to the end). On a refusal `error` says what is wrong, for a message. A file that
// stops exactly at a flush point of its stream, after whole tokens, is a recording cut off.
ReplayRefusal parseReplay(const uint8_t* bytes, size_t size, Replay& replay, std::string& error,
                          size_t answerBytesMax = kReplayAnswerBytesMax);

// The replay reader on any bytes: read as a whole file, and sealed as the answers of a file
// whose header and checksum are right (so that the token reader is reached past zlib and the
// checksum). Neither may read past its input, loop or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kAnswerBytesMax = 1 << 20;
    Replay replay;
    std::string error;
    parseReplay(data, size, replay, error, kAnswerBytesMax);

    ReplayHeader header;
    header.gameVersion = "fuzz";
    std::vector<uint8_t> sealed = replayFileBytes(header, std::vector<uint8_t>(data, data + size));
    parseReplay(sealed.data(), sealed.size(), replay, error, kAnswerBytesMax);
    return 0;
}

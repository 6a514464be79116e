#include "frame_store.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/machine/platform.h"

namespace {

constexpr char kMagic[8] = {'H', 'O', 'O', 'F', 'F', 'R', 'M', 'S'};
constexpr size_t kFramesMax = 100000;

void putWord(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

size_t differingPixels(const ScreenImage& a, const ScreenImage& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

// The earlier frame most like frame `index` (1 + its index), or 0 when none has its size.
uint32_t bestReference(const std::vector<ScreenImage>& frames, size_t index) {
    uint32_t best = 0;
    size_t fewest = SIZE_MAX;
    for (size_t k = 0; k < index; ++k) {
        if (frames[k].width != frames[index].width || frames[k].height != frames[index].height)
            continue;
        size_t differing = differingPixels(frames[k], frames[index]);
        if (differing < fewest) {
            fewest = differing;
            best = static_cast<uint32_t>(k + 1);
        }
    }
    return best;
}

struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t position = 0;
    bool take(void* to, size_t count) {
        if (bytes.size() - position < count) return false;
        std::memcpy(to, bytes.data() + position, count);
        position += count;
        return true;
    }
    bool word(uint32_t& value, int count) {
        uint8_t raw[4] = {};
        if (!take(raw, static_cast<size_t>(count))) return false;
        value = 0;
        for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(raw[i]) << (8 * i);
        return true;
    }
};

}  // namespace

bool writeFrames(const std::string& path, const std::vector<ScreenImage>& frames) {
    std::vector<uint8_t> raw(kMagic, kMagic + sizeof kMagic);
    putWord(raw, static_cast<uint32_t>(frames.size()), 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        const ScreenImage& frame = frames[i];
        uint32_t reference = bestReference(frames, i);
        putWord(raw, static_cast<uint32_t>(frame.width), 2);
        putWord(raw, static_cast<uint32_t>(frame.height), 2);
        raw.insert(raw.end(), frame.colours, frame.colours + sizeof frame.colours);
        putWord(raw, reference, 4);
        for (size_t p = 0; p < frame.pixels.size(); ++p)
            raw.push_back(reference == 0 ? frame.pixels[p]
                                         : frame.pixels[p] ^ frames[reference - 1].pixels[p]);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    std::string problem;
    std::FILE* file = platformOpenForWriting(path, problem);
    if (file == nullptr) return false;
    bool written = std::fwrite(packed.data(), 1, packedSize, file) == packedSize;
    if (std::fclose(file) != 0) written = false;
    return written;
}

bool readFrames(const std::string& path, std::vector<ScreenImage>& frames) {
    frames.clear();
    bool missing = false;
    std::string problem;
    std::FILE* file = platformOpenForReading(path, missing, problem);
    if (file == nullptr) return false;
    std::vector<uint8_t> packed;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        packed.insert(packed.end(), chunk, chunk + got);
    std::fclose(file);

    std::vector<uint8_t> raw;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        raw.insert(raw.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return false;

    Reader reader{raw};
    char magic[sizeof kMagic];
    uint32_t count;
    if (!reader.take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
        !reader.word(count, 4) || count > kFramesMax)
        return false;
    frames.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        ScreenImage& frame = frames[i];
        uint32_t width, height, reference;
        if (!reader.word(width, 2) || !reader.word(height, 2) ||
            !reader.take(frame.colours, sizeof frame.colours) || !reader.word(reference, 4) ||
            reference > i)
            return false;
        frame.width = static_cast<int>(width);
        frame.height = static_cast<int>(height);
        frame.pixels.resize(static_cast<size_t>(width) * height);
        if (!reader.take(frame.pixels.data(), frame.pixels.size())) return false;
        if (reference != 0) {
            const ScreenImage& base = frames[reference - 1];
            if (base.pixels.size() != frame.pixels.size()) return false;
            for (size_t p = 0; p < frame.pixels.size(); ++p) frame.pixels[p] ^= base.pixels[p];
        }
    }
    return reader.position == raw.size();
}

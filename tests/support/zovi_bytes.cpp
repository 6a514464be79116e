#include "support/zovi_bytes.h"

#include <cstring>
#include <fstream>
#include <iterator>


namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> patternedRecord(uint8_t speed) {
    std::vector<uint8_t> bytes(sizeof(ZoviFile));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    bytes[0] = speed;
    return bytes;
}

ZoviFile recordOf(const std::vector<uint8_t>& bytes) {
    ZoviFile record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

void writeZoviFile(const ZoviFile* record) {
    ZoviFile table;
    changeZoviFile(
        &table,
        [](ZoviFile* now, void* given) {
            *now = *static_cast<const ZoviFile*>(given);
            return true;
        },
        const_cast<ZoviFile*>(record));
}

std::vector<std::string> othersIn(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
#ifdef _WIN32
        if (name == keep + ".lock") continue;  // never removed, by design
#endif
        if (name != keep) names.push_back(name);
    }
    return names;
}

std::vector<std::string> leftovers() { return othersIn(".", kZoviFileName); }

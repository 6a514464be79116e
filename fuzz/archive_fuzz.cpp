// images.dat as the game loads it (loadPicture, every slot, with and without its colours), as
// its start-up check judges it (archiveDamage: every picture it passes loads whole) and as the
// picture tool reads it (readArchive). Where the tool takes the archive as whole, the
// game loads every slot to exactly the tool's picture, and the tool writes it back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/screen_layout.h"
#include "fuzz_support.h"
#include "gfx/picture.h"
#include "gfx/picture_codec.h"
#include "platform/machine/platform.h"

namespace {

bool sameEntry(const Picture& loaded, const ArchiveEntry& entry) {
    for (int i = 0; i < kColourTableBytes; ++i)
        if (loaded.palette[i] != entry.colours[i] >> 2) return false;
    return std::memcmp(loaded.header, entry.header, kPictureHeaderBytes) == 0 &&
           std::memcmp(loaded.pixels, entry.pixels, kEntryPixelCount) == 0;
}

bool pointsLikeAnEarlierSlot(const uint8_t* index, int n) {
    for (int earlier = 0; earlier < n; ++earlier)
        if (std::memcmp(index + 4 * earlier, index + 4 * n, 4) == 0) return true;
    return false;
}

bool sameEntries(const ArchiveListing& a, const ArchiveListing& b) {
    if (a.count != b.count) return false;
    for (int n = 0; n < a.count; ++n)
        if (std::memcmp(&a.entries[n], &b.entries[n], sizeof(ArchiveEntry)) != 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshMachine machine;
    fuzzWriteFile("images.dat", data, size);

    ArchiveListing listing;
    std::string error;
    bool whole = readArchive("images.dat", &listing, &error);
    FUZZ_CHECK(whole ? listing.count >= 1 && listing.count <= kArchiveSlots : !error.empty());

    const bool passesTheCheck =
        archiveDamage(data, static_cast<long>(size)).empty();

    for (int16_t n = 0; n < kArchiveSlots; ++n) {
        // A slot that points where an earlier one does loads the same: once is enough.
        if (size >= kArchiveIndexBytes && pointsLikeAnEarlierSlot(data, n)) continue;
        int16_t setDac = n % 2;
        lastLoadedPicture = -1;
        int16_t loaded = loadPicture(&picture, n, setDac);
        FUZZ_CHECK(loaded == 0 || loaded == 1);
        if (loaded == 1) FUZZ_CHECK(lastLoadedPicture == n);
        if (passesTheCheck && n < kPictureCount) FUZZ_CHECK(loaded == 1);
        if (!whole) continue;
        // Slots past the listing's count point where slot 0 does.
        const ArchiveEntry& entry = listing.entries[n < listing.count ? n : 0];
        FUZZ_CHECK(loaded == 1);
        FUZZ_CHECK(sameEntry(picture, entry));
        if (setDac != 0)
            FUZZ_CHECK(std::memcmp(platformDacTable(), picture.palette, kColourTableBytes) == 0);
    }
    for (int16_t n : {int16_t{-1}, int16_t{75}, int16_t{1000}})
        FUZZ_CHECK(loadPicture(&picture, n, 1) == 0);

    if (whole) {
        FUZZ_CHECK(writeArchive("again.dat", listing.entries.data(), listing.count, &error));
        ArchiveListing again;
        FUZZ_CHECK(readArchive("again.dat", &again, &error));
        FUZZ_CHECK(sameEntries(listing, again));
    }
    return 0;
}

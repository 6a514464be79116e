// The notices waiting to be shown, oldest first. A few are kept at most: a failure that
// repeats (every save of a read-only ZOVI.DAT) waits once, and beyond the last places the
// oldest goes, as a player reads only so many at once anyway.
#include "platform/host/player_notices.h"

#include <deque>

#include "platform/machine/pc_model.h"

namespace {

constexpr size_t kMostWaiting = 4;
std::deque<PlayerNotice> waiting;

}  // namespace

void hostTellPlayer(const std::string& words, const std::string& line) {
    for (const PlayerNotice& notice : waiting)
        if (notice.words == words) return;
    if (waiting.size() == kMostWaiting) waiting.pop_front();
    waiting.push_back(PlayerNotice{words, line});
}

bool hostTakePlayerNotice(PlayerNotice& notice) {
    if (waiting.empty()) return false;
    notice = waiting.front();
    waiting.pop_front();
    return true;
}

bool hostPlayerNoticeWaiting() { return !waiting.empty(); }

void hostForgetPlayerNotices() { waiting.clear(); }

// The player's notices: handed in by the machine model with their line on standard error,
// waiting once however often the same failure repeats, a few at most; and where the window puts
// one while a level is played, over the status line's rows and never over the field's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/player_notices.h"
#include "platform/machine/platform.h"
#include "platform/sdl/notice_text.h"
#include "support/machine.h"

namespace {

std::vector<std::string> waitingWords() {
    std::vector<std::string> words;
    PlayerNotice notice;
    while (hostTakePlayerNotice(notice)) words.push_back(notice.words);
    return words;
}

TEST(PlayerNotices, EachWaitsOnceInTheOrderTold) {
    resetMachine();
    testing::internal::CaptureStderr();
    platformTellPlayer("Speed not saved", "hoofstorm: the speed setting was not saved: why");
    platformTellPlayer("Speed not saved", "hoofstorm: the speed setting was not saved: why");
    platformTellPlayer("High score not saved", "hoofstorm: the high-score table was not saved");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "hoofstorm: the speed setting was not saved: why\n"
              "hoofstorm: the speed setting was not saved: why\n"
              "hoofstorm: the high-score table was not saved\n");
    EXPECT_EQ(waitingWords(), (std::vector<std::string>{"Speed not saved", "High score not saved"}));
    EXPECT_FALSE(hostPlayerNoticeWaiting());

    // Beyond four the oldest goes.
    testing::internal::CaptureStderr();
    for (const char* words : {"a", "b", "c", "d", "e"}) platformTellPlayer(words, words);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(waitingWords(), (std::vector<std::string>{"b", "c", "d", "e"}));
}

TEST(NoticeBox, OverALevelItStaysInTheStatusLinesRows) {
    const char* words = "This run is kept but not listed";
    const PixelRect pictures[] = {{0, 0, 320, 240},    {0, 0, 640, 480},  {0, 0, 1280, 960},
                                  {240, 0, 1440, 1080}, {0, 20, 320, 200}, {0, 0, 2560, 1920}};
    for (const PixelRect& picture : pictures) {
        SCOPED_TRACE(testing::Message() << picture.w << "x" << picture.h);
        PixelRect box = noticeBox(picture, words, 0, NoticePlace::statusLine);
        EXPECT_EQ(box.y, picture.y);
        EXPECT_EQ(box.h, picture.h * kStatusLinePictureRows / 200) << "the band, whole";
        EXPECT_GE(noticeLettersTop(box, words), box.y);
        EXPECT_LE(noticeLettersTop(box, words) + 8 * noticeLetterScale(box, words), box.y + box.h);
        EXPECT_GE(box.x, picture.x);
        EXPECT_LE(box.x + box.w, picture.x + picture.w);
        // In the middle it is where F12's "Saved" shows, its letters no smaller.
        PixelRect middle = noticeBox(picture, words, 0);
        EXPECT_GT(middle.y, picture.y + picture.h / 3);
        EXPECT_GE(noticeLetterScale(middle, words), noticeLetterScale(box, words));
    }
}

}  // namespace

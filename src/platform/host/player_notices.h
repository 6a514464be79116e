// What the player must know of that went wrong outside the game's own screens (a save, a kept
// run, a screenshot, the window's settings), for a game started with no terminal to read: from
// a desktop menu, on Windows, in a browser. The machine model hands each one in
// (platformTellPlayer, through hostTellPlayer in pc_model.h) after saying it on standard
// error; each backend takes them in turn and shows them where the player looks: the window
// over the picture, where F12's "Saved" shows, the page in its bar.
#pragma once

#include <string>

struct PlayerNotice {
    std::string words;  // a few words of the window's own: "Speed not saved"
    std::string line;   // the whole line said on standard error
};

// The oldest notice not yet taken; false when none waits.
bool hostTakePlayerNotice(PlayerNotice& notice);
// Whether one waits.
bool hostPlayerNoticeWaiting();
// Forgets every notice waiting (a machine put back to power-on).
void hostForgetPlayerNotices();

// Replays, recorded and played back at the machine's boundary: every answer through which
// time or input reaches the game (tick count, retrace bit, keyboard, mouse, time of day)
// passes through here. Recording writes each answer down as the game gets it; playback gives
// the game the recorded answer instead, at the recorded pace, so the game asks the same
// questions in the same order and plays exactly as it did. Nothing here knows the game.
#pragma once

#include <cstdint>
#include <string>

#include "platform/replay/replay_file.h"

// ---- the machine model's side --------------------------------------------------------------

// During a playback: true, with the recorded answer in `answer`, once the machine's clock
// has come as far as the recording's had when the question was asked. A question that the
// recording does not hold next ends the program (status 3) with a message naming the tick;
// the recording's end ends it with the recorded status. Otherwise false.
bool replayGives(ReplayQuestion question, uint32_t& answer);
// During a recording: writes down the answer the game is about to get.
void replayNote(ReplayQuestion question, uint32_t answer);

// The two together: the recorded answer during a playback (`live` is not called then),
// otherwise what `live()` gives, written down during a recording.
template <typename Live>
uint32_t replayAnswer(ReplayQuestion question, Live live) {
    uint32_t answer;
    if (replayGives(question, answer)) return answer;
    answer = static_cast<uint32_t>(live());
    replayNote(question, answer);
    return answer;
}

// ---- the backends' side ----------------------------------------------------------------------

// Starts recording the whole run into `path` (the header reads images.dat and ZOVI.DAT through
// the data and save folders now in force). When the file cannot be written the reason goes to
// standard error, prefixed with `program`, and the game goes on without a recording.
void replayStartRecording(const std::string& path, const char* program);

// Reads and checks a whole replay. On a refusal (unreadable, foreign, damaged, truncated) the
// message goes to standard error and the result is false: the caller exits with status 2.
bool replayLoad(const std::string& path, const char* program);
// Plays the loaded replay from here on: checks images.dat against the recorded digest (a
// mismatch refuses unless `force`), rebuilds the recorded ZOVI.DAT in a save folder of the
// playback's own, removed when the process ends. False after a message: exit with status 2.
bool replayStartPlayback(bool force);

bool replayRecording();
bool replayPlayingBack();

// During a playback the keyboard is the viewer's: Escape stops the playback (status 0).
void replayViewerKey(uint8_t code);

// The moment the game's next answer is due during a playback: when the machine's tick count
// reaches the recorded one, or the retrace bit shows the recorded state; `now` when it is due
// already. UINT64_MAX when no playback runs.
uint64_t replayWakeNanos(uint64_t now);

// Every end of the program passes here. From platformExit, before the process ends: the
// recording is closed with `status` as its end. (A playback's save folder goes when the
// process ends.)
void replayProgramExits(int status);
// After the game's entry routine has returned `status`: a playback checks that the recorded
// run ended there too. Returns the status to exit with (3 when it did not), and closes as
// replayProgramExits does.
int replayGameReturned(int status);

// Drops any recording or playback without a word (the machine is put back to power-on).
void replayReset();

// Replays, recorded and played back at the machine's boundary: every answer through which
// time or input reaches the game (tick count, retrace bit, keyboard, mouse, time of day)
// passes through here. Recording writes each answer down as the game gets it; playback gives
// the game the recorded answer instead, at the recorded pace, so the game asks the same
// questions in the same order and plays exactly as it did. Nothing here knows the game; the
// machine model knows nothing of this: starting a recording or a playback installs the
// machine's answer hooks (machine_answers.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/replay/replay_file.h"

// ---- the backends' side ----------------------------------------------------------------------

// Starts recording the whole run into `path` (the header reads images.dat and ZOVI.DAT through
// the data and save folders now in force). When the file cannot be written the reason goes to
// standard error, prefixed with `program`, and the game goes on without a recording; so it does
// when a write fails later. The player is shown `notice` then (platformTellPlayer).
void replayStartRecording(const std::string& path, const char* program,
                          const char* notice = "This run is not recorded");
// The same into a file just made for the recording alone (hostCreateNewFile): a failure that
// leaves nothing whole of it removes it.
void replayStartRecordingInto(std::FILE* file, const std::string& path, const char* program,
                              const char* notice = "This run is not recorded");
// What is on disk is brought up to date every two seconds of play, ending where a playback can
// stop: a program killed outright leaves a recording cut off there (docs/replay-format.md).
// The hooks below are for the recording now running, and null calls nothing.
// A backend's waits call this: answers given before a long wait (a key, then a picture held
// until the next one) reach the disk too, two seconds on.
void replayFlushIfDue();
// The same at once, due or not (a host about to be ended from outside without a word: a page
// closed or hidden). Between two of the game's questions only.
void replayFlushNow();
// When that is next due, on the machine's clock (UINT64_MAX: nothing waits to be written).
uint64_t replayFlushDueNanos();
// Called once, after the recording has been closed whole (its end and checksum on disk).
void replaySetClosedHook(void (*hook)(const std::string& path));
// Called after each of those flushes.
void replaySetFlushedHook(void (*hook)());
// Called once when the recording could not be written on (said on standard error): what
// reached the disk whole is kept, cut off there; `removed` when nothing did, and a file of the
// recording's own was removed.
void replaySetFailedHook(void (*hook)(const std::string& path, bool removed));

// Reads and checks a whole replay. On a refusal (unreadable, foreign, damaged, truncated) the
// message goes to standard error and the result is false: the caller exits with status 2. A
// file that does not begin as a replay is refused as foreign whatever its size.
bool replayLoad(const std::string& path, const char* program);
// Plays the loaded replay from here on: checks images.dat against the recorded digest (a
// mismatch refuses unless `force`), rebuilds the recorded ZOVI.DAT in a save folder of the
// playback's own, removed when the process ends. False after a message: exit with status 2.
bool replayStartPlayback(bool force);

// The loaded replay's last tick: where its run ended, or where it was cut off.
uint32_t replayLastTick();
bool replayCutOff();
// The playback from its first answer again, its ZOVI.DAT rebuilt as the run found it, for a
// watcher who goes back (the machine is put back to power-on beside it, replay_watch.h).
// False when the save could not be rebuilt.
bool replayRewind();

// Why the last replayLoad or replayStartPlayback refused, for a host that tells the player in
// words of its own (the page).
enum class ReplayProblem {
    none, unreadable, tooLarge, foreign, newerFormat, truncated, damaged, otherImages, noSaveFolder
};
ReplayProblem replayProblem();
// The line the replay layer last said on standard error (a refusal's, after one), for a host
// that also shows it where the player looks.
const std::string& replayLastSaid();

// From here on a signal that would end the program (SIGINT, SIGTERM, SIGHUP, SIGPIPE, each
// where the backend left it at its default) removes the playback's save folder first. Called by
// a backend once its own signal handling is set up; nothing when no playback runs.
void replayCleanUpOnSignals();

// Whether the playback (running, or ended by the program's end) was waiting for the machine's
// tick count to reach `tick`, where the recording's next answer is due: for the message when a
// time limit ends it first.
bool replayPlaybackWaiting(uint32_t* tick);

bool replayRecording();
bool replayPlayingBack();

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

// Plays a script into the game from its waits: installed as the headless driver, it runs
// the commands one after another, each at the moment the game next waits, and keeps the bot
// going once the script is done.
#pragma once

#include <string>

#include "script.h"

// The script is copied; the driver runs it from its first command.
void startScript(const Script& script);

// The `state` line, on standard output.
void printStateLine();

// The program has ended: a shot of the tick it ended in (`at TICK shot`) is written, of the
// screen as the run left it. False, having said so, when one cannot be.
bool finishTickShots();

// Called at each of the game's waits before the script's own work; when it returns true the
// program ends there with status 0 (the video has all it asked for). Null: nothing is called.
void setWaitWatcher(bool (*watcher)());

// When the time limit comes: the `until` the script was waiting on, if any, as one line for
// the player ("play.txt:5: picture 12 never came; the last one loaded was 11"); "" when it
// was waiting on nothing, or on the program's end.
std::string scriptUnreachedLine();

// Plays a script into the game from its waits: installed as the headless driver, it runs
// the commands one after another, each at the moment the game next waits, and keeps the bot
// going once the script is done.
#pragma once

#include "script.h"

// The script is copied; the driver runs it from its first command.
void startScript(const Script& script);

// The `state` line, on standard output.
void printStateLine();

// Called at each of the game's waits before the script's own work; when it returns true the
// program ends there with status 0 (the video has all it asked for). Null: nothing is called.
void setWaitWatcher(bool (*watcher)());

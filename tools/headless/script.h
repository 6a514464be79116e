// An input script for the headless runner: one command a line, '#' starts a comment (anywhere
// on a line, so a '#' to be typed is sent as key 35).
//   wait MS              let the game run MS milliseconds of virtual time
//   key CODE             one DOS key code (decimal)
//   type TEXT            the characters of TEXT, in order
//   mouse X Y            the mouse position in driver units (0 ... 639, 0 ... 199)
//   down|up|click left|right
//   shot FILE.png        the screen as the player sees it
//   at TICK shot FILE.png  the picture of that tick: the screen as it stands when the tick
//                        ends (all the game drew while the tick count read TICK), the frame a
//                        video shows for it and the picture a watcher sees paused there; the
//                        script goes on at once, the file is written when the tick has ended
//   state                one line of game state on standard output
//   until picture N      run until picture N of the archive is the last one loaded (at once
//                        when it already is)
//   until tick N         run until the tick count reaches N (at once when it has)
//   until exit           run until the program ends
//   at TICK COMMAND      `until tick TICK`, then COMMAND
//   bot on|pairs|off     play levels and answer click-or-key waits automatically; with
//                        pairs, shoot only where one click brings down both running deer
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

enum class CommandKind { Wait, Key, Type, Mouse, Down, Up, Click, Shot, State, UntilPicture,
                         UntilTick, UntilExit, Bot };

struct ScriptCommand {
    CommandKind kind;
    int line;           // 1-based line of the script, for messages
    uint32_t first;     // milliseconds, key code, x, button bit, picture number, tick, BotPlay
    uint32_t second;    // y
    std::string text;   // the text to type, the file of a shot
    bool ofTick = false;  // a shot of the picture of tick `first` (at TICK shot)
};

struct Script {
    std::string name;   // as given on the command line, for messages
    std::vector<ScriptCommand> commands;
};

// Reads the whole script; on the first bad line returns false and sets `error` to
// "NAME:LINE: what is wrong", leaving `script` without commands.
bool parseScript(const std::string& name, std::istream& in, Script& script, std::string& error);
bool loadScript(const std::string& path, Script& script, std::string& error);

// A playback takes all its input from the recording: false, naming the first command that
// would give the game input of its own (keys, mouse, the bot).
bool scriptFitsReplay(const Script& script, std::string& error);

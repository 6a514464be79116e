// The three jobs of hoofstorm-pics. Each returns the program's exit status and prints its own
// errors to `err`, naming the file and what is wrong with it.
#pragma once

#include <cstdio>

// One line an entry: its number, file position, bytes of coded pixels and distinct colours.
int listArchive(const char* archivePath, FILE* out, FILE* err);
// Every entry as NN.pcx (its own colours, 320 x 200, 256 colours) and NN.png (as the game
// shows it with those colours); the folder is made when missing.
int exportArchive(const char* archivePath, const char* folder, FILE* out, FILE* err);
// An archive from 00.pcx, 01.pcx, ... in the folder, numbered without gaps.
int buildArchive(const char* folder, const char* archivePath, FILE* out, FILE* err);
// Every picture on one PNG, twice its size, numbered, each through the colours the game shows
// it in (the sprite sheet and the pictures loaded without colours as the game sees them).
int writeContactSheet(const char* archivePath, const char* pngPath, FILE* out, FILE* err);

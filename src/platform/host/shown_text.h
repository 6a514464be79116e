// Text from a file or a command line as a message may quote it: control characters, bytes
// beyond ASCII and the backslash written as escapes (\x1b, \\), so that what a file holds can
// never move the terminal's cursor, retitle it or clear it.
#pragma once

#include <string>

std::string textAsShown(const std::string& text);

#include "platform/machine/console_wrap.h"

#include <vector>

#include "platform/machine/platform.h"

namespace {

bool startsPath(const std::string& word) {
    size_t at = 0;
    while (at < word.size() && (word[at] == '\'' || word[at] == '"' || word[at] == '(')) ++at;
    const std::string rest = word.substr(at);
    if (rest.empty()) return false;
    if (rest[0] == '/' || rest[0] == '\\' || rest.rfind("~/", 0) == 0 || rest.rfind("./", 0) == 0 ||
        rest.rfind("../", 0) == 0 || rest.rfind(".\\", 0) == 0 || rest.rfind("..\\", 0) == 0)
        return true;
    const bool letter = (rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z');
    return rest.size() >= 3 && letter && rest[1] == ':' && (rest[2] == '\\' || rest[2] == '/');
}

// A path ends with the word that closes it: a quote, a bracket, a comma or a semicolon after
// it, or nothing after it in the message.
bool endsPath(const std::string& word) {
    if (word.empty()) return false;
    const char last = word.back();
    if (last == ',' || last == ';' || last == '\'' || last == '"' || last == ')') return true;
    return word.size() >= 2 && word[word.size() - 1] == ':' &&
           (word[word.size() - 2] == '\'' || word[word.size() - 2] == '"');
}

// The line's pieces: words, and paths with the spaces inside them.
std::vector<std::string> piecesOf(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    for (;;) {
        size_t end = line.find(' ', at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::vector<std::string> pieces;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string piece = words[i];
        if (startsPath(piece))
            while (!endsPath(words[i]) && i + 1 < words.size()) piece += " " + words[++i];
        pieces.push_back(piece);
    }
    return pieces;
}

// Where the cursor is: a full row moves it to the next line by itself, as the screen does, so
// no break is written after one.
struct Cursor {
    std::string out;
    int column = 0;
    bool lineStart = true;

    void put(const std::string& piece) {
        out += piece;
        column += static_cast<int>(piece.size());  // one cell a byte, as the screen stores it
        lineStart = column == kConsoleColumns;
        if (lineStart) column = 0;
    }
    void newLine() {
        if (lineStart && !out.empty() && out.back() != '\n') return;  // a full row, wrapped
        out += '\n';
        column = 0;
        lineStart = true;
    }
    int room() const { return kConsoleColumns - column; }
};

// A piece wider than the room left on an empty line: after its last separator that fits.
void placeLongPiece(Cursor& cursor, std::string piece) {
    while (static_cast<int>(piece.size()) > cursor.room()) {
        const size_t room = static_cast<size_t>(cursor.room());
        size_t cut = piece.find_last_of("\\/", room - 1);
        cut = cut == std::string::npos || cut == 0 ? room : cut + 1;
        cursor.put(piece.substr(0, cut));
        piece.erase(0, cut);
        cursor.newLine();
    }
    cursor.put(piece);
}

}  // namespace

std::string wrapForTextScreen(const std::string& text, int column) {
    Cursor cursor;
    cursor.column = column;
    cursor.lineStart = column == 0;
    size_t at = 0;
    for (;;) {
        size_t end = text.find('\n', at);
        const std::string line =
            text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        bool first = true;
        for (const std::string& piece : piecesOf(line)) {
            const int width = static_cast<int>(piece.size());
            if (!cursor.lineStart) {
                if ((first ? 0 : 1) + width <= cursor.room()) {
                    if (!first) cursor.put(" ");
                } else {
                    cursor.newLine();
                }
            }
            first = false;
            if (width > cursor.room()) placeLongPiece(cursor, piece);
            else cursor.put(piece);
        }
        if (end == std::string::npos) break;
        // A line that has just filled its row has moved on to the next already: its line end
        // would leave an empty row.
        cursor.newLine();
        at = end + 1;
    }
    return cursor.out;
}

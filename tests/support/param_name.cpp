#include "support/param_name.h"

#include <cctype>

std::string readableParamName(const std::string& printed, size_t index) {
    constexpr size_t kLongest = 60;
    std::string name;
    bool gap = false;
    for (char c : printed) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
        if (name.size() >= kLongest) break;
    }
    // The number first keeps two cases apart that differ only in punctuation (--data, --data=).
    return std::to_string(index) + (name.empty() ? "" : "_" + name);
}

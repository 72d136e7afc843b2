/*
 * Scans UTF-8 text once by bytes, closing a run at each separator, to find the stretches that must
 * stay on one line.
 */
#include "word_runs.h"

namespace picgen {

namespace {

constexpr char IDEOGRAPHIC_SPACE[] = "\xE3\x80\x80";

// Length in bytes of the separator at `i`, or 0 when none starts there.
size_t SeparatorAt(const std::string& text, size_t i) {
    if (text[i] == ' ' || text[i] == '\n') return 1;
    // Near the end compare sees fewer than three bytes and simply does not match.
    if (text.compare(i, 3, IDEOGRAPHIC_SPACE) == 0) return 3;
    return 0;
}

}  // namespace

std::vector<ByteRun> WordRuns(const std::string& text) {
    if (text.find(' ') == std::string::npos && text.find(IDEOGRAPHIC_SPACE) == std::string::npos)
        return {};
    std::vector<ByteRun> runs;
    size_t begin = 0;
    for (size_t i = 0; i < text.size();) {
        if (size_t n = SeparatorAt(text, i)) {
            // Adjacent or leading separators give no empty run: "ab  c" yields [0, 2) and [4, 5).
            if (i > begin) runs.push_back({begin, i});
            i += n;
            begin = i;
        } else {
            ++i;
        }
    }
    if (text.size() > begin) runs.push_back({begin, text.size()});
    return runs;
}

}  // namespace picgen

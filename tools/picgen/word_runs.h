// Where a line of text may break. Japanese is written here with a space between
// words (or phrases); the font shaper would otherwise break between any two
// kana, splitting words ("さわっ/て"). A text with such spaces keeps every run of
// non-space characters on one line; a text without them keeps the shaper's own
// Japanese break points.
#pragma once

#include <string>
#include <vector>

namespace picgen {

// A byte range [begin, end) of a UTF-8 string.
struct ByteRun {
    size_t begin, end;
    bool operator==(const ByteRun&) const = default;
};

// The runs of characters between spaces (ASCII space or the ideographic space
// U+3000) and line feeds, in order; none when the text has no space at all.
std::vector<ByteRun> WordRuns(const std::string& text);

}  // namespace picgen

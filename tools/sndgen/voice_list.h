// The word list of one voice set. One statement a line, '#' at the start of a line is a
// comment:
//   voice <speech voice, e.g. en+f3 or ja+m3> [rate=80-450] [pitch=0-99] [range=0-99]
//   clip <name> [rate=…] [pitch=…] <words to say, to the end of the line>
// The voice line comes first; each clip may change the speed and pitch for itself.
// A malformed line throws SourceError naming the file and line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "source_error.h"

namespace sndgen {

struct VoiceClip {
    std::string name;  // file name without extension, e.g. "te_00"
    std::string text;  // UTF-8; kana for Japanese
    int rate = 0;      // words per minute; 0 takes the set's
    int pitch = -1;    // 0-99; -1 takes the set's
    int line = 0;
};

struct VoiceList {
    std::string file;
    std::string voice;
    int rate = 175;
    int pitch = 50;
    int range = 50;
    std::vector<VoiceClip> clips;
};

VoiceList ParseVoiceList(const std::string& file, std::istream& in);
VoiceList LoadVoiceList(const std::string& path);

}  // namespace sndgen

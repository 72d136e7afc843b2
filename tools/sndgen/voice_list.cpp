/*
 * Reads the list line by line: the first word picks the statement, and the rest is taken word by
 * word from a stream. ReadSetting serves both statements, writing into the list's defaults or a
 * clip's overrides and reporting whether the word was an option at all. That answer decides where
 * a clip's options end and its spoken text begins. The first error throws, so no partial list is
 * returned.
 */
#include "voice_list.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "common/line_reader.h"

namespace sndgen {

namespace {

// Reads "key=value" for one of the whole-number settings; false when the word is no option.
bool ReadSetting(const std::string& file, int line, const std::string& word, int& rate, int& pitch,
                 int* range) {
    // A word with '=' is either a valid option or an error, so the spoken text cannot begin with
    // one.
    auto eq = word.find('=');
    if (eq == std::string::npos) return false;
    std::string key = word.substr(0, eq);
    std::string text = word.substr(eq + 1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, so '12x' yields 12 with ptr short of
    // the end. A number too big for int is reported through ec.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        throw SourceError(file, line, "option " + key + "='" + text + "' is not a whole number");
    }
    if (key == "rate") {
        if (value < 80 || value > 450) throw SourceError(file, line, "rate must be 80 to 450");
        rate = value;
    } else if (key == "pitch") {
        if (value < 0 || value > 99) throw SourceError(file, line, "pitch must be 0 to 99");
        // Clips pass null for range, so 'range=' on a clip line falls through to the unknown
        // option error.
        pitch = value;
    } else if (key == "range" && range) {
        if (value < 0 || value > 99) throw SourceError(file, line, "range must be 0 to 99");
        *range = value;
    } else {
        throw SourceError(file, line, "unknown option '" + key + "'");
    }
    return true;
}

}  // namespace

VoiceList ParseVoiceList(const std::string& file, std::istream& in) {
    VoiceList list;
    list.file = file;
    content_tools::LineReader lines(in);
    while (lines.Next()) {
        const int lineNo = lines.Number();
        std::istringstream words(lines.Text());
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        if (verb == "voice") {
            if (!list.voice.empty()) throw SourceError(file, lineNo, "second 'voice' line");
            if (!list.clips.empty()) throw SourceError(file, lineNo, "'voice' must come first");
            if (!(words >> list.voice)) throw SourceError(file, lineNo, "voice needs a name");
            std::string word;
            while (words >> word) {
                if (!ReadSetting(file, lineNo, word, list.rate, list.pitch, &list.range)) {
                    throw SourceError(file, lineNo, "unexpected '" + word + "'");
                }
            }
        } else if (verb == "clip") {
            if (list.voice.empty()) throw SourceError(file, lineNo, "'voice' must come first");
            VoiceClip clip;
            clip.line = lineNo;
            // Refusing '=' catches a line such as 'clip rate=120 hello', where the name is
            // missing.
            if (!(words >> clip.name) || clip.name.find('=') != std::string::npos) {
                throw SourceError(file, lineNo, "clip needs a name");
            }
            for (auto& other : list.clips) {
                if (other.name == clip.name) {
                    throw SourceError(file, lineNo, "clip '" + clip.name + "' listed twice");
                }
            }
            std::string word;
            // Marks where the last option ended. In 'clip te_00 rate=120 hello there' the loop has
            // to read 'hello' to learn that it is no option; the stream then goes back to just
            // after 'rate=120' and the text is read whole, inner spaces included.
            std::streampos before = words.tellg();
            while (words >> word) {
                if (!ReadSetting(file, lineNo, word, clip.rate, clip.pitch, nullptr)) {
                    words.clear();
                    words.seekg(before);
                    break;
                }
                before = words.tellg();
            }
            std::getline(words, clip.text);
            clip.text.erase(0, clip.text.find_first_not_of(" \t"));
            // On empty text the search gives npos, and npos + 1 wraps to 0, so the erase is still
            // valid and the check below reports the clip.
            clip.text.erase(clip.text.find_last_not_of(" \t\r") + 1);
            if (clip.text.empty()) throw SourceError(file, lineNo, "clip has no words");
            list.clips.push_back(clip);
        } else {
            throw SourceError(file, lineNo, "unknown statement '" + verb + "'");
        }
    }
    if (list.voice.empty()) throw SourceError(file, lines.Number(), "no 'voice' line");
    return list;
}

VoiceList LoadVoiceList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path, 0, "cannot open");
    return ParseVoiceList(path, in);
}

}  // namespace sndgen

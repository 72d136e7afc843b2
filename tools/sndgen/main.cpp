// sndgen: makes the game's sound clips from text sources.
//   sndgen score <source.txt> <out.ogg> [--soundfont <file.sf2>]
//   sndgen voices <list.txt> <out folder>     (writes <out folder>/<clip name>.ogg)
// Exit code 0 on success; otherwise one line "sndgen: <file>:<line>: <what>" on stderr and
// no output file is replaced.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ogg_writer.h"
#include "score.h"
#include "score_render.h"
#include "speech.h"
#include "voice_list.h"

namespace {

constexpr const char* DEFAULT_SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// Speech carries little above 8 kHz; this keeps 72 clips small.
constexpr float VOICE_QUALITY = 0.2f;

int Usage() {
    std::fprintf(stderr,
                 "usage: sndgen score <source.txt> <out.ogg> [--soundfont <file.sf2>]\n"
                 "       sndgen voices <list.txt> <out folder>\n");
    return 2;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() >= 3 && args[0] == "score") {
        std::string soundFont = DEFAULT_SOUND_FONT;
        if (args.size() == 5 && args[3] == "--soundfont") {
            soundFont = args[4];
        } else if (args.size() != 3) {
            return Usage();
        }
        sndgen::Score score = sndgen::LoadScore(args[1]);
        sndgen::Audio audio = sndgen::RenderScore(score, soundFont);
        sndgen::WriteOgg(audio, score.quality, args[2]);
        return 0;
    }
    if (args.size() == 3 && args[0] == "voices") {
        sndgen::VoiceList list = sndgen::LoadVoiceList(args[1]);
        // Speak everything first, so a bad clip leaves every old file in place.
        std::vector<sndgen::Audio> clips;
        for (const auto& clip : list.clips) {
            clips.push_back(sndgen::Speak(list, clip));
            sndgen::CheckVoiceLength(list, clip, clips.back());
        }
        for (size_t i = 0; i < clips.size(); ++i) {
            sndgen::WriteOgg(clips[i], VOICE_QUALITY, args[2] + "/" + list.clips[i].name + ".ogg");
        }
        return 0;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sndgen: %s\n", e.what());
        return 1;
    }
}

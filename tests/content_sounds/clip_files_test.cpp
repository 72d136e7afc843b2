// Every clip the manifest lists was generated, decodes, and has the length, format and level
// its role needs; the category themes wrap without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "decoded_clip.h"

namespace fs = std::filesystem;

namespace {

// What a clip must satisfy, chosen by the start of its resource path. Both length limits are
// inclusive, and rate is in samples per second.
struct Role {
    std::string prefix;
    double minSeconds;
    double maxSeconds;
    int rate;
    int channels;
};

// First matching prefix wins.
const Role ROLES[] = {
    {"snd/BGM/BGM_", 20, 40, 44100, 2},    {"snd/BGM/Jingle_title", 3, 5, 44100, 2},
    {"snd/BGM/Jingle_", 0.5, 6, 44100, 2}, {"snd/SE/", 0.05, 2, 22050, 1},
    {"snd/Voice_", 0.3, 1.2, 22050, 1},
};

// Reads the manifest's paths in file order, keeping duplicates so that a caller can detect them.
// The checks here are non-fatal: an unreadable manifest is reported and gives an empty list, and a
// line of another kind is reported but its path is still returned.
std::vector<std::string> ManifestClips() {
    std::ifstream in(SOUNDS_MANIFEST);
    EXPECT_TRUE(in) << "cannot read " << SOUNDS_MANIFEST;
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, path;
        // A blank line yields no first word and is skipped like a comment line.
        if (!(words >> kind) || kind[0] == '#') continue;
        words >> path;
        EXPECT_EQ(kind, "clip") << line;
        paths.push_back(path);
    }
    return paths;
}

std::string FileOf(const std::string& resourcePath) {
    return std::string(CONTENT_OUT) + "/" + resourcePath + ".ogg";
}

// Root mean square over the interleaved samples, so both channels of a stereo clip count together;
// an empty clip gives 0 instead of dividing by zero.
double Rms(const DecodedClip& clip) {
    double sum = 0;
    for (float s : clip.samples) sum += double(s) * s;
    return clip.samples.empty() ? 0 : std::sqrt(sum / clip.samples.size());
}

}  // namespace

// The fatal checks end the whole test at the first clip without a role or that does not decode, so
// clips after it go unchecked; the other checks let the loop continue.
TEST(ClipFiles, EveryManifestClipDecodesWithItsRolesLengthFormatAndLevel) {
    for (const std::string& path : ManifestClips()) {
        SCOPED_TRACE(path);
        const Role* role = nullptr;
        for (const Role& r : ROLES) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. "snd/BGM/Jingle_title" fits two rows and gets 3 to 5 seconds because
            // its own row comes before the general jingle row.
            if (path.rfind(r.prefix, 0) == 0) {
                role = &r;
                break;
            }
        }
        ASSERT_NE(role, nullptr) << "no known role for this path";
        DecodedClip clip = DecodeOgg(FileOf(path));
        ASSERT_TRUE(clip.ok) << clip.error;
        EXPECT_EQ(clip.rate, role->rate);
        EXPECT_EQ(clip.channels, role->channels);
        EXPECT_GE(clip.Seconds(), role->minSeconds);
        EXPECT_LE(clip.Seconds(), role->maxSeconds);
        // Normalised near full scale without clipping, and more than a lone spike.
        EXPECT_GE(clip.Peak(), 0.7f);
        EXPECT_LE(clip.Peak(), 1.0f);
        // A single full-scale sample in an otherwise silent second at 22050 Hz passes the peak
        // check but has an RMS of only about 0.007.
        EXPECT_GE(Rms(clip), 0.05);
    }
}

TEST(ClipFiles, EveryGeneratedClipIsInTheManifestAndAllFitInSixMegabytes) {
    std::vector<std::string> listed = ManifestClips();
    std::set<std::string> manifest(listed.begin(), listed.end());
    // The set drops repeated paths, so a smaller size than the list's means a duplicate.
    EXPECT_EQ(manifest.size(), listed.size()) << "a path is listed twice";
    uintmax_t total = 0;
    size_t found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(CONTENT_OUT) + "/snd")) {
        if (entry.path().extension() != ".ogg") continue;
        // Brings the file name into the manifest's form: <CONTENT_OUT>/snd/SE/SE_die.ogg becomes
        // snd/SE/SE_die.
        std::string path = fs::relative(entry.path(), CONTENT_OUT).replace_extension().string();
        EXPECT_TRUE(manifest.count(path)) << path << " is generated but not in the manifest";
        total += entry.file_size();
        ++found;
    }
    // Every file found was checked against the manifest above, so equal counts also mean that no
    // listed clip is missing on disk.
    EXPECT_EQ(found, manifest.size());
    EXPECT_LE(total, 6'000'000u);
}

TEST(ClipFiles, ThemesWrapWithoutAClick) {
    for (const std::string& path : ManifestClips()) {
        if (path.rfind("snd/BGM/BGM_", 0) != 0) continue;
        SCOPED_TRACE(path);
        DecodedClip clip = DecodeOgg(FileOf(path));
        ASSERT_TRUE(clip.ok) << clip.error;
        size_t frames = clip.Frames();
        ASSERT_GT(frames, 2u);
        for (int c = 0; c < clip.channels; ++c) {
            auto at = [&](size_t f) { return clip.samples[f * clip.channels + c]; };
            // The step from the last sample back to the first must look like any other step
            // of the music: small, and no bigger than the clip's own 99th-percentile step.
            std::vector<float> steps;
            // Starts at 1 because each step needs a previous frame; the check for more than 2
            // frames guarantees at least two steps.
            for (size_t f = 1; f < frames; ++f) steps.push_back(std::fabs(at(f) - at(f - 1)));
            // Only the element at this index has to be in its sorted place, so a full sort is not
            // needed. With 1000 steps it is index 990, which has 990 steps no larger than itself
            // before it.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            float typical = steps[steps.size() * 99 / 100];
            float wrap = std::fabs(at(0) - at(frames - 1));
            EXPECT_LT(wrap, 0.05f) << "channel " << c;
            EXPECT_LE(wrap, typical) << "channel " << c;
        }
    }
}

TEST(ClipFiles, TheTwoVoicesOfEachLanguageAreClearlyApartInPitch) {
    // Same word, two voice sets: the second voice of a language must not pass for the first.
    struct Pair {
        const char* first;
        const char* second;
    } pairs[] = {{"snd/Voice_A/te_02", "snd/Voice_C/te_02"},
                 {"snd/Voice_A/su_05", "snd/Voice_C/su_05"},
                 {"snd/Voice_B/A_02", "snd/Voice_D/A_02"},
                 {"snd/Voice_B/C_05", "snd/Voice_D/C_05"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.first);
        double a = MedianPitch(DecodeOgg(FileOf(p.first)));
        double b = MedianPitch(DecodeOgg(FileOf(p.second)));
        // MedianPitch gives 0 when it finds no voiced window, also for a file that could not be
        // opened. Stopping here keeps that 0 out of the division below.
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        // Larger over smaller, so either voice may be the higher one: 200 and 310 Hz pass with
        // 1.55, 200 and 280 Hz fail with 1.4.
        EXPECT_GT(std::max(a, b) / std::min(a, b), 1.5) << a << " Hz vs " << b << " Hz";
    }
}

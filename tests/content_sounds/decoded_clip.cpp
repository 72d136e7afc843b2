/*
 * Decodes Ogg Vorbis files through vorbisfile into interleaved floats and measures peak and pitch
 * on the result. Decoding failures are reported in the returned clip, with ok set only after the
 * stream has been read to its end.
 */
#include "decoded_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

float DecodedClip::Peak() const {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

DecodedClip DecodeOgg(const std::string& path) {
    DecodedClip clip;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        clip.error = "not an Ogg Vorbis file: " + path;
        return clip;
    }
    vorbis_info* info = ov_info(&file, -1);
    clip.rate = int(info->rate);
    clip.channels = info->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns the number of frames per channel, at most 4096, with 0 at the end and a negative
        // value on an error. The library hands out one array per channel, hence the interleaving
        // below.
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            clip.error = "damaged stream in " + path;
            ov_clear(&file);
            return clip;
        }
        for (long f = 0; f < n; ++f) {
            for (int c = 0; c < clip.channels; ++c) clip.samples.push_back(pcm[c][f]);
        }
    }
    ov_clear(&file);
    clip.ok = true;
    return clip;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

double MedianPitch(const DecodedClip& clip) {
    const std::vector<float>& x = clip.samples;
    // At 22050 Hz the window is 882 samples and the lags run from 44 to 315.
    const size_t window = clip.rate / 25;
    const size_t minLag = clip.rate / 500, maxLag = clip.rate / 70;
    std::vector<double> pitches;
    // Windows overlap by half. The bound leaves room for the longest lag, so x[start + k + lag]
    // stays inside the clip.
    for (size_t start = 0; start + window + maxLag < x.size(); start += window / 2) {
        double energy = 0;
        for (size_t k = 0; k < window; ++k) energy += x[start + k] * x[start + k];
        if (energy / window < 0.01) continue;  // quiet or unvoiced
        size_t bestLag = 0;
        double best = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            double r = 0;
            for (size_t k = 0; k < window; ++k) r += x[start + k] * x[start + k + lag];
            if (r > best) {
                best = r;
                bestLag = lag;
            }
        }
        // The best match must keep over half of the window's energy to count as voiced. A lag of
        // 100 at 22050 Hz means 220.5 Hz.
        if (best > 0.5 * energy) pitches.push_back(double(clip.rate) / bestLag);
    }
    if (pitches.empty()) return 0;
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    return pitches[pitches.size() / 2];
}

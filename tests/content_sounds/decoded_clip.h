// Test helper: a generated clip decoded back to float samples, as the game will hear it.
#pragma once

#include <string>
#include <vector>

struct DecodedClip {
    bool ok = false;
    std::string error;  // why decoding failed, when !ok
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved

    size_t Frames() const { return channels ? samples.size() / channels : 0; }
    double Seconds() const { return rate ? double(Frames()) / rate : 0.0; }
    float Peak() const;
};

DecodedClip DecodeOgg(const std::string& path);

// Median fundamental of the voiced 40 ms windows of a mono clip, by autocorrelation over
// 70–500 Hz; 0 when nothing is voiced.
double MedianPitch(const DecodedClip& clip);

// The whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

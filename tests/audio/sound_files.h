#pragma once
// Sound made and measured by the audio tests: tones, WAV files and simple analyses.

#include "tests/support/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv::testing {

std::vector<std::int16_t> tone(double hz, int ms, int sampleRate, double amplitude = 0.5);
void writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate);
// Encodes a WAV file to Ogg Opus with GStreamer; false when that is not possible.
bool encodeOpus(const std::string& wavPath, const std::string& opusPath);

// Mono samples of an S16LE stream with `channels` interleaved channels (the first is kept).
std::vector<std::int16_t> firstChannel(const std::string& bytes, int channels);
// Milliseconds between the first and the last 20 ms window whose RMS exceeds the threshold
// (a fraction of full scale); 0 when none does.
int audibleMs(const std::vector<std::int16_t>& samples, int sampleRate, double threshold);
double rms(const std::vector<std::int16_t>& samples);
// The dominant frequency from zero crossings of the audible part.
double zeroCrossingHz(const std::vector<std::int16_t>& samples, int sampleRate, double threshold);

} // namespace qv::testing

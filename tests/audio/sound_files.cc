/*
 * Builds and inspects 16-bit mono test audio. tone fills a buffer with a sine wave, writeWav
 * stores it as a PCM WAV file, and encodeOpus runs a GStreamer pipeline that turns such a file
 * into Ogg Opus. On the way back, firstChannel picks one channel out of interleaved 16-bit bytes,
 * and rms, audibleMs and zeroCrossingHz measure loudness, the length of the loud stretch and the
 * pitch. audibleMs and zeroCrossingHz share audibleSpan, which scans fixed 20 ms windows, so both
 * measure the same sample range.
 */
#include "tests/audio/sound_files.h"

#include <glib.h>
#include <gst/gst.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace qv::testing {

std::vector<std::int16_t> tone(double hz, int ms, int sampleRate, double amplitude) {
    // The sample count is truncated: 1 ms at 44100 Hz gives 44 samples, and 100 ms at 8000 Hz
    // gives 800.
    std::vector<std::int16_t> out(std::size_t(ms) * sampleRate / 1000);
    // Each sample is amplitude times 32767 times the sine, and the cast drops the fraction, so
    // amplitude 0.5 peaks at 16383.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::int16_t(amplitude * 32767 *
                              std::sin(2 * std::numbers::pi * hz * double(i) / sampleRate));
    return out;
}

namespace {
void put32(std::ofstream& f, std::uint32_t v) {
    f.write(reinterpret_cast<char*>(&v), 4);
}
void put16(std::ofstream& f, std::uint16_t v) {
    f.write(reinterpret_cast<char*>(&v), 2);
}
} // namespace

void writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate) {
    std::ofstream f(path, std::ios::binary);
    std::uint32_t data = std::uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data chunk header make the 36.
    put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    // The fmt chunk is 16 bytes: PCM format 1, one channel, the rate, a byte rate of rate times 2,
    // a block of 2 bytes and 16 bits per sample.
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, sampleRate);
    put32(f, sampleRate * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, data);
    f.write(reinterpret_cast<const char*>(samples.data()), data);
    // The stream's failure state is sticky, so this one check also catches a failed open or any
    // earlier write.
    if (!f)
        throw std::runtime_error("could not write " + path);
}

bool encodeOpus(const std::string& wavPath, const std::string& opusPath) {
    // Initialising on every call lets a test encode without setting GStreamer up first.
    gst_init(nullptr, nullptr);
    gchar* launch = g_strdup_printf("filesrc location=\"%s\" ! wavparse ! audioconvert ! "
                                    "audioresample ! opusenc audio-type=voice bitrate=24000 ! "
                                    "oggmux ! filesink location=\"%s\"",
                                    wavPath.c_str(), opusPath.c_str());
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(launch, &error);
    g_free(launch);
    if (!pipeline) {
        g_clear_error(&error);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks up to 20 seconds for end of stream or an error. A timeout yields null and so false.
    GstMessage* msg = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    // The pipeline is set back to NULL before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

std::vector<std::int16_t> firstChannel(const std::string& bytes, int channels) {
    // Only whole frames count: with 2 channels, 10 bytes give 2 samples and the last 2 bytes are
    // ignored.
    std::vector<std::int16_t> out(bytes.size() / (2 * channels));
    for (std::size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], bytes.data() + i * 2 * channels, 2);
    return out;
}

double rms(const std::vector<std::int16_t>& samples) {
    if (samples.empty())
        return 0;
    double sum = 0;
    for (auto s : samples)
        sum += double(s) * s;
    // Dividing by 32768 gives a fraction of full scale. A sine of amplitude 0.5 gives about 0.354.
    return std::sqrt(sum / samples.size()) / 32768.0;
}

namespace {
// First and last sample index of the windows louder than the threshold.
std::pair<std::size_t, std::size_t> audibleSpan(const std::vector<std::int16_t>& samples,
                                                int sampleRate, double threshold) {
    // A window is sampleRate / 50 samples, that is 20 ms, or 160 samples at 8000 Hz. A trailing
    // piece shorter than a window is never examined.
    std::size_t window = sampleRate / 50, first = 0, last = 0;
    bool any = false;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        std::vector<std::int16_t> part(samples.begin() + at, samples.begin() + at + window);
        if (rms(part) > threshold) {
            if (!any)
                first = at;
            any = true;
            // last is the end, not the start, of the latest loud window.
            last = at + window;
        }
    }
    return any ? std::pair{first, last} : std::pair<std::size_t, std::size_t>{0, 0};
}
} // namespace

int audibleMs(const std::vector<std::int16_t>& samples, int sampleRate, double threshold) {
    auto [first, last] = audibleSpan(samples, sampleRate, threshold);
    // Example: loud windows from sample 160 to 960 at 8000 Hz give 800 * 1000 / 8000 = 100 ms.
    // With no loud window, first and last are both 0, so the result is 0.
    return int((last - first) * 1000 / sampleRate);
}

double zeroCrossingHz(const std::vector<std::int16_t>& samples, int sampleRate, double threshold) {
    auto [first, last] = audibleSpan(samples, sampleRate, threshold);
    if (last <= first + 1)
        return 0;
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    // Two sign changes make one cycle, so 880 crossings over 1 s of audible sound give 440 Hz.
    return crossings / 2.0 / (double(last - first) / sampleRate);
}

} // namespace qv::testing

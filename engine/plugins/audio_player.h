#pragma once
// The audio playback plugin as appcore sees it. Players are numbered; every event arrives on
// the main loop through the callbacks given at creation. Nothing is ever thrown across the
// boundary: failures arrive as error events. Starting, stopping or disposing a player drops the
// events still due from what it played before.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv::engine {

class AudioPlayer {
public:
    struct Events {
        std::function<void()> started;                         // sound is being played out
        std::function<void(std::int64_t positionMs)> position; // every 50 ms while playing
        std::function<void(std::int64_t durationMs)> duration; // once it is known
        std::function<void()> completed;                       // played to the end
        std::function<void(std::string message)> error;        // could not play
    };

    virtual ~AudioPlayer() = default;
    virtual int create(Events events) = 0;
    virtual void dispose(int player) = 0;
    // A file:// or http(s):// address.
    virtual void playUri(int player, std::string uri) = 0;
    // Signed 16-bit mono samples.
    virtual void playPcm(int player, std::vector<std::int16_t> samples, int sampleRate) = 0;
    // Streamed PCM: beginPcm starts a stream that pushPcm feeds as samples become ready;
    // playback starts with the first samples and completes after the last push has been heard.
    virtual void beginPcm(int player, int sampleRate) = 0;
    virtual void pushPcm(int player, std::vector<std::int16_t> samples, bool last) = 0;
    virtual void stop(int player) = 0;
    // Playback speed without a change of pitch; 1 is natural. Applies to what plays now and
    // to what is played next.
    virtual void setRate(int player, double rate) = 0;
    // The position of what is heard; -1 when nothing plays.
    virtual std::int64_t positionMs(int player) = 0;
};

} // namespace qv::engine

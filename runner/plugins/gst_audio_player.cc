/*
 * Plays audio for the engine through one GStreamer playbin per player id, either from a URI or
 * from 16-bit mono PCM fed through an appsrc. GstAudioPlayer maps ids to shared Player objects.
 * Each Player owns its playbin, a bus watch that turns pipeline messages into the Events
 * callbacks, and a 50 ms poll that reports position while playing. Every play, stop and error
 * first calls reset(), which raises a generation counter so that callbacks queued by later() for
 * an older play are dropped. PCM pushed before playbin has made its appsrc waits in a queue under
 * a mutex and is handed over in onSourceSetup.
 */
#include "runner/plugins/gst_audio_player.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdlib>
#include <deque>
#include <mutex>

namespace qv::runner {

namespace {

// playbin's GstPlayFlags, which have no public header.
constexpr guint playFlagAudio = 1u << 1;
constexpr guint playFlagSoftVolume = 1u << 4;
// start() sets the download flag only for web addresses.
constexpr guint playFlagDownload = 1u << 7;

// Interval of the position and duration poll that onStarted starts.
constexpr guint pollMs = 50;

// Calls an optional event callback. It does nothing when the callback is empty and turns any
// exception into a GLib warning.
template <class Fn, class... A> void emit(const Fn& fn, A&&... args) {
    if (!fn)
        return;
    // An exception must not unwind through GLib's C frames.
    try {
        fn(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        g_warning("audio player event handler failed: %s", e.what());
    } catch (...) {
        g_warning("audio player event handler failed");
    }
}

// Builds a custom sink from the environment variable's bin description, with ghost pads for its
// unlinked pads. It returns null when the variable is unset or empty or the description does not
// parse, and build() then sets no audio-sink.
GstElement* makeSink() {
    const char* description = std::getenv("QUORVIK_AUDIO_SINK");
    if (!description || !*description)
        return nullptr; // playbin picks autoaudiosink
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (!sink) {
        g_warning("QUORVIK_AUDIO_SINK \"%s\" is not usable: %s", description,
                  error ? error->message : "unknown error");
        g_clear_error(&error);
        return nullptr;
    }
    // Parsing can succeed and still leave a recoverable error set, so the error is released on
    // this path too.
    g_clear_error(&error);
    return sink;
}

} // namespace

// Playback state of one id. It is held by shared_ptr so that later() can keep a weak_ptr and skip
// callbacks whose player was disposed.
struct GstAudioPlayer::Player : std::enable_shared_from_this<Player> {
    Events events;
    // Owned through gst_object_ref_sink in build(). It is null when playbin could not be made.
    GstElement* playbin = nullptr;
    // GLib source id of the bus watch. The destructor removes it.
    guint busWatch = 0;
    // Source id of the position timer. It is nonzero only between onStarted and the next reset or
    // end of stream.
    guint poll = 0;
    // Raised by every new play, stop and dispose; deferred events of an older one are dropped.
    unsigned generation = 0;
    // Requested speed. It is kept across plays and applied by a seek once the pipeline has
    // prerolled.
    double rate = 1.0;
    // Set on playbin's first ASYNC_DONE of a play. position() reports -1 before it.
    bool prerolled = false;
    // Set when playbin first reaches PLAYING, so onStarted runs once per play.
    bool started = false;
    bool durationSent = false;

    // The PCM stream; the appsrc arrives on source-setup, possibly after the first pushes.
    std::mutex pcmMutex;
    // True from beginPcm to the next reset. pushPcm ignores samples at any other time.
    bool pcm = false;
    int sampleRate = 16000;
    // Running sample count of this stream. Each buffer's timestamp is derived from it.
    guint64 samplesPushed = 0;
    GstElement* appsrc = nullptr;
    // Buffers pushed before the appsrc existed. They are owned here until onSourceSetup hands them
    // over or reset frees them.
    std::deque<GstBuffer*> pending;
    // Set by the last push. After it, further pushes are dropped, and onSourceSetup sends the end
    // of stream if the appsrc arrives later.
    bool pendingEnd = false;

    // reset() stops the pipeline and frees the PCM buffers before the bus watch and the playbin
    // are released.
    ~Player() {
        reset();
        if (busWatch)
            g_source_remove(busWatch);
        if (playbin)
            gst_object_unref(playbin);
    }

    // Makes the playbin and wires up its sink, tempo filter, source-setup handler and bus watch.
    // It returns false only when playbin itself cannot be made. playbin then stays null, which
    // playUri and beginPcm report as an error.
    bool build() {
        playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin)
            return false;
        // Takes ownership of the floating reference, so the destructor's unref frees the element.
        gst_object_ref_sink(playbin);
        if (GstElement* sink = makeSink())
            g_object_set(playbin, "audio-sink", sink, nullptr);
        // scaletempo keeps the pitch when the rate changes. If the element is missing, no audio
        // filter is set.
        if (GstElement* tempo = gst_element_factory_make("scaletempo", nullptr))
            g_object_set(playbin, "audio-filter", tempo, nullptr);
        // GLib gets the raw this pointer. The watch and the playbin are released in the
        // destructor, so neither calls back after the Player is gone.
        g_signal_connect(playbin, "source-setup", G_CALLBACK(&Player::onSourceSetup), this);
        GstBus* bus = gst_element_get_bus(playbin);
        busWatch = gst_bus_add_watch(bus, &Player::onBus, this);
        gst_object_unref(bus);
        return true;
    }

    // Back to silence, dropping whatever is still due from the last play.
    void reset() {
        // Invalidates every callback that later() queued for the previous play.
        ++generation;
        if (poll) {
            g_source_remove(poll);
            poll = 0;
        }
        if (playbin)
            gst_element_set_state(playbin, GST_STATE_NULL);
        prerolled = started = durationSent = false;
        // The lock covers the fields that onSourceSetup reads, which may run on another thread.
        std::lock_guard lock(pcmMutex);
        pcm = false;
        samplesPushed = 0;
        pendingEnd = false;
        // Drops the appsrc reference taken in onSourceSetup.
        if (appsrc) {
            gst_object_unref(appsrc);
            appsrc = nullptr;
        }
        // These buffers never reached an appsrc and are still owned here.
        for (GstBuffer* b : pending)
            gst_buffer_unref(b);
        pending.clear();
    }

    // Runs fn on the main loop later, unless this play has ended by then.
    template <class Fn> void later(Fn fn) {
        struct Call {
            std::weak_ptr<Player> player;
            unsigned generation;
            Fn fn;
        };
        auto* call = new Call{weak_from_this(), generation, std::move(fn)};
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* c = static_cast<Call*>(data);
                if (auto p = c->player.lock(); p && p->generation == c->generation)
                    c->fn(*p);
                return G_SOURCE_REMOVE;
            },
            call, [](gpointer data) { delete static_cast<Call*>(data); });
    }

    // The error goes through later(), so a caller of playUri or beginPcm hears of the failure
    // after the call returns, not from inside it.
    void fail(std::string message) {
        reset();
        later([message](Player& p) { emit(p.events.error, message); });
    }

    void start(const std::string& uri, bool download) {
        guint flags = playFlagAudio | playFlagSoftVolume | (download ? playFlagDownload : 0);
        g_object_set(playbin, "uri", uri.c_str(), "flags", flags, nullptr);
        // At another rate than 1 it prerolls first, so that the rate is in force before
        // anything is heard; otherwise it goes straight to playing, which starts sooner.
        GstState target = natural() ? GST_STATE_PLAYING : GST_STATE_PAUSED;
        // A synchronous failure resets the player and reports through fail(). Asynchronous
        // failures arrive as ERROR messages on the bus.
        if (gst_element_set_state(playbin, target) == GST_STATE_CHANGE_FAILURE)
            fail("Could not play " + uri);
    }

    // PCM always counts as natural. Other sources count as natural only within 1% of 1: 0.995
    // does, 0.99 does not.
    bool natural() const { return pcm || (rate > 0.99 && rate < 1.01); }

    // Changes the rate with a flushing, accurate seek to the current position. If the position
    // cannot be queried, it seeks to 0 and restarts the clip.
    void applyRate() {
        gint64 pos = 0;
        if (!gst_element_query_position(playbin, GST_FORMAT_TIME, &pos) || pos < 0)
            pos = 0;
        auto seekFlags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        if (!gst_element_seek(playbin, rate, GST_FORMAT_TIME, seekFlags, GST_SEEK_TYPE_SET, pos,
                              GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
            g_warning("audio player could not change the rate to %.2f", rate);
    }

    // Emits the duration in milliseconds at most once per play, and only once playbin knows it. It
    // never does so for PCM, whose length grows as samples are pushed. For example, 2 500 000 000
    // ns is sent as 2500.
    void sendDuration() {
        if (durationSent || pcm)
            return;
        gint64 d = 0;
        if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &d) && d > 0) {
            durationSent = true;
            emit(events.duration, std::int64_t(d / GST_MSECOND));
        }
    }

    // Returns -1 before preroll or when the query fails. Otherwise it returns nanoseconds divided
    // down to whole milliseconds.
    std::int64_t position() const {
        gint64 pos = 0;
        if (!playbin || !prerolled || !gst_element_query_position(playbin, GST_FORMAT_TIME, &pos) ||
            pos < 0)
            return -1;
        return pos / GST_MSECOND;
    }

    // Timer body. It retries the duration and reports the position on each tick until reset() or
    // end of stream removes it.
    static gboolean onPoll(gpointer data) {
        auto* p = static_cast<Player*>(data);
        p->sendDuration();
        std::int64_t pos = p->position();
        if (pos >= 0)
            emit(p->events.position, pos);
        return G_SOURCE_CONTINUE;
    }

    void onStarted() {
        started = true;
        poll = g_timeout_add(pollMs, &Player::onPoll, this);
        sendDuration();
        // The started handler may stop or replay this player. The generation check keeps a stale
        // position from being reported in that case.
        unsigned g = generation;
        emit(events.started);
        if (g == generation) {
            std::int64_t pos = position();
            if (pos >= 0)
                emit(events.position, pos);
        }
    }

    // Bus messages arrive on the main loop. Each one can reset the player, emit an event or
    // continue a paused start.
    static gboolean onBus(GstBus*, GstMessage* msg, gpointer data) {
        auto* p = static_cast<Player*>(data);
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(msg, &error, &debug);
            std::string message = error ? error->message : "playback failed";
            g_debug("audio player: %s (%s)", message.c_str(), debug ? debug : "");
            g_clear_error(&error);
            g_free(debug);
            // The player is reset before the event, so a handler that plays again starts from a
            // clean state.
            p->reset();
            emit(p->events.error, message);
            break;
        }
        // End of stream stops the poll and raises the generation without a full reset. Callbacks
        // queued for this play are dropped.
        case GST_MESSAGE_EOS:
            if (p->poll) {
                g_source_remove(p->poll);
                p->poll = 0;
            }
            ++p->generation;
            emit(p->events.completed);
            break;
        case GST_MESSAGE_ASYNC_DONE:
            // Only playbin's first ASYNC_DONE of a play marks preroll. On a paused start, used for
            // a rate other than natural, the rate is applied at that point and playback resumes.
            // Later ASYNC_DONE messages, such as the one after applyRate's flushing seek, only
            // retry the duration.
            if (!p->prerolled && GST_MESSAGE_SRC(msg) == GST_OBJECT(p->playbin)) {
                p->prerolled = true;
                if (!p->natural()) {
                    p->applyRate();
                    gst_element_set_state(p->playbin, GST_STATE_PLAYING);
                }
            } else {
                p->sendDuration();
            }
            break;
        case GST_MESSAGE_DURATION_CHANGED:
            if (p->started)
                p->sendDuration();
            break;
        case GST_MESSAGE_STATE_CHANGED:
            // Child elements post STATE_CHANGED too, so only playbin's own transitions count.
            if (GST_MESSAGE_SRC(msg) == GST_OBJECT(p->playbin) && !p->started) {
                GstState oldState, newState, pendingState;
                gst_message_parse_state_changed(msg, &oldState, &newState, &pendingState);
                if (newState == GST_STATE_PLAYING)
                    p->onStarted();
            }
            break;
        default:
            break;
        }
        return G_SOURCE_CONTINUE;
    }

    static void onSourceSetup(GstElement*, GstElement* source, gpointer data) {
        auto* p = static_cast<Player*>(data);
        std::lock_guard lock(p->pcmMutex);
        // URI plays also emit this signal. Their sources, and any source that is not an appsrc,
        // are left untouched.
        if (!p->pcm || !GST_IS_APP_SRC(source))
            return;
        GstCaps* caps = gst_caps_new_simple(
            "audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING, "interleaved",
            "channels", G_TYPE_INT, 1, "rate", G_TYPE_INT, p->sampleRate, nullptr);
        g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "stream-type",
                     GST_APP_STREAM_TYPE_STREAM, "max-bytes", guint64(64) << 20, nullptr);
        gst_caps_unref(caps);
        // The extra reference keeps the appsrc until reset() drops it.
        p->appsrc = GST_ELEMENT(gst_object_ref(source));
        for (GstBuffer* b : p->pending)
            gst_app_src_push_buffer(GST_APP_SRC(p->appsrc), b); // takes the buffer
        p->pending.clear();
        if (p->pendingEnd)
            gst_app_src_end_of_stream(GST_APP_SRC(p->appsrc));
    }

    // The caller holds pcmMutex.
    void pushLocked(const std::vector<std::int16_t>& samples) {
        if (samples.empty())
            return;
        gsize bytes = samples.size() * sizeof(std::int16_t);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_fill(buffer, 0, samples.data(), bytes);
        // The scale helper computes samplesPushed × GST_SECOND ÷ rate without overflowing the
        // 64-bit product.
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(samplesPushed, GST_SECOND, sampleRate);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(samples.size(), GST_SECOND, sampleRate);
        samplesPushed += samples.size();
        // The appsrc takes ownership of the buffer.
        if (appsrc)
            gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
        else
            pending.push_back(buffer);
    }
};

// A failure to initialise is only logged, not thrown.
GstAudioPlayer::GstAudioPlayer() {
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        g_warning("GStreamer is not available: %s", error ? error->message : "unknown error");
        g_clear_error(&error);
    }
}

GstAudioPlayer::~GstAudioPlayer() = default;

// Returns null for unknown or disposed ids. Every public method then does nothing.
GstAudioPlayer::Player* GstAudioPlayer::find(int player) {
    auto it = players_.find(player);
    return it == players_.end() ? nullptr : it->second.get();
}

// Ids start at 1 and count up. A player whose playbin failed to build is still stored, and its
// plays report an error.
int GstAudioPlayer::create(Events events) {
    int id = next_++;
    auto p = std::make_shared<Player>();
    p->events = std::move(events);
    p->build();
    players_[id] = std::move(p);
    return id;
}

// Erasing drops the map's shared_ptr. Once the Player is destroyed, its pending later() callbacks
// find the weak_ptr expired.
void GstAudioPlayer::dispose(int player) {
    players_.erase(player);
}

void GstAudioPlayer::playUri(int player, std::string uri) {
    Player* p = find(player);
    if (!p)
        return;
    // Any earlier play stops here, even when this one then fails validation.
    p->reset();
    if (!p->playbin)
        return p->fail("Audio playback is not available");
    if (!gst_uri_is_valid(uri.c_str()))
        return p->fail("Not a playable address: " + uri);
    bool web = uri.rfind("http://", 0) == 0 || uri.rfind("https://", 0) == 0;
    p->start(uri, web);
}

// One-shot PCM: begin, then push everything as the last chunk. If beginPcm failed, pcm stays false
// and the push is ignored.
void GstAudioPlayer::playPcm(int player, std::vector<std::int16_t> samples, int sampleRate) {
    beginPcm(player, sampleRate);
    pushPcm(player, std::move(samples), true);
}

void GstAudioPlayer::beginPcm(int player, int sampleRate) {
    Player* p = find(player);
    if (!p)
        return;
    p->reset();
    if (!p->playbin)
        return p->fail("Audio playback is not available");
    if (sampleRate <= 0)
        return p->fail("Invalid sample rate");
    {
        std::lock_guard lock(p->pcmMutex);
        p->pcm = true;
        p->sampleRate = sampleRate;
    }
    p->start("appsrc://", false);
}

void GstAudioPlayer::pushPcm(int player, std::vector<std::int16_t> samples, bool last) {
    Player* p = find(player);
    if (!p)
        return;
    std::lock_guard lock(p->pcmMutex);
    // Pushes count only during an active PCM play that has not ended yet.
    if (!p->pcm || p->pendingEnd)
        return;
    p->pushLocked(samples);
    if (!last)
        return;
    p->pendingEnd = true;
    if (p->samplesPushed == 0) {
        // Nothing to hear: a pipeline fed no data would never preroll.
        p->later([](Player& q) {
            q.reset();
            emit(q.events.completed);
        });
        return;
    }
    // Without an appsrc yet, pendingEnd makes onSourceSetup send the end of stream.
    if (p->appsrc)
        gst_app_src_end_of_stream(GST_APP_SRC(p->appsrc));
}

void GstAudioPlayer::stop(int player) {
    if (Player* p = find(player))
        p->reset();
}

// Rates of zero or less are ignored. Before preroll, the new rate waits for the ASYNC_DONE
// handling. PCM plays stay at rate 1 but keep the value for the next URI play.
void GstAudioPlayer::setRate(int player, double rate) {
    Player* p = find(player);
    if (!p || rate <= 0)
        return;
    p->rate = rate;
    if (p->prerolled && !p->pcm)
        p->applyRate();
}

// Returns -1 for an unknown id, the same as for a player that is not prerolled.
std::int64_t GstAudioPlayer::positionMs(int player) {
    Player* p = find(player);
    return p ? p->position() : -1;
}

} // namespace qv::runner

/*
 * Folds text to ASCII with a character offset for every byte, then synthesises it on the single
 * worker thread. The flite streaming callback receives audio as it is made: the first call
 * computes word timings from the utterance and posts onBegin, and each call posts its samples as
 * onChunk to the main context captured when speak was called. Cancelling the stream stops
 * synthesis at the next chunk and makes the posted callbacks do nothing.
 */
#include "src/audio/flite_synth.h"

#include "engine/async/post.h"

#include <flite/flite.h>
#include <glib.h>

#include <algorithm>

extern "C" {
cst_voice* register_cmu_us_slt(const char* voxdir);
}

namespace qv {

namespace {

// Characters that transliterate badly one by one, or that flite should hear as a pause.
std::string foldOne(gunichar c, const char* utf8, int bytes) {
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        return "\"";
    case 0x2013:
    case 0x2014:
    case 0x2212:
        return "-";
    case 0x2026:
        return "...";
    case 0x00A0:
    case 0x2009:
    case 0x202F:
        return " ";
    default:
        break;
    }
    // ASCII passes through unchanged; anything else is transliterated by GLib in the C locale, for
    // example an accented letter to its plain letter.
    if (c < 0x80)
        return std::string(1, char(c));
    std::string one(utf8, bytes);
    gchar* ascii = g_str_to_ascii(one.c_str(), "C");
    std::string out = ascii ? ascii : "";
    g_free(ascii);
    // What GLib cannot transliterate is left out rather than said as "question mark".
    if (out.find('?') != std::string::npos)
        out = " ";
    return out;
}

// Posts fn to the main loop that started the synthesis.
void post(GMainContext* context, std::function<void()> fn) {
    postToContext(context, std::move(fn));
}

// Word timings from the utterance: each token found in the text in order, each of its spoken
// words timed from its first segment's start.
std::vector<SpokenWord> wordsOf(const cst_utterance* utt, const FoldedText& folded) {
    std::vector<SpokenWord> words;
    const cst_relation* tokens = utt_relation(utt, "Token");
    if (!tokens)
        return words;
    // Tokens are matched in order from the cursor, so a repeated word maps to its next occurrence:
    // in "the cat the" the second "the" is found after "cat".
    std::size_t cursor = 0;
    for (cst_item* t = relation_head(const_cast<cst_relation*>(tokens)); t; t = item_next(t)) {
        std::string name = item_feat_string(t, "name");
        if (name.empty())
            continue;
        auto at = folded.ascii.find(name, cursor);
        if (at == std::string::npos)
            continue;
        cursor = at + name.size();
        int start = folded.offsets[at];
        // offsets has one entry past the end of ascii, so a token ending the text still has an end
        // offset.
        int end = folded.offsets[cursor];
        // A token said as several words gives each of them the token's character range.
        for (cst_item* w = item_daughter(t); w; w = item_next(w)) {
            cst_item* syl = item_as(w, "SylStructure");
            cst_item* first = syl ? path_to_item(syl, "daughter1.daughter1") : nullptr;
            if (!first)
                continue;
            float startS = ffeature_float(first, "R:Segment.p.end");
            // Seconds are rounded to milliseconds: 0.2374 s becomes 237 ms.
            words.push_back(
                {std::int64_t(startS * 1000.0 + 0.5), start, end, item_feat_string(w, "name")});
        }
    }
    return words;
}

// Lives on synthesise's stack for the length of utt_synth and is reached through the streaming
// info's userdata.
struct Job {
    std::shared_ptr<SpeechStream> stream;
    GMainContext* context;
    const FoldedText* folded;
    bool begun = false;
    bool ended = false;
    std::size_t samples = 0;
};

int onAudio(const cst_wave* w, int start, int size, int last, cst_audio_streaming_info* asi) {
    auto* job = static_cast<Job*>(asi->userdata);
    // Stopping here ends utt_synth early after cancel.
    if (job->stream->cancelled())
        return CST_AUDIO_STREAM_STOP;
    auto stream = job->stream;
    if (!job->begun) {
        job->begun = true;
        // The utterance's relations already exist at the first audio call, so all word timings can
        // be sent before any sample.
        auto words = wordsOf(asi->utt, *job->folded);
        int rate = w->sample_rate;
        post(job->context, [stream, rate, words]() mutable {
            if (!stream->cancelled() && stream->onBegin)
                stream->onBegin(rate, std::move(words));
        });
    }
    // The samples are copied because the posted closure runs later on the main thread, after this
    // call has returned.
    std::vector<std::int16_t> chunk(w->samples + start, w->samples + start + size);
    job->samples += chunk.size();
    job->ended = last;
    bool isLast = last;
    post(job->context, [stream, chunk = std::move(chunk), isLast]() mutable {
        if (!stream->cancelled() && stream->onChunk)
            stream->onChunk(std::move(chunk), isLast);
    });
    return CST_AUDIO_STREAM_CONT;
}

cst_voice* voice() {
    // Initialised once on first use; only the worker thread reaches it.
    static cst_voice* v = [] {
        flite_init();
        return register_cmu_us_slt(nullptr);
    }();
    return v;
}

// Runs on the worker thread.
std::size_t synthesise(const std::string& text, double stretch,
                       std::shared_ptr<SpeechStream> stream, GMainContext* context) {
    FoldedText folded = foldToAscii(text);
    bool blank = std::all_of(folded.ascii.begin(), folded.ascii.end(),
                             [](char c) { return g_ascii_isspace(c); });
    if (blank)
        return 0;
    Job job{stream, context, &folded};
    cst_voice* v = voice();
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, folded.ascii.c_str());
    utt_init(u, v);
    feat_set_float(u->features, "duration_stretch", float(stretch));
    cst_audio_streaming_info* asi = new_audio_streaming_info();
    asi->asc = &onAudio;
    asi->min_buffsize = 1600; // 100 ms at 16 kHz
    asi->userdata = &job;
    feat_set(u->features, "streaming_info", audio_streaming_info_val(asi));
    utt_synth(u);
    delete_utterance(u);
    // When streaming began but no chunk was marked last, an empty last chunk still ends the
    // player's stream.
    if (job.begun && !job.ended) {
        post(context, [stream] {
            if (!stream->cancelled() && stream->onChunk)
                stream->onChunk({}, true);
        });
    }
    return job.samples;
}

} // namespace

FoldedText foldToAscii(std::string_view utf8) {
    FoldedText out;
    // Invalid UTF-8 is replaced first, so the walk below counts whole characters.
    gchar* valid = g_utf8_make_valid(utf8.data(), gssize(utf8.size()));
    int index = 0;
    for (const gchar* p = valid; *p; p = g_utf8_next_char(p), ++index) {
        gunichar c = g_utf8_get_char(p);
        std::string folded = foldOne(c, p, int(g_utf8_next_char(p) - p));
        out.ascii += folded;
        // Example: "a…b" folds to "a...b" with offsets 0,1,1,1,2 and then the final 3.
        out.offsets.insert(out.offsets.end(), folded.size(), index);
    }
    g_free(valid);
    out.offsets.push_back(index);
    return out;
}

FliteSynth& FliteSynth::shared() {
    static FliteSynth synth;
    return synth;
}

Task<std::size_t> FliteSynth::speak(std::string text, double stretch,
                                    std::shared_ptr<SpeechStream> stream) {
    // The job holds the reference to the main context until its last chunk is posted.
    GMainContext* context = g_main_context_ref_thread_default();
    std::function<std::size_t()> job = [text, stretch, stream, context] {
        std::size_t made = 0;
        try {
            made = synthesise(text, stretch, stream, context);
        } catch (...) {
            g_main_context_unref(context);
            throw;
        }
        g_main_context_unref(context);
        return made;
    };
    co_return co_await _worker.run(std::move(job));
}

} // namespace qv

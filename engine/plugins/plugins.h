#pragma once
// The plugins the runner registers and appcore calls. Only plain values cross.

#include "engine/plugins/audio_player.h"
#include "engine/plugins/file_selector.h"
#include "engine/plugins/time_zone.h"
#include "engine/plugins/url_launcher.h"

#include <memory>

namespace qv::engine {

struct Plugins {
    std::shared_ptr<AudioPlayer> audio;
    std::shared_ptr<FileSelector> files;
    std::shared_ptr<TimeZoneLookup> timeZone;
    std::shared_ptr<UrlLauncher> urls;
};

} // namespace qv::engine

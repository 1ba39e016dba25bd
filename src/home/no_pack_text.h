#pragma once
// What the no-pack page says while the chosen child's pack is not on the device: which case it
// is in (downloading, offered for download, not ready, coming soon, offline), with the icon,
// the message and the control of that case.

#include "src/content/pack_library.h"

#include <optional>
#include <string>

namespace qv {

// The facts the page is drawn from, read from the library for one slug.
struct NoPackFacts {
    std::optional<double> progress; // the slug is downloading, this far
    std::optional<PackInfo> info;   // the library's entry for the slug
    bool canDownload = false;
    bool catalogueEmpty = true;
    bool reached = false; // the pack server answered a catalogue request this run
    // The pack is on the device but not open yet: it has just arrived and is being opened.
    bool opening = false;

    // slug: none when the child's test and grade name no pack. packError: the chosen child's
    // pack failed to open (then a pack on the device is not being opened).
    static NoPackFacts of(const PackLibrary& library, const std::optional<std::string>& slug,
                          bool packError);
};

enum class NoPackCase { downloading, canDownload, notReady, comingSoon, offline };

enum class NoPackControl {
    none,
    progress, // a progress bar with its label (keys "pack-progress", "pack-progress-label")
    download, // "Download" (key "download-pack")
    retry,    // "Try again" (key "retry-catalogue")
};

struct NoPackView {
    NoPackCase kind = NoPackCase::offline;
    std::string icon; // Material icon name
    std::string message;
    NoPackControl control = NoPackControl::none;
    double fraction = 0;       // downloading: how far, 0 … 1
    std::string progressLabel; // downloading: "45% · 5 of 12 MB"
};

NoPackView noPackView(const NoPackFacts& facts);

} // namespace qv

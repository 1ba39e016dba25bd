#pragma once
// The voice behind every listen button and automatic reading: recorded clips, the device voice
// or silence, all with the same four members. Screens call say and stop and follow saying and
// progress; no voice ever reports an error to them.

#include "engine/async/task.h"

#include <sigc++/sigc++.h>

#include <memory>
#include <optional>
#include <string>

namespace qv {

class ReadAloud : public std::enable_shared_from_this<ReadAloud> {
public:
    virtual ~ReadAloud() = default;

    // Says the text; completes when it has been said, was interrupted or failed.
    virtual Task<void> say(std::string text) = 0;
    // Stops whatever is being said; completes when stopped.
    virtual Task<void> stop() = 0;

    // The text being said, as passed to say; empty when silent.
    virtual std::optional<std::string> saying() const = 0;
    // How far through the current text the voice is, 0 to 1.
    virtual double progress() const = 0;

    sigc::signal<void()>& signalSaying() { return _sayingChanged; }
    sigc::signal<void()>& signalProgress() { return _progressChanged; }

protected:
    sigc::signal<void()> _sayingChanged;
    sigc::signal<void()> _progressChanged;
};

class SilentReadAloud : public ReadAloud {
public:
    Task<void> say(std::string text) override;
    Task<void> stop() override;
    std::optional<std::string> saying() const override { return std::nullopt; }
    double progress() const override { return 0; }
};

} // namespace qv

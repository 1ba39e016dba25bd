#pragma once

#include <functional>
#include <string>

namespace qv::engine {

// Opens web and mailto addresses in the user's own programs.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual void launch(std::string url, std::function<void(bool opened)> done) = 0;
};

} // namespace qv::engine

#pragma once
// Open and save dialogs. The answer is the chosen path, or none when the user cancelled.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::engine {

class FileSelector {
public:
    struct Filter {
        std::string name;
        std::vector<std::string> patterns;  // "*.json"
        std::vector<std::string> mimeTypes; // "application/json"
    };
    using Answer = std::function<void(std::optional<std::string> path)>;

    virtual ~FileSelector() = default;
    virtual void openFile(std::string title, std::vector<Filter> filters, Answer answer) = 0;
    virtual void saveFile(std::string title, std::string suggestedName, std::vector<Filter> filters,
                          Answer answer) = 0;
};

} // namespace qv::engine

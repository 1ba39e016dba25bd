#pragma once
// Where the engine finds appcore and its data: beside the running executable.

#include <string>
#include <vector>

namespace qv::engine {

class EngineProject {
public:
    // exeDir: the folder of the running executable.
    explicit EngineProject(std::string exeDir);
    // The folder of the running executable, from /proc/self/exe; empty when it cannot be read.
    static std::string executableDir();

    const std::string& exeDir() const { return exeDir_; }
    std::string dataDir() const { return exeDir_ + "/data"; }
    std::string assetsDir() const { return exeDir_ + "/data/assets"; }
    std::string fontsDir() const { return exeDir_ + "/data/fonts"; }
    std::string appcorePath() const { return exeDir_ + "/../lib/libappcore.so"; }

    void setArguments(std::vector<std::string> args) { args_ = std::move(args); }
    const std::vector<std::string>& arguments() const { return args_; }

private:
    std::string exeDir_;
    std::vector<std::string> args_;
};

// Makes the fonts in dir available to this process. Call before GTK starts.
bool registerFonts(const std::string& dir);

} // namespace qv::engine

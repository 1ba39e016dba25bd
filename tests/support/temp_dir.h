#pragma once
// Scratch folders and whole-file reads and writes for tests.

#include <string>

namespace qv::testing {

// A fresh folder under the system's temporary folder, deleted with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }

private:
    std::string path_;
};

// Writes the whole file, making its parent folders; throws when it cannot.
void writeFile(const std::string& path, const std::string& bytes);
// The whole file; throws when it cannot be read.
std::string readFile(const std::string& path);
bool exists(const std::string& path);

} // namespace qv::testing

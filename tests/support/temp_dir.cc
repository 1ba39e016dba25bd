/*
 * Makes a unique scratch folder under the system temporary folder and removes it with all its
 * contents on destruction, and writes or reads whole files as raw bytes, throwing when that fails.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qv::testing {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qv-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so pattern then holds the path it created.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("Cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

} // namespace qv::testing

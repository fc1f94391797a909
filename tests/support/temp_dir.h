#pragma once
// A scratch game directory for one test, removed afterwards.
#include <filesystem>
#include <string>

namespace vorth::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string path_;
};

// Joins lines with CR LF (and a final CR LF), as DOS software writes them.
std::string crlf(std::initializer_list<const char*> lines);
std::string lf(std::initializer_list<const char*> lines);

}  // namespace vorth::test

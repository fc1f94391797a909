#pragma once
// A failed open, read, write, seek, rename or delete of a game file. It ends the visit: main
// catches it, runs the exit handler (which still saves the caller's realm) and exits non-zero.
#include <stdexcept>
#include <string>

namespace vorth {

class FatalFileError : public std::runtime_error {
public:
    FatalFileError(std::string file, std::string operation, int os_error);
    const std::string& file() const { return file_; }
    const std::string& operation() const { return operation_; }
    int os_error() const { return os_error_; }

private:
    std::string file_;
    std::string operation_;
    int os_error_;
};

}  // namespace vorth

#include "platform/file_error.h"

#include <cstring>

namespace vorth {

namespace {
std::string describe(const std::string& file, const std::string& operation, int os_error) {
    std::string text = "cannot " + operation + " " + file;
    if (os_error != 0) text += ": " + std::string(std::strerror(os_error));
    return text;
}
}  // namespace

FatalFileError::FatalFileError(std::string file, std::string operation, int os_error)
    : std::runtime_error(describe(file, operation, os_error)),
      file_(std::move(file)),
      operation_(std::move(operation)),
      os_error_(os_error) {}

}  // namespace vorth

#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace vorth {

void Log::line(std::string_view text) const {
    if (path_.empty()) return;
    char stamp[64] = "";
    if (clock_) {
        CalendarDate d = clock_->today();
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d node %d: ", d.year, d.month, d.day, d.hour,
                      d.minute, d.second, node_);
    }
    std::string entry = stamp;
    for (char c : text) entry += (static_cast<unsigned char>(c) < 32) ? ' ' : c;
    entry += "\n";
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, entry.data(), entry.size());
    (void)ignored;
    ::close(fd);
}

}  // namespace vorth

#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>

namespace vorth {

std::string rotated_log_path(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? path.substr(0, dot) : path) + ".OLD";
}

Log::Log(std::string path, const Clock* clock, int node)
    : place_(std::make_shared<Place>(Place{std::nullopt, std::move(path)})), clock_(clock), node_(node) {}

Log::Log(const GameDir& dir, std::string_view file, const Clock* clock, int node)
    : place_(std::make_shared<Place>()), clock_(clock), node_(node) {
    place_->path = file;
    if (file.find('/') == std::string_view::npos) place_->dir = dir;
}

const std::string& Log::path() const {
    if (place_->dir) {
        try {
            place_->path = place_->dir->path_for_write(place_->path);
        } catch (const std::exception&) {
            place_->path.clear();  // a directory that cannot be searched takes no log either
        }
        place_->dir.reset();
    }
    return place_->path;
}

void Log::line(std::string_view text) const {
    if (!place_ || path().empty()) return;
    const std::string& file = path();
    char stamp[64] = "";
    if (clock_) {
        CalendarDate d = clock_->today();
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d node %d: ", d.year, d.month, d.day, d.hour,
                      d.minute, d.second, node_);
    }
    std::string entry = stamp;
    for (char c : text) entry += (static_cast<unsigned char>(c) < 32) ? ' ' : c;
    entry += "\n";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct stat open_file {}, named {};
    if (::fstat(fd, &open_file) == 0 && open_file.st_size >= kLogCapBytes) {
        // Only the node that finds the full file still under its name moves it aside, so two nodes
        // rotating at once never push the old log out with a nearly empty one.
        if (::stat(file.c_str(), &named) == 0 && named.st_ino == open_file.st_ino)
            ::rename(file.c_str(), rotated_log_path(file).c_str());
        ::close(fd);
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
    }
    ssize_t ignored = ::write(fd, entry.data(), entry.size());
    (void)ignored;
    ::close(fd);
}

}  // namespace vorth

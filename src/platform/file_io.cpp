#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/change_watch.h"
#include "platform/file_error.h"
#include "platform/kill_point.h"

namespace vorth {

namespace {

constexpr std::string_view kScratchPrefix = "VTMP";
constexpr std::string_view kScratchSuffix = ".TMP";

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

int open_retrying(const std::string& path, int flags, mode_t mode) {
    at_kill_point();
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void lock_range(int fd, short type, off_t start, off_t length, const std::string& path) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    fl.l_pid = 0;
    at_kill_point();
    while (::fcntl(fd, F_OFD_SETLKW, &fl) < 0) {
        if (errno != EINTR) throw FatalFileError(path, "lock", errno);
    }
}

void write_all(int fd, const std::uint8_t* data, std::size_t size, off_t offset, const std::string& path) {
    at_kill_point();
    report_change(path, FileChange::Written, offset, size);
    while (size > 0) {
        ssize_t n = offset >= 0 ? ::pwrite(fd, data, size, offset) : ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FatalFileError(path, "write", errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
}

std::size_t read_at(int fd, std::uint8_t* data, std::size_t size, off_t offset, const std::string& path) {
    at_kill_point();
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FatalFileError(path, "read", errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::vector<std::uint8_t> read_fd_whole(int fd, const std::string& path) {
    // One read for the whole file; a second call only when it grew meanwhile.
    std::size_t chunk = 8192;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) chunk = static_cast<std::size_t>(st.st_size) + 1;
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + chunk);
        const std::size_t n = read_at(fd, bytes.data() + had, chunk, static_cast<off_t>(had), path);
        bytes.resize(had + n);
        if (n < chunk) break;
    }
    return bytes;
}

int unlink_file(const std::string& path) {
    at_kill_point();
    report_change(path, FileChange::Gone);
    return ::unlink(path.c_str());
}

int rename_file(const std::string& from, const std::string& to) {
    at_kill_point();
    report_change(from, FileChange::Gone);
    report_change(to, FileChange::Replaced);
    return ::rename(from.c_str(), to.c_str());
}

std::string scratch_name() {
    static std::atomic<unsigned> counter{0};
    return std::string(kScratchPrefix) + std::to_string(::getpid()) + "_" + std::to_string(counter++) +
           std::string(kScratchSuffix);
}

pid_t scratch_owner(std::string_view name) {
    if (name.size() <= kScratchPrefix.size() + kScratchSuffix.size()) return 0;
    if (!same_ignoring_case(name.substr(0, kScratchPrefix.size()), kScratchPrefix)) return 0;
    if (!same_ignoring_case(name.substr(name.size() - kScratchSuffix.size()), kScratchSuffix)) return 0;
    name = name.substr(kScratchPrefix.size(), name.size() - kScratchPrefix.size() - kScratchSuffix.size());
    const std::size_t mark = name.find('_');
    if (mark == std::string_view::npos || mark > 9) return 0;  // nine digits hold any pid
    if (!all_digits(name.substr(0, mark)) || !all_digits(name.substr(mark + 1))) return 0;
    return static_cast<pid_t>(std::stol(std::string(name.substr(0, mark))));
}

std::string path_in(const std::string& directory, std::string_view name) {
    std::string full = directory;
    if (full.empty() || full.back() != '/') full += '/';
    full += name;
    return full;
}

void replace_file(const std::string& directory, const std::string& target, std::span<const std::uint8_t> bytes) {
    std::string scratch = path_in(directory, scratch_name());
    {
        Fd fd(open_retrying(scratch, O_WRONLY | O_CREAT | O_TRUNC));
        if (!fd.ok()) throw FatalFileError(scratch, "create", errno);
        try {
            write_all(fd.get(), bytes.data(), bytes.size(), -1, scratch);
        } catch (...) {
            unlink_file(scratch);
            throw;
        }
    }
    if (rename_file(scratch, target) != 0) {
        int err = errno;
        unlink_file(scratch);
        throw FatalFileError(target, "replace", err);
    }
}

}  // namespace vorth

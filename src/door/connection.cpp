#include "door/connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vorth {

namespace {

// The terminal settings found at start, kept so that any way out of the program can put them back.
struct SavedTerminal {
    int fd = -1;
    termios settings{};
};
SavedTerminal g_saved_terminal;

void restore_saved_terminal() {
    if (g_saved_terminal.fd >= 0) {
        ::tcsetattr(g_saved_terminal.fd, TCSAFLUSH, &g_saved_terminal.settings);
        g_saved_terminal.fd = -1;
    }
}

ReadResult poll_and_read(int fd, std::string& out, int timeout_ms, bool socket) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? ReadResult::Interrupted : ReadResult::Closed;
    if (ready == 0) return ReadResult::Timeout;
    if (!(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return ReadResult::Closed;
    char buffer[512];
    ssize_t n = socket ? ::recv(fd, buffer, sizeof buffer, 0) : ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
        return ReadResult::Data;
    }
    if (n == 0) return ReadResult::Closed;
    if (errno == EINTR) return ReadResult::Interrupted;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadResult::Timeout;
    return ReadResult::Closed;  // EIO on a pty whose master went away, ECONNRESET, ...
}

// The terminal's own timer does the waiting. A read that comes back empty either ran out of time
// or found the line gone (a hung-up terminal reads as empty at once): a look without waiting tells.
ReadResult read_waiting(int fd, std::string& out) {
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
        return ReadResult::Data;
    }
    if (n < 0) {
        if (errno == EINTR) return ReadResult::Interrupted;
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::Timeout : ReadResult::Closed;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0) return errno == EINTR ? ReadResult::Interrupted : ReadResult::Closed;
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return ReadResult::Closed;
    return ReadResult::Timeout;  // a key that came just after is taken by the next read
}

bool write_fully(int fd, std::string_view bytes, bool socket) {
    while (!bytes.empty()) {
        ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                           : ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 5000) <= 0 && errno != EINTR) return false;
                continue;
            }
            return false;  // EPIPE, EIO, ECONNRESET: the caller is gone
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

void restore_terminal_at_exit() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        std::atexit(restore_saved_terminal);
    }
}

StdioConnection::StdioConnection(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
    termios settings{};
    if (::isatty(in_fd_) && ::tcgetattr(in_fd_, &settings) == 0) {
        g_saved_terminal.fd = in_fd_;
        g_saved_terminal.settings = settings;
        restore_terminal_at_exit();
        // Raw input, but output processing off as well: the door writes CR LF itself.
        ::cfmakeraw(&settings);
        // A read returns as soon as a key is there, or empty after kLineWaitMs (counted in tenths).
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = kLineWaitMs / 100;
        // TCSANOW, not TCSAFLUSH: keys typed while the program started are the user's, not noise.
        raw_mode_ = ::tcsetattr(in_fd_, TCSANOW, &settings) == 0;
        // A descriptor left non-blocking would make that read return at once, over and over.
        const int flags = ::fcntl(in_fd_, F_GETFL);
        read_waits_ = raw_mode_ && flags >= 0 && !(flags & O_NONBLOCK);
    }
}

StdioConnection::~StdioConnection() {
    if (raw_mode_) restore_saved_terminal();
}

ReadResult StdioConnection::read(std::string& out, int timeout_ms) {
    if (read_waits_ && timeout_ms == kLineWaitMs) return read_waiting(in_fd_, out);
    return poll_and_read(in_fd_, out, timeout_ms, false);
}

bool StdioConnection::write(std::string_view bytes) { return write_fully(out_fd_, bytes, false); }

bool is_usable_socket(int fd) {
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

SocketConnection::SocketConnection(int fd, bool telnet) : fd_(fd), telnet_(telnet) {
    saved_flags_ = ::fcntl(fd_, F_GETFL);
    if (saved_flags_ >= 0 && (saved_flags_ & O_NONBLOCK)) ::fcntl(fd_, F_SETFL, saved_flags_ & ~O_NONBLOCK);
}

SocketConnection::~SocketConnection() {
    // Hand the socket back to the BBS as it was given; it stays open for the BBS to use.
    if (saved_flags_ >= 0) ::fcntl(fd_, F_SETFL, saved_flags_);
}

ReadResult SocketConnection::read(std::string& out, int timeout_ms) {
    if (!telnet_) return poll_and_read(fd_, out, timeout_ms, true);
    std::string raw;
    ReadResult r = poll_and_read(fd_, raw, timeout_ms, true);
    if (r == ReadResult::Data) {
        std::size_t before = out.size();
        filter_.feed(raw, out);
        // Negotiation alone carries no key; report it as nothing yet rather than as data.
        if (out.size() == before) return ReadResult::Timeout;
    }
    return r;
}

bool SocketConnection::write(std::string_view bytes) {
    if (!telnet_) return write_fully(fd_, bytes, true);
    std::string escaped;
    escaped.reserve(bytes.size() + 8);
    telnet_escape(bytes, escaped);
    return write_fully(fd_, escaped, true);
}

}  // namespace vorth

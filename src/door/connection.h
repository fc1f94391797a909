#pragma once
// The caller's end of the line: a terminal on stdin/stdout (the local console, or a BBS that runs
// the door on a pty or pipes) or a socket the BBS handed over. The door above it only sees bytes.
#include <memory>
#include <string>
#include <string_view>

#include "door/telnet.h"

namespace vorth {

enum class ReadResult { Data, Timeout, Closed, Interrupted };

// The longest the door waits for a key before it looks at its clocks again. A terminal waits this
// long on its own, so a read with this timeout is one system call, not a poll and then a read.
inline constexpr int kLineWaitMs = 1000;

class Connection {
public:
    virtual ~Connection() = default;
    // Waits up to timeout_ms (negative: no limit) for bytes and appends them to `out`.
    virtual ReadResult read(std::string& out, int timeout_ms) = 0;
    // Sends every byte; false once the caller is gone.
    virtual bool write(std::string_view bytes) = 0;
};

// A terminal on two descriptors; when the input is a tty it is put in raw mode (no echo, no line
// editing, Ctrl-C as a key) for as long as this object lives.
class StdioConnection final : public Connection {
public:
    StdioConnection(int in_fd, int out_fd);
    ~StdioConnection() override;
    ReadResult read(std::string& out, int timeout_ms) override;
    bool write(std::string_view bytes) override;
    bool is_tty() const { return raw_mode_; }

private:
    int in_fd_;
    int out_fd_;
    bool raw_mode_ = false;
    bool read_waits_ = false;  // a read of the terminal itself waits kLineWaitMs for a key
};

// A socket inherited from the BBS. It is used as it came: blocking, never shut down (that would
// cut the caller off from the BBS too), and with telnet's escapes handled when it is a telnet link.
class SocketConnection final : public Connection {
public:
    SocketConnection(int fd, bool telnet);
    ~SocketConnection() override;
    ReadResult read(std::string& out, int timeout_ms) override;
    bool write(std::string_view bytes) override;

private:
    int fd_;
    bool telnet_;
    int saved_flags_ = -1;
    TelnetFilter filter_;
};

// True when fd is an open socket we can talk to the caller on.
bool is_usable_socket(int fd);

// Puts the terminal back however the program ends (installed once for the process).
void restore_terminal_at_exit();

}  // namespace vorth

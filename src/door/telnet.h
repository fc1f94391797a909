#pragma once
// The telnet layer of a caller's socket: option negotiation and commands are removed from what the
// caller sends, and byte 255 in what we send is doubled so the terminal sees it as data.
#include <cstdint>
#include <string>
#include <string_view>

namespace vorth {

class TelnetFilter {
public:
    // Appends the data bytes among `input` to `out`.
    void feed(std::string_view input, std::string& out);

private:
    enum class State { Data, Iac, Option, Sub, SubIac };
    State state_ = State::Data;
};

// Doubles every byte 255.
void telnet_escape(std::string_view data, std::string& out);

}  // namespace vorth

#include "door/telnet.h"

namespace vorth {

namespace {
constexpr std::uint8_t kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
}

void TelnetFilter::feed(std::string_view input, std::string& out) {
    for (char c : input) {
        auto b = static_cast<std::uint8_t>(c);
        switch (state_) {
            case State::Data:
                if (b == kIac) state_ = State::Iac;
                else out += c;
                break;
            case State::Iac:
                if (b == kIac) {
                    out += c;  // an escaped data byte 255
                    state_ = State::Data;
                } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                    state_ = State::Option;
                } else if (b == kSb) {
                    state_ = State::Sub;
                } else {
                    state_ = State::Data;  // a two-byte command such as NOP or AYT
                }
                break;
            case State::Option: state_ = State::Data; break;
            case State::Sub:
                if (b == kIac) state_ = State::SubIac;
                break;
            case State::SubIac:
                // IAC SE ends the subnegotiation; IAC IAC is a data byte inside it.
                state_ = b == kSe ? State::Data : State::Sub;
                break;
        }
    }
}

void telnet_escape(std::string_view data, std::string& out) {
    for (char c : data) {
        out += c;
        if (static_cast<std::uint8_t>(c) == kIac) out += c;
    }
}

}  // namespace vorth

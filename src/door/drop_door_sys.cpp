#include <climits>

#include "door/drop_file.h"
#include "platform/game_dir.h"

namespace vorth {

using namespace drop_detail;

namespace {

// Line 1 is "COMn:". COM0 means no serial port; what follows the colon says how the caller is
// reached instead: nothing for the BBS's own console, or a descriptor the BBS hands over.
void read_port(std::string_view text, DropInfo& info) {
    text = trim_blanks(text);
    std::size_t colon = text.find(':');
    std::string_view device;
    if (colon != std::string_view::npos) device = trim_blanks(text.substr(colon + 1));
    if (com_port(text.substr(0, colon)) != 0) return;
    if (device.empty()) {
        info.local = true;
        return;
    }
    // On Unix a handed-over handle is a descriptor, and the BBSes that write HANDLEn write a socket.
    for (std::string_view kind : {std::string_view("SOCKET"), std::string_view("HANDLE")}) {
        if (!starts_with_ignoring_case(device, kind)) continue;
        auto handle = leading_integer(device.substr(kind.size()));
        if (handle && *handle >= 0 && *handle <= INT_MAX) {
            info.link = LinkKind::Socket;
            info.socket_handle = static_cast<int>(*handle);
        }
    }
}

}  // namespace

DropResult parse_door_sys(std::string_view text) {
    DropLines lines(drop_file_name(BbsType::DoorSys), text);
    if (auto refusal = lines.require(10, "the caller's name")) return *refusal;
    DropInfo info;
    if (!split_caller_name(lines.at(10), info)) return lines.refuse("no caller name on line 10");
    read_port(lines.at(1), info);
    info.node = node_number(lines.number(4));
    // Seconds are the finer figure; the minutes line is there for writers that leave them out.
    if (auto seconds = lines.number(18)) info.seconds_left = *seconds;
    else if (auto minutes = lines.number(19)) info.seconds_left = minutes_to_seconds(*minutes);
    std::string_view graphics = trim_blanks(lines.at(20));
    // 7E is 7-bit text: no ANSI and no CP437 line drawing. RIP terminals all understand ANSI.
    info.ansi = !(equals_ignoring_case(graphics, "NG") || equals_ignoring_case(graphics, "7E"));
    info.screen_rows = screen_rows(lines.number(21));
    return accept(info);
}

}  // namespace vorth

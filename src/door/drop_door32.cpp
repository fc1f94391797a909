#include <climits>

#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

namespace {
constexpr std::int64_t kCommLocal = 0, kCommTelnet = 2;
}

DropResult parse_door32_sys(std::string_view text) {
    DropLines lines(drop_file_name(BbsType::Door32), text);
    if (auto refusal = lines.require(6, "the caller's name")) return *refusal;
    DropInfo info;
    // The game knows its players by their real names; only a BBS that keeps none gets the alias.
    if (!split_caller_name(lines.at(6), info) && !split_caller_name(lines.at(7), info))
        return lines.refuse("no caller name on line 6 or 7");

    auto comm = lines.number(1);
    auto handle = lines.number(2);
    if (comm == kCommLocal) {
        info.local = true;
    } else if (comm == kCommTelnet && handle && *handle >= 0 && *handle <= INT_MAX) {
        info.link = LinkKind::Socket;
        info.socket_handle = static_cast<int>(*handle);
    }
    // A telnet link with handle -1 is a BBS that runs its doors on stdio; a serial link's handle
    // is a Windows object with no meaning here, so it stays on stdio as well.

    // Some writers put seconds here and some put absurd totals; the door decides what to believe.
    if (auto minutes = lines.number(9)) info.seconds_left = minutes_to_seconds(*minutes);
    // 0 is plain ASCII; AVATAR, RIP and the later emulations all speak ANSI too.
    if (auto emulation = lines.number(10)) info.ansi = *emulation != 0;
    info.node = node_number(lines.number(11));
    return accept(info);
}

}  // namespace vorth

#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

DropResult parse_tribbs_sys(std::string_view text) {
    DropLines lines(drop_file_name(BbsType::TriBBS), text);
    if (auto refusal = lines.require(2, "the caller's name")) return *refusal;
    DropInfo info;
    if (!split_caller_name(lines.at(2), info)) return lines.refuse("no caller name on line 2");
    if (auto ansi = lines.yes_no(6)) info.ansi = *ansi;
    // A RIP caller can take ANSI even when line 6 says no.
    if (lines.yes_no(20) == true) info.ansi = true;
    if (auto minutes = lines.number(7)) info.seconds_left = minutes_to_seconds(*minutes);
    info.node = node_number(lines.number(11));
    info.local = com_port(lines.at(12)) == 0;
    return accept(info);
}

}  // namespace vorth

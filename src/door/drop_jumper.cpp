#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

DropResult parse_jumper_dat(std::string_view text) {
    DropLines lines(drop_file_name(BbsType::TwoAM), text);
    if (auto refusal = lines.require(3, "the caller's name")) return *refusal;
    DropInfo info;
    // Line 3 holds the whole name, split the way every other drop file's name is; lines 5 and 6
    // repeat it already cut, and for an ordinary name give the same halves.
    if (!split_caller_name(lines.at(3), info)) return lines.refuse("no caller name on line 3");
    if (auto minutes = lines.number(8)) info.seconds_left = minutes_to_seconds(*minutes);
    info.local = com_port(lines.at(9)) == 0;
    if (auto ansi = lines.yes_no(16)) info.ansi = *ansi;
    return accept(info);
}

}  // namespace vorth

#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

DropResult parse_info_bbs(std::string_view text) {
    DropLines lines(drop_file_name(BbsType::Phoenix), text);
    if (auto refusal = lines.require(1, "the caller's name")) return *refusal;
    DropInfo info;
    if (!split_caller_name(lines.at(1), info)) return lines.refuse("no caller name on line 1");
    if (auto local = lines.yes_no(5)) info.local = *local;
    if (auto minutes = lines.number(7)) info.seconds_left = minutes_to_seconds(*minutes);
    if (auto ansi = lines.yes_no(8)) info.ansi = *ansi;
    return accept(info);
}

}  // namespace vorth

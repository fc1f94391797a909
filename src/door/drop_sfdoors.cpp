#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

DropResult parse_sfdoors_dat(std::string_view text) {
    DropLines lines(drop_file_name(BbsType::Spitfire), text);
    if (auto refusal = lines.require(2, "the caller's name")) return *refusal;
    DropInfo info;
    if (!split_caller_name(lines.at(2), info)) return lines.refuse("no caller name on line 2");
    // A connect rate of 0 is how the BBS says nobody dialled in.
    info.local = lines.number(5) == 0;
    if (auto minutes = lines.number(7)) info.seconds_left = minutes_to_seconds(*minutes);
    if (auto ansi = lines.yes_no(10)) info.ansi = *ansi;
    info.node = node_number(lines.number(24));
    return accept(info);
}

}  // namespace vorth

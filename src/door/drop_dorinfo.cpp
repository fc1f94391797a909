#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

DropResult parse_dorinfo(std::string_view text, BbsType type) {
    DropLines lines(drop_file_name(type), text);
    if (auto refusal = lines.require(7, "the caller's first name")) return *refusal;
    DropInfo info;
    // The name comes in two halves; joining them and splitting again treats a first-name line that
    // holds a whole name the same way every other drop file's name is treated.
    std::string full = std::string(lines.at(7)) + " " + std::string(lines.at(8));
    if (!split_caller_name(full, info)) return lines.refuse("no caller name on line 7 or 8");
    info.local = com_port(lines.at(4)) == 0;
    // RBBS counts 0 TTY, 1 IBM characters, 2 ANSI; QuickBBS and its kin use 1 for ANSI (and 2
    // for AVATAR, which implies ANSI).
    if (auto graphics = lines.number(10)) info.ansi = type == BbsType::RBBS ? *graphics >= 2 : *graphics >= 1;
    if (auto minutes = lines.number(12)) info.seconds_left = minutes_to_seconds(*minutes);
    return accept(info);
}

}  // namespace vorth

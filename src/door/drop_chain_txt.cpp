#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

DropResult parse_chain_txt(std::string_view text) {
    DropLines lines(drop_file_name(BbsType::WWIV), text);
    if (auto refusal = lines.require(3, "the caller's real name")) return *refusal;
    DropInfo info;
    // Line 3 is the real name the game logs players in by; line 2, the alias, stands in when the
    // BBS keeps no real names.
    if (!split_caller_name(lines.at(3), info) && !split_caller_name(lines.at(2), info))
        return lines.refuse("no caller name on line 3 or 2");
    info.screen_rows = screen_rows(lines.number(10));
    if (auto ansi = lines.yes_no(14)) info.ansi = *ansi;
    if (auto remote = lines.yes_no(15)) info.local = !*remote;
    // Seconds come padded with blanks and sometimes with a fraction, which nobody needs.
    if (auto seconds = lines.number(16)) info.seconds_left = *seconds;
    return accept(info);
}

}  // namespace vorth

// Feeds arbitrary bytes to every drop file reader. A BBS (or a sysop with an editor) can leave any
// bytes at all in a drop file, and a door that crashes on one locks that node up for every caller.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "door/drop_file.h"

namespace {

constexpr vorth::BbsType kTypes[] = {
    vorth::BbsType::Local,   vorth::BbsType::QBBS,     vorth::BbsType::RBBS,    vorth::BbsType::PCB12,
    vorth::BbsType::PCB14,   vorth::BbsType::PCB15,    vorth::BbsType::WWIV,    vorth::BbsType::Phoenix,
    vorth::BbsType::DoorSys, vorth::BbsType::Spitfire, vorth::BbsType::TwoAM,   vorth::BbsType::TriBBS,
    vorth::BbsType::Door32,
};

// What the rest of the game takes for granted about an accepted caller.
void check(const vorth::DropResult& result) {
    if (!result.info) {
        if (result.error.empty()) std::abort();
        return;
    }
    const vorth::DropInfo& info = *result.info;
    if (info.first_name.empty() || info.first_name.find(' ') != std::string::npos) std::abort();
    for (const std::string* part : {&info.first_name, &info.last_name})
        for (char c : *part)
            if (static_cast<unsigned char>(c) < 32 || c == 127) std::abort();
    if (info.node < 0 || info.screen_rows < 10 || info.screen_rows > 200) std::abort();
    if (info.link == vorth::LinkKind::Socket && info.socket_handle < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    vorth::BbsType type = kTypes[data[0] % std::size(kTypes)];
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    check(vorth::parse_drop_file(type, rest));

    std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    vorth::DropInfo info;
    if (vorth::split_caller_name(text, info) == info.first_name.empty()) std::abort();
    (void)vorth::leading_integer(text);
    return 0;
}

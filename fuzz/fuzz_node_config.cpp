// Node files are edited by hand as often as by the setup utility: any bytes must give either a
// configuration or a refusal that names the file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/node_config.h"
#include "platform/game_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto lines = vorth::split_text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& line : lines)
        if (line.size() > vorth::kMaxLineLength) std::abort();
    vorth::NodeConfigResult result = vorth::parse_node_config(lines, "NODE1.DAT");
    if (!result.config) {
        if (result.error.rfind("NODE1.DAT line ", 0) != 0) std::abort();
        return 0;
    }
    const vorth::NodeConfig& c = *result.config;
    if (c.idle_seconds < 0 || c.max_minutes < 0 || c.com_port < 0 || c.lock_baud < 0) std::abort();
    if (c.log_file.empty()) std::abort();
    return 0;
}

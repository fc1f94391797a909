// Text from data files and screens from sysops (help, news, .ANS art) goes through the same colour
// codes and cursor tracking as the game's own text: any bytes must leave the door's idea of the
// cursor on the screen, and the lines the game reads must stay within their 255 characters.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/text.h"
#include "door/connection.h"
#include "door/door.h"
#include "platform/clock.h"
#include "platform/game_dir.h"

namespace {

class NullLine final : public vorth::Connection {
public:
    vorth::ReadResult read(std::string&, int) override { return vorth::ReadResult::Closed; }
    bool write(std::string_view) override { return true; }
};

void check_cursor(const vorth::Door& door) {
    if (door.column() < 1 || door.column() > 80 || door.row() < 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static vorth::FixedClock clock(vorth::CalendarDate{2026, 12, 22, 2, 12, 0, 0});
    vorth::Door door(std::make_unique<NullLine>(), clock, vorth::DoorSettings{}, vorth::GameDir("/nonexistent"));
    door.set_ansi(data[0] & 1);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const std::string& line : vorth::split_text_lines(bytes)) {
        if (line.size() > 255) std::abort();
        vorth::show_text(door, line);
        vorth::show_line(door);
        check_cursor(door);
    }
    door.write(bytes);  // as an .ANS screen is sent
    check_cursor(door);
    door.flush();
    return 0;
}

// What the door sends for a full screen of coloured text, against the least it could send: the
// visible characters, the line ends, and one colour sequence per change of colour actually needed.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/text.h"
#include "core/visit.h"
#include "door/door.h"
#include "platform/clock.h"

namespace {

class CountingLine final : public vorth::Connection {
public:
    vorth::ReadResult read(std::string& out, int) override {
        out += 'x';
        return vorth::ReadResult::Data;
    }
    bool write(std::string_view bytes) override {
        bytes_ += bytes.size();
        ++writes_;
        return true;
    }
    std::size_t bytes_ = 0;
    std::size_t writes_ = 0;
};

}  // namespace

int main() {
    vorth::FixedClock clock(vorth::CalendarDate{2026, 12, 22, 2, 12, 0, 0});
    auto line = std::make_unique<CountingLine>();
    CountingLine& counter = *line;
    vorth::Door door(std::move(line), clock, vorth::DoorSettings{}, vorth::GameDir("."));
    door.set_ansi(true);
    vorth::Visit v(door, vorth::GameDir("."), clock);

    // A main-menu-like screen: 23 lines, each with a bracketed key and two colours of text, and
    // repeated colour codes that must not cost anything.
    std::size_t visible = 0, changes = 0, line_ends = 0, sequence_bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    door.clear_screen();
    int last = -1;
    for (int row = 0; row < 23; ++row) {
        const char key = static_cast<char>('A' + row);
        std::string text = std::string("`4[`@") + key + "`4] `7" + key + "`8ption number " + std::to_string(row) +
                           " of the menu `8 `8with `8padding";
        vorth::show_line(v, text);
        // Count what was needed by walking the same codes.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '`') {
                int c = vorth::colour_of_code(text[++i]);
                if (c != last) {
                    ++changes;
                    // ESC [ 3 n m, two more when the brightness changes too, two more for the first.
                    sequence_bytes += 5 + (last < 0 ? 2 : 0) + ((last < 0 ? c >= 8 : (last >= 8) != (c >= 8)) ? 2 : 0);
                }
                last = c;
            } else {
                ++visible;
            }
        }
        ++line_ends;
    }
    door.read_key();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The least: each character, CR LF per line, the clear-screen sequence, and the shortest colour
    // sequence for each change that is actually needed.
    const std::size_t minimum = visible + 2 * line_ends + 7 + sequence_bytes;
    std::printf("screen of coloured text: %zu bytes in %zu write(s); minimum about %zu bytes (%zu visible, %zu colour changes)\n",
                counter.bytes_, counter.writes_, minimum, visible, changes);
    std::printf("overhead over the minimum: %.1f%%, built in %.1f us\n",
                100.0 * (static_cast<double>(counter.bytes_) - static_cast<double>(minimum)) / static_cast<double>(minimum),
                std::chrono::duration<double, std::micro>(elapsed).count());
    return 0;
}

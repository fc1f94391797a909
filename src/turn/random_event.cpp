#include "turn/random_event.h"

#include <vector>

#include "core/exact_arithmetic.h"
#include "core/input.h"
#include "core/text.h"
#include "core/visit.h"
#include "platform/file_error.h"
#include "turn/event_record.h"

namespace vorth {

void random_event(Visit& v, int& event_number) {
    if (event_number < 1 || event_number > kEvents) return;
    std::vector<std::uint8_t> bytes(kEventRecordSize);
    if (!v.dir.read_record(kEventsFile, event_number - 1, bytes))
        throw FatalFileError(kEventsFile, "read event " + std::to_string(event_number) + " from", 0);
    const EventRecord event = event_record_layout().decode(bytes);

    for (const auto& line : event.event_text)
        if (!line.empty()) show_line(v, line);
    const bool yes = read_choice(v, "NY") == 'Y';
    for (const auto& line : yes ? event.yes_text : event.no_text) show_line(v, line);
    add_saturated(v.player.alignment, yes ? event.yes_alignment : event.no_alignment);
    more_prompt(v);
    event_number = kEvents;
}

}  // namespace vorth

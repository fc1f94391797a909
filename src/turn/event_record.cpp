#include "turn/event_record.h"

namespace vorth {

const RecordLayout<EventRecord>& event_record_layout() {
    using T = EventRecord;
    static const RecordLayout<EventRecord> layout{"EventRecord", kEventRecordSize, {
        field<&T::event_text>("event_text", 0, Wire::ShortString),
        field<&T::yes_alignment>("yes_alignment", 2560, Wire::I16),
        field<&T::no_alignment>("no_alignment", 2562, Wire::I16),
        field<&T::yes_text>("yes_text", 2564, Wire::ShortString),
        field<&T::no_text>("no_text", 3332, Wire::ShortString),
    }};
    return layout;
}

}  // namespace vorth

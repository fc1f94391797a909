#pragma once
// EventRecord: one of the ten random events of EVENTS.DAT, a situation put to the god as a yes/no
// question, with what each answer says and does to the god's alignment.
#include <array>
#include <cstdint>
#include <string>

#include "core/record_layout.h"

namespace vorth {

inline constexpr std::size_t kEventRecordSize = 4100;
inline constexpr const char* kEventsFile = "EVENTS.DAT";
inline constexpr int kEvents = 10;
inline constexpr int kEventLines = 10;
inline constexpr int kReplyLines = 3;

struct EventRecord {
    std::array<std::string, kEventLines> event_text{};  // empty lines are not shown
    std::int16_t yes_alignment = 0;
    std::int16_t no_alignment = 0;
    std::array<std::string, kReplyLines> yes_text{};
    std::array<std::string, kReplyLines> no_text{};
};

const RecordLayout<EventRecord>& event_record_layout();

}  // namespace vorth

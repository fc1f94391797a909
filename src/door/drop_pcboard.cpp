#include <cmath>
#include <limits>

#include "door/drop_file.h"

namespace vorth {

using namespace drop_detail;

namespace {

constexpr std::size_t kRecordSize = 128;

// PCBoard 14 and 15. 15 appends fields after the 128 bytes, of which only the wide node number
// at the very end matters here.
constexpr std::size_t kGraphics = 11, kConnectSpeed = 18, kSpeedLength = 5, kFirstName = 25, kFirstNameLength = 15;
constexpr std::size_t kFullName = 84, kFullNameLength = 25;
constexpr std::size_t kMinutesLeft = 109, kNode = 111, kComPort = 125;
constexpr std::uint8_t kNodeIsWide = 255;

// PCBoard 12.
constexpr std::size_t kName12 = 14, kGraphics12 = 56, kTimeAllowed12 = 76, kTimeUsed12 = 80;
constexpr std::size_t kNameLength12 = 25;

std::string_view field(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length) {
    return {reinterpret_cast<const char*>(bytes.data()) + offset, length};
}

// Microsoft BASIC single: exponent in byte 3 biased by 129 (0 means zero), sign in the top bit
// of byte 2, then 23 mantissa bits below an implied leading 1.
double mbf_single(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::uint8_t* b = bytes.data() + offset;
    if (b[3] == 0) return 0.0;
    std::uint32_t mantissa = (std::uint32_t{b[2] & 0x7Fu} << 16) | (std::uint32_t{b[1]} << 8) | b[0];
    double value = std::ldexp(static_cast<double>(mantissa | 0x800000u), b[3] - 129 - 23);
    return (b[2] & 0x80) ? -value : value;
}

// A float can hold far more than any count of seconds; the door gets the nearest count an int64 can hold.
std::int64_t whole_seconds(double seconds) {
    constexpr double kLimit = 9.0e18;
    if (!std::isfinite(seconds)) return 0;
    if (seconds >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (seconds <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(seconds);
}

DropResult too_short(std::span<const std::uint8_t> bytes, BbsType type) {
    std::string_view layout = type == BbsType::PCB12   ? "PCBoard 12"
                              : type == BbsType::PCB14 ? "PCBoard 14"
                                                       : "PCBoard 15";
    return refuse(drop_file_name(type), "only " + std::to_string(bytes.size()) + " bytes, shorter than the " +
                                            std::to_string(kRecordSize) + "-byte " + std::string(layout) + " record");
}

DropResult parse_pcboard12(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRecordSize) return too_short(bytes, BbsType::PCB12);
    DropInfo info;
    if (!split_caller_name(field(bytes, kName12, kNameLength12), info))
        return refuse(drop_file_name(BbsType::PCB12), "no caller name at offset " + std::to_string(kName12));
    // " 0" is no graphics and "7E" seven-bit text; "-1" is ANSI.
    std::string_view graphics = trim_blanks(field(bytes, kGraphics12, 2));
    info.ansi = !(graphics == "0" || starts_with_ignoring_case(graphics, "7"));
    // Of the three times, the first is the clock time of logon, which says nothing about what is
    // left; the second is taken as the minutes allowed for the call and the third as the minutes
    // already used, so what is left is the difference.
    double minutes_left = mbf_single(bytes, kTimeAllowed12) - mbf_single(bytes, kTimeUsed12);
    info.seconds_left = whole_seconds(minutes_left * 60.0);
    return accept(info);
}

}  // namespace

DropResult parse_pcboard_sys(std::span<const std::uint8_t> bytes, BbsType type) {
    if (type == BbsType::PCB12) return parse_pcboard12(bytes);
    if (bytes.size() < kRecordSize) return too_short(bytes, type);
    DropInfo info;
    // The 25-byte full name is the one to use; the 15-byte first name only covers for a blank one.
    if (!split_caller_name(field(bytes, kFullName, kFullNameLength), info) &&
        !split_caller_name(field(bytes, kFirstName, kFirstNameLength), info)) {
        return refuse(drop_file_name(type),
                      "no caller name at offset " + std::to_string(kFullName) + " or " + std::to_string(kFirstName));
    }
    std::uint8_t graphics = bytes[kGraphics];
    info.ansi = !(graphics == 'N' || graphics == 'n' || graphics == '7');
    // A console logon shows as the connect speed "Local" and as COM port 0.
    info.local = starts_with_ignoring_case(field(bytes, kConnectSpeed, kSpeedLength), "LOCAL") ||
                 bytes[kComPort] == '0';
    auto minutes = static_cast<std::int16_t>(bytes[kMinutesLeft] | (bytes[kMinutesLeft + 1] << 8));
    info.seconds_left = minutes_to_seconds(minutes);
    if (bytes[kNode] != kNodeIsWide) {
        info.node = bytes[kNode];
    } else if (bytes.size() >= kRecordSize + 2) {
        // Nodes past 254 are kept in the last two bytes, which must lie beyond the record proper.
        std::size_t end = bytes.size();
        info.node = bytes[end - 2] | (bytes[end - 1] << 8);
    }
    return accept(info);
}

}  // namespace vorth

#include "setup/node_setup.h"

#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include "core/file_text.h"
#include "core/text.h"
#include "door/door.h"
#include "door/door_start.h"
#include "platform/game_dir.h"
#include "setup/setup_screen.h"

namespace vorth {

namespace {

// A line of the file is at most this long when read back, so a typed path must leave room for
// its key in front of it.
constexpr std::size_t kMaxNameLength = 100;
constexpr std::size_t kMaxPathLength = kMaxLineLength - std::string_view("BBSDROP ").size();
constexpr std::size_t kMaxNumberLength = 10;

// The keys the door reads beyond the six lines (see door/node_config.h). A sysop adds them by
// hand, and losing them on every visit to the node screen would undo that work.
constexpr std::array<std::string_view, 5> kDoorKeys = {"CHARSET ", "IDLETIMEOUT ", "MAXTIME ", "LOGFILE ",
                                                       "LOCALNAME "};

struct Choice {
    char key;
    const char* text;
    const char* value;
};

constexpr const char* kQuitRow = "      `8[`$Q`8] `9Quit to Main";

constexpr Choice kBbsTypes[] = {
    {'1', "      `8[`$1`8] `9QBBS           (Uses DORINFOx.DEF)", "QBBS"},
    {'2', "      `8[`$2`8] `9PCBOARD12      (Uses PCBOARD.SYS)", "PCB12"},
    {'3', "      `8[`$3`8] `9WWIV           (Uses CHAIN.TXT)", "WWIV"},
    {'4', "      `8[`$4`8] `9PCBOARD15      (Uses PCBOARD.SYS)", "PCB15"},
    {'5', "      `8[`$5`8] `9RBBS16+        (Uses DORINFOx.DEF)", "RBBS"},
    {'6', "      `8[`$6`8] `9PHOENIX        (Uses INFO.BBS)", "PHOENIX"},
    {'7', "      `8[`$7`8] `9WILDCAT        (Uses DOOR.SYS)", "DOORSYS"},
    {'8', "      `8[`$8`8] `9PCBOARD14      (Uses PCBOARD.SYS)", "PCB14"},
    {'9', "      `8[`$9`8] `9DOORSYS        (Uses DOOR.SYS)", "DOORSYS"},
    {'0', "      `8[`$0`8] `9SPITFIRE       (Uses SFDOORS.DAT)", "SPITFIRE"},
    {'A', "      `8[`$A`8] `92AM-BBS        (Uses JUMPER.DAT)", "2AM"},
    {'B', "      `8[`$B`8] `9TRIBBS         (Uses TRIBBS.SYS)", "TRIBBS"},
    {'C', "      `8[`$C`8] `9LOCAL          (Uses No Dropfile)", "LOCAL"},
    {'D', "      `8[`$D`8] `9DOOR32         (Uses DOOR32.SYS)", "DOOR32"},
};

constexpr Choice kDrivers[] = {
    {'1', "      `8[`$1`8] `9INTERNAL COM ROUTINES", "INTERNAL"},
    {'2', "      `8[`$2`8] `9DIGIBOARD ROUTINES", "DIGI"},
    {'3', "      `8[`$3`8] `9FOSSIL ROUTINES", "FOSSIL"},
    {'4', "      `8[`$4`8] `9X00 FOSSIL ROUTINES", "XFOSSIL"},
};

constexpr Choice kSpeeds[] = {
    {'1', "      `8[`$1`8] `9Port Not Locked", "0"},   {'2', "      `8[`$2`8] `92400", "2400"},
    {'3', "      `8[`$3`8] `99600", "9600"},           {'4', "      `8[`$4`8] `914400", "14400"},
    {'5', "      `8[`$5`8] `919200", "19200"},         {'6', "      `8[`$6`8] `938400", "38400"},
    {'7', "      `8[`$7`8] `957600", "57600"},         {'8', "      `8[`$8`8] `964000", "64000"},
    {'9', "      `8[`$9`8] `9115200", "115200"},
};

// A later word in this list wins over an earlier one when a file holds several.
constexpr std::array<std::string_view, 4> kDriverWords = {"FOSSIL", "INTERNAL", "DIGI", "XFOSSIL"};

enum NodeRow { kNumberRow, kNameRow, kTypeRow, kPathRow, kDriverRow, kSpeedRow, kPortRow };
constexpr const char* kNodeLabels[] = {
    "      `8[`$1`8] `9Node Number: `$",       "      `8[`$2`8] `9BBS Name: `$",
    "      `8[`$3`8] `9BBS Software: `$",      "      `8[`$4`8] `9Path to drop file: `$",
    "      `8[`$5`8] `9Fossil/Internal/Digi: `$", "      `8[`$6`8] `9Locked Port Speed: `$",
    "      `8[`$7`8] `9Com Port: `$",          "      `8[`$<`8] `9Previous Node",
    "      `8[`$>`8] `9Next Node",             kQuitRow,
};
constexpr std::string_view kNodeKeys = "1234567<>Q";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool starts_with_key(std::string_view line, std::string_view key) {
    return line.size() >= key.size() && equals_ignoring_case(line.substr(0, key.size()), key);
}

std::optional<std::string> value_of(const std::vector<std::string>& lines, std::string_view key) {
    for (const auto& line : lines)
        if (starts_with_key(line, key)) return line.substr(key.size());
    return std::nullopt;
}

bool has_word(const std::vector<std::string>& lines, std::string_view word) {
    for (const auto& line : lines)
        if (equals_ignoring_case(trim(line), word)) return true;
    return false;
}

// A number as the type holds it; anything else, in the file or typed, counts as 0.
template <class T> T number_or_zero(std::string_view text) {
    auto n = typed_number(text);
    if (!n || *n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max()) return 0;
    return static_cast<T>(*n);
}

bool is_local(std::string_view type) { return equals_ignoring_case(trim(type), "LOCAL"); }

std::string port_text(std::int16_t port) { return port > 0 ? std::to_string(port) : "Read from DROPFILE"; }

void show_choices(Door& door, const Choice* choices, std::size_t count) {
    setup_heading(door);
    for (std::size_t i = 0; i < count; ++i) show_menu_row(door, kMenuFirstRow + static_cast<int>(i), choices[i].text);
    show_menu_row(door, kMenuFirstRow + static_cast<int>(count), kQuitRow);
}

// One of the lists behind the node screen. The marker starts on the row of the current value;
// Quit returns nothing and leaves the value alone.
template <std::size_t N>
std::optional<std::string> pick_choice(Door& door, const Choice (&choices)[N], std::string_view current) {
    show_choices(door, choices, N);
    std::string keys;
    int marked = 0;
    for (std::size_t i = 0; i < N; ++i) {
        keys += choices[i].key;
        if (marked == 0 && equals_ignoring_case(choices[i].value, current)) marked = static_cast<int>(i);
    }
    keys += 'Q';
    const char key = pick_menu_row(door, keys, marked);
    for (const auto& c : choices)
        if (c.key == key) return std::string(c.value);
    return std::nullopt;
}

void show_node_screen(Door& door, int node, const NodeValues& values) {
    setup_heading(door);
    const std::string shown[] = {
        std::to_string(node), values.bbs_name,           values.bbs_type,        values.drop_path,
        values.driver,        std::to_string(values.lock_speed), port_text(values.com_port),
    };
    for (int i = 0; i < static_cast<int>(std::size(kNodeLabels)); ++i)
        show_menu_row(door, kMenuFirstRow + i, kNodeLabels[i], i < static_cast<int>(std::size(shown)) ? shown[i] : "");
}

std::string type_value(Door& door, NodeRow row, std::size_t max_length) {
    return type_in_place(door, value_column(kNodeLabels[row]), kMenuFirstRow + row, max_length);
}

// The node number typed at key 1: not a number or below zero counts as 0, and a number too long
// for a file name is refused.
std::optional<int> typed_node(std::string_view text) {
    auto n = typed_number(text);
    if (!n || *n < 0) return 0;
    if (*n > kMaxNode) return std::nullopt;
    return static_cast<int>(*n);
}

// Paths from DOS ("C:\BBS\") and from here ("/bbs/node1/") both lose their final separator.
std::string without_final_separator(std::string path) {
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

}  // namespace

void write_node_config(const GameDir& dir, int node, const NodeValues& values) {
    std::vector<std::string> lines = {
        "BBSNAME " + values.bbs_name,
        is_local(values.bbs_type) ? std::string("LOCAL") : "BBSTYPE " + values.bbs_type,
        "BBSDROP " + values.drop_path,
        values.driver,
        "LOCKBAUD " + std::to_string(values.lock_speed),
        "COMPORT " + std::to_string(values.com_port),
    };
    lines.insert(lines.end(), values.door_lines.begin(), values.door_lines.end());
    dir.write_lines(node_file_name(node), lines);
}

void load_node_config(const GameDir& dir, int node, NodeValues& values) {
    const std::string file = node_file_name(node);
    auto lines = dir.read_lines(file);
    if (!lines) {
        dir.write_lines(file, {});
        return;
    }
    values.bbs_name = value_of(*lines, "BBSNAME ").value_or(kNotValid);
    values.bbs_type = has_word(*lines, "LOCAL") ? "LOCAL" : value_of(*lines, "BBSTYPE ").value_or(kNotValid);
    values.drop_path = value_of(*lines, "BBSDROP ").value_or(kNotValid);
    for (std::string_view word : kDriverWords)
        if (has_word(*lines, word)) values.driver = std::string(word);
    if (auto speed = value_of(*lines, "LOCKBAUD ")) values.lock_speed = number_or_zero<std::int32_t>(*speed);
    if (auto port = value_of(*lines, "COMPORT ")) values.com_port = number_or_zero<std::int16_t>(*port);
    values.door_lines.clear();
    for (const auto& line : *lines)
        for (std::string_view key : kDoorKeys)
            if (starts_with_key(line, key)) {
                values.door_lines.push_back(line);
                break;
            }
}

void node_setup(Door& door, const GameDir& dir, NodeValues& values) {
    int node = 1;
    load_node_config(dir, node, values);
    int marked = 0;
    auto go_to_node = [&](int next) {
        write_node_config(dir, node, values);
        node = next;
        load_node_config(dir, node, values);
    };
    for (;;) {
        show_node_screen(door, node, values);
        switch (pick_menu_row(door, kNodeKeys, marked)) {
            case '1':
                if (auto next = typed_node(type_value(door, kNumberRow, kMaxNumberLength))) go_to_node(*next);
                break;
            case '2': values.bbs_name = type_value(door, kNameRow, kMaxNameLength); break;
            case '3':
                if (auto type = pick_choice(door, kBbsTypes, values.bbs_type)) values.bbs_type = *type;
                break;
            case '4': values.drop_path = without_final_separator(type_value(door, kPathRow, kMaxPathLength)); break;
            case '5':
                if (auto driver = pick_choice(door, kDrivers, values.driver)) values.driver = *driver;
                break;
            case '6':
                if (auto speed = pick_choice(door, kSpeeds, std::to_string(values.lock_speed)))
                    values.lock_speed = number_or_zero<std::int32_t>(*speed);
                break;
            case '7':
                door.go_to(1, kMenuFirstRow + static_cast<int>(std::size(kNodeLabels)) + 1);
                show_text(door, "`%NOTE:  `0Enter 0 to read port from dropfile..");
                values.com_port = number_or_zero<std::int16_t>(type_value(door, kPortRow, kMaxNumberLength));
                break;
            case '<':
                if (node > 0) go_to_node(node - 1);
                break;
            case '>':
                // Past the last node the values are still written, as every way off a node does.
                go_to_node(node < kMaxNode ? node + 1 : node);
                break;
            default:
                write_node_config(dir, node, values);
                return;
        }
    }
}

}  // namespace vorth

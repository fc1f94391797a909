#pragma once
// NODE<n>.DAT as the setup utility writes it, and the node screen that edits it. The utility holds
// one set of node values for the whole run, so a node without a file starts as a copy of the node
// shown before it.
#include <cstdint>
#include <string>
#include <vector>

namespace vorth {

class Door;
class GameDir;

// The largest node number: the number becomes part of a file name, so it stays five digits.
inline constexpr int kMaxNode = 99999;

struct NodeValues {
    std::string bbs_name = "Enter BBS Name here";
    std::string bbs_type = "SET THIS!";  // a type word, or LOCAL
    std::string drop_path = "Enter DROPFILE path here";
    std::string driver = "INTERNAL";
    std::int32_t lock_speed = 0;  // 0: not locked
    std::int16_t com_port = 0;    // 0 or less: the drop file names the port
    // Lines of the door's own keys that a sysop added by hand; they are kept when the file is
    // written again, after the lines the setup owns.
    std::vector<std::string> door_lines;
};

// Writes the values to NODE<node>.DAT, replacing the file.
void write_node_config(const GameDir& dir, int node, const NodeValues& values);
// Reads NODE<node>.DAT over the values. Keys are matched in any case and values kept as written.
// Without a file the values stay as they are and an empty file is made for the node.
void load_node_config(const GameDir& dir, int node, NodeValues& values);

// The node screen, starting at node 1; every way off it writes the node it shows.
void node_setup(Door& door, const GameDir& dir, NodeValues& values);

}  // namespace vorth

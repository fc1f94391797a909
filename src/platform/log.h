#pragma once
// The sysop's log: one line per event worth knowing about afterwards (who called, why a visit
// ended, which file failed). Several nodes share one log, so each line is a single append.
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/game_dir.h"

namespace vorth {

// A log stops growing at about this size: the full file becomes the one older copy (VORTHLN.OLD
// beside VORTHLN.LOG) and a new one starts, so a busy board's disk never fills with it.
inline constexpr long kLogCapBytes = 1024 * 1024;
// The older copy's name: the log's own name with its extension replaced by .OLD.
std::string rotated_log_path(const std::string& path);

class Log {
public:
    Log() = default;  // logs nothing
    Log(std::string path, const Clock* clock, int node);
    // A log named as a sysop writes it: a path with a directory is taken as it is, a bare name is
    // the file of that name in the game directory, whatever its case. It is looked for there only
    // when the first line is written: a visit with nothing to log never touches it.
    Log(const GameDir& dir, std::string_view file, const Clock* clock, int node);
    void set_node(int node) { node_ = node; }
    // Never throws: a log that cannot be written must not end a caller's visit.
    void line(std::string_view text) const;

private:
    // Shared by the copies, so the file is looked for once however many hold it.
    struct Place {
        std::optional<GameDir> dir;  // set until the name is looked up in it
        std::string path;
    };
    const std::string& path() const;
    std::shared_ptr<Place> place_;
    const Clock* clock_ = nullptr;
    int node_ = 0;
};

}  // namespace vorth

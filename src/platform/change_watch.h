#pragma once
// Who hears of each change this process makes to a file, as it makes it: a harness that checks the
// game's files after every key it types reads again only what changed. The programs set nobody, and
// the call is skipped.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vorth {

// Written: `size` bytes at `offset` (an offset below 0 is an append). Replaced: another file was
// renamed over it, or it is new by that name. Gone: renamed away or deleted.
enum class FileChange { Written, Replaced, Gone };
using ChangeWatcher = void (*)(const std::string& path, FileChange change, off_t offset, std::size_t size);
inline ChangeWatcher change_watcher = nullptr;

inline void report_change(const std::string& path, FileChange change, off_t offset = -1, std::size_t size = 0) {
    if (change_watcher) change_watcher(path, change, offset, size);
}

}  // namespace vorth

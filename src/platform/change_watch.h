#pragma once
// Who hears of each change this process makes to a file, as it makes it: a harness that checks the
// game's files after every key it types reads again only what changed. The programs set nobody, and
// the call is skipped.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vorth {

// `size` bytes at `offset` were written; an offset below 0 with a size is an append, and with size
// 0 the whole file changed (replaced, renamed away or deleted).
using ChangeWatcher = void (*)(const std::string& path, off_t offset, std::size_t size);
inline ChangeWatcher change_watcher = nullptr;

inline void report_change(const std::string& path, off_t offset, std::size_t size) {
    if (change_watcher) change_watcher(path, offset, size);
}

}  // namespace vorth

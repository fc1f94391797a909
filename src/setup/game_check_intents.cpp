// VORTHLN.WJ, where a node killed in the middle of a record write leaves what it meant to write:
// one still there means nobody has locked that record since. The repair settles it as the record's
// next locker would, and takes away whatever else is in the directory, since the game keeps nothing
// else there and a sysop's own file would not be put there.
#include <filesystem>
#include <system_error>

#include "core/expedition_records.h"
#include "core/player_record.h"
#include "platform/file_io.h"
#include "platform/record_write.h"
#include "relations/market_record.h"
#include "setup/game_check_pass.h"

namespace vorth {

namespace {

struct RecordFile {
    const char* name;
    std::size_t record_size;
    const char* kind;
    int first;  // realms are counted from 1 as the screens count them, sieges from 0 as links do
};
// The files whose records are written through an intent.
constexpr RecordFile kRecordFiles[] = {
    {kPlayerFile, kPlayerRecordSize, "realm", 1},
    {kCombatFile, kSiegeRecordSize, "siege record", 0},
    {kShopFile, kMarketRecordSize, "record", 0},
};

std::string kind_text(IntentEntryKind kind) {
    switch (kind) {
        case IntentEntryKind::Directory: return "a directory";
        case IntentEntryKind::Link: return "a link";
        case IntentEntryKind::Other: return "a pipe or device";
        case IntentEntryKind::File: break;
    }
    return "a file";
}

// One entry as the check reports it, and what the repair does about it.
struct IntentFinding {
    CheckFinding finding;
    std::string entry;                 // the entry's name in the directory
    std::optional<std::string> path;   // the record file an intent is settled on
    std::size_t record_size = 0;
    std::int64_t record = 0;
};

std::vector<IntentFinding> find_intents(const GameDir& dir) {
    std::vector<IntentFinding> found;
    const std::string directory = path_in(dir.path(), kIntentDirectory);
    const auto kind = intent_entry_kind(directory);
    if (kind && *kind != IntentEntryKind::Directory) {
        found.push_back({{kIntentDirectory, "", "",
                          "is " + kind_text(*kind) + ", not a directory (repair removes it)"},
                         "", std::nullopt});
        return found;
    }
    for (const std::string& name : intent_entries(dir.path())) {
        const auto entry_kind = intent_entry_kind(path_in(directory, name));
        if (!entry_kind) continue;  // settled by a node meanwhile
        IntentFinding f{{kIntentDirectory, shown(name), "", ""}, name, std::nullopt};
        const RecordFile* owner = nullptr;
        std::int64_t record = 0;
        for (const auto& file : kRecordFiles)
            if (const auto n = intent_record(name, file.name)) owner = &file, record = *n;
        if (*entry_kind != IntentEntryKind::File) {
            f.finding.what = kind_text(*entry_kind) + ", not the game's (repair removes it)";
        } else if (!owner) {
            f.finding.what = "not a write the game left (repair removes it)";
        } else if (const auto path = dir.find(owner->name); !path) {
            f.finding.what = std::string("left for ") + owner->name + ", which is gone (repair removes it)";
        } else {
            f.finding = {owner->name, std::string(owner->kind) + " " + std::to_string(record + owner->first), "",
                         record_intent_whole(*path, record, owner->record_size)
                             ? "a killed node's write, whole (repair completes it)"
                             : "a killed node's write, broken (repair drops it)"};
            f.path = *path;
            f.record_size = owner->record_size;
            f.record = record;
        }
        found.push_back(std::move(f));
    }
    return found;
}

}  // namespace

void check_intents(CheckPass& pass) {
    for (auto& f : find_intents(pass.dir)) pass.findings.push_back(std::move(f.finding));
}

std::vector<CheckFinding> repair_intents(const GameDir& dir) {
    std::vector<CheckFinding> fixed;
    const std::string directory = path_in(dir.path(), kIntentDirectory);
    for (auto& f : find_intents(dir)) {
        std::error_code ec;
        if (f.path) settle_record_alone(*f.path, f.record, f.record_size);
        else if (f.entry.empty()) std::filesystem::remove(directory, ec);  // a link goes, not what it leads to
        else std::filesystem::remove_all(path_in(directory, f.entry), ec);
        fixed.push_back(std::move(f.finding));
    }
    return fixed;
}

}  // namespace vorth

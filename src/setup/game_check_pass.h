#pragma once
// What the checks of each kind of game file share: the findings so far, the new contents of each
// file a repair would write, and the realms as PLAYER.DAT holds them, since mailboxes, news and
// proposals are only sound while the realm they name exists.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_record.h"
#include "platform/clock.h"
#include "platform/game_dir.h"
#include "setup/game_check.h"

namespace vorth {

struct CheckPass {
    const GameDir& dir;
    const Clock& clock;
    std::vector<CheckFinding> findings;
    // Whole new contents per file, so each is backed up and written once; nothing means the file
    // goes.
    std::map<std::string, std::optional<std::vector<std::uint8_t>>> rewrites;
    std::vector<PlayerRecord> realms;  // every record of PLAYER.DAT, free ones included

    void note(std::string file, std::string record, std::string field, std::string what) {
        findings.push_back({std::move(file), std::move(record), std::move(field), std::move(what)});
    }
    void rewrite(const std::string& file, std::vector<std::uint8_t> bytes) { rewrites[file] = std::move(bytes); }
    void rewrite_lines(const std::string& file, const std::vector<std::string>& lines);
    void remove(const std::string& file) { rewrites[file] = std::nullopt; }
    // Whether record n of PLAYER.DAT is a realm: in the file and not free.
    bool is_realm(std::int64_t n) const;
};

// A text from a file as the sysop may see it on their terminal: as it is when it is plain
// printable ASCII, else quoted with every other byte escaped.
std::string shown(std::string_view text);
// "realm 3 (Zeus)", counted from 1 as every screen counts realms.
std::string realm_label(std::int64_t n, const PlayerRecord& r);

// A text file as the game reads it, and what of its bytes the game never gets to see.
struct TextScan {
    std::vector<std::string> lines;  // as every reader of the game gets them
    std::optional<std::size_t> ignored_after;  // bytes after an end-of-file mark, when any
    std::vector<std::pair<std::size_t, std::size_t>> cut;  // line index and its length before the cut
};
TextScan scan_text(std::string_view bytes);
// Notes the bytes after an end-of-file mark and the lines cut short; whether there were any.
bool note_unread_text(CheckPass& pass, const std::string& file, const TextScan& scan);
std::string line_label(std::size_t index);  // "line 3", counted from 1

// Writes a killed node left unfinished come first: the repair settles them before the records are
// looked at, as the game would before it reads them.
void check_intents(CheckPass& pass);
// Settles each such write under its record's lock and takes away what else is in their directory;
// what it did.
std::vector<CheckFinding> repair_intents(const GameDir& dir);
// Each kind of file; PLAYER.DAT's checks come first and fill `realms`.
void check_records(CheckPass& pass);
void check_settings(CheckPass& pass);
void check_day_file(CheckPass& pass);
void check_market(CheckPass& pass);
void check_mailboxes(CheckPass& pass);
void check_news(CheckPass& pass);
void check_crier(CheckPass& pass);

}  // namespace vorth

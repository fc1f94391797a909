#pragma once
// The journal of a change set: every change to the game's files that must land together, written
// whole to VORTHLN.JNL before the first of them is made. The journal's arrival (one rename) is the
// moment the change set counts as made. Its steps are then carried out in order and the journal
// deleted; a process killed on the way leaves the journal, and whoever touches the directory next
// carries on from the step it had reached. Each step is one a second run of leaves as it was, so
// the step the killed process may or may not have finished is simply done again (a run of writes
// at fixed places, counted done at its end, is done again whole). A journal is written as a
// stream, and read in once when it is of the size a day's changes make.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorth {

inline constexpr const char* kJournalFile = "VORTHLN.JNL";
// Where a journal that cannot be read goes, kept for the sysop instead of being carried out.
inline constexpr const char* kDamagedJournalFile = "VORTHLN.BAD";

struct JournalStep {
    enum class Kind : std::uint8_t { WriteAt = 1, Replace = 2, Append = 3, Remove = 4, Rename = 5 };
    Kind kind = Kind::WriteAt;
    std::string name;                // the file, as named in the directory
    std::string to;                  // Rename: its new name
    std::uint64_t offset = 0;        // WriteAt: where the bytes go
    std::vector<std::uint8_t> data;  // WriteAt, Replace, Append
};

// A journal being written, step by step, into a scratch file of the game directory.
class JournalWriter {
public:
    explicit JournalWriter(const std::string& directory);
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;
    ~JournalWriter();  // without a commit, the scratch file goes
    // A step whose data is `data` (none for a removal or a rename).
    void add(JournalStep::Kind kind, const std::string& name, const std::string& to, std::uint64_t offset,
             std::span<const std::uint8_t> data);
    bool empty() const;
    // Puts the journal in place and carries it out. Wants the commit guard held.
    void commit();

private:
    friend std::vector<std::uint8_t> encode_journal(const std::vector<JournalStep>& steps);
    struct Out;
    std::string directory_;
    std::unique_ptr<Out> out_;
};

// The same format in memory, for tests and the fuzz target.
std::vector<std::uint8_t> encode_journal(const std::vector<JournalStep>& steps);
// None for bytes that are not a whole, unchanged journal (or that name a file outside the directory).
std::optional<std::vector<JournalStep>> decode_journal(std::span<const std::uint8_t> bytes);

// Carries out the journal a killed process left behind, if there is one. Wants the commit guard held.
void finish_journal(const std::string& directory);

// Whether this process holds the commit guard: it then waits for no journal, being the one that
// writes or finishes it.
bool holding_commit_guard();
class CommitGuardHeld {
public:
    CommitGuardHeld();
    ~CommitGuardHeld();
    CommitGuardHeld(const CommitGuardHeld&) = delete;
    CommitGuardHeld& operator=(const CommitGuardHeld&) = delete;
};

}  // namespace vorth

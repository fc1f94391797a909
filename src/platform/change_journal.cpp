#include "platform/change_journal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "platform/file_error.h"
#include "platform/file_io.h"

namespace vorth {

namespace {

// The layout, all little-endian:
//   0  "VJNL"
//   4  u32 version
//   8  u32 steps done (rewritten in place after each step)
//  12  u32 step count
//  16  u64 checksum of the steps
//  24  u64 size of the steps
//  32  the steps: u8 kind, u16 + name, then by kind: u64 offset (WriteAt), u16 + new name (Rename),
//      u64 + data (WriteAt, Replace, Append)
//  ..  u64 per step: where an Append step's bytes went, written before they are (all ones: not yet)
// The count of steps done and the slots change while the journal is carried out, and so are
// outside the checksum.
constexpr std::uint32_t kMagic = 0x4C4E4A56;  // "VJNL"
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDoneAt = 8;
constexpr std::uint64_t kNotYet = ~std::uint64_t{0};
constexpr std::uint32_t kMostSteps = 1u << 20;
constexpr std::uint64_t kFarthestByte = std::uint64_t{1} << 40;
constexpr std::size_t kChunk = 1 << 16;
constexpr std::uint64_t kHeldJournal = std::uint64_t{1} << 20;

using Kind = JournalStep::Kind;

int commit_guards_here = 0;

bool has_data(Kind kind) { return kind == Kind::WriteAt || kind == Kind::Replace || kind == Kind::Append; }

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get(const std::uint8_t* bytes, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
    return value;
}

// FNV-1a over little-endian words, fed in pieces of any size.
class Checksum {
public:
    void add(std::span<const std::uint8_t> bytes) {
        std::size_t i = 0;
        for (; i < bytes.size() && held_ != 0; ++i) take(bytes[i]);
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word = 0;
            for (int k = 7; k >= 0; --k) word = (word << 8) | bytes[i + static_cast<std::size_t>(k)];
            hash_ = (hash_ ^ word) * 1099511628211ull;
        }
        for (; i < bytes.size(); ++i) take(bytes[i]);
    }
    std::uint64_t value() const {
        if (held_ == 0) return hash_;
        return (hash_ ^ word_ ^ (static_cast<std::uint64_t>(held_) << 56)) * 1099511628211ull;
    }

private:
    void take(std::uint8_t b) {
        word_ |= std::uint64_t{b} << (8 * static_cast<unsigned>(held_));
        if (++held_ == 8) {
            hash_ = (hash_ ^ word_) * 1099511628211ull;
            word_ = 0;
            held_ = 0;
        }
    }
    std::uint64_t hash_ = 14695981039346656037ull;
    std::uint64_t word_ = 0;
    int held_ = 0;
};

std::vector<std::uint8_t> header(std::uint32_t count, std::uint64_t checksum, std::uint64_t body_size) {
    std::vector<std::uint8_t> out;
    put(out, kMagic, 4);
    put(out, kVersion, 4);
    put(out, 0, 4);
    put(out, count, 4);
    put(out, checksum, 8);
    put(out, body_size, 8);
    return out;
}

// Where the bytes of a journal come from: the file, or memory.
class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t size() const = 0;
    virtual std::size_t read(std::uint64_t at, std::uint8_t* out, std::size_t n) = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t read(std::uint64_t at, std::uint8_t* out, std::size_t n) override {
        if (at >= bytes_.size()) return 0;
        n = std::min<std::size_t>(n, bytes_.size() - at);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), n, out);
        return n;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

class FileSource final : public Source {
public:
    FileSource(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throw FatalFileError(path_, "examine", errno);
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    std::uint64_t size() const override { return size_; }
    std::size_t read(std::uint64_t at, std::uint8_t* out, std::size_t n) override {
        return read_at(fd_, out, n, static_cast<off_t>(at), path_);
    }

private:
    int fd_;
    std::string path_;
    std::uint64_t size_ = 0;
};

// The steps read once from start to end, in large pieces, each piece added to the checksum.
class StepReader {
public:
    StepReader(Source& source, std::uint64_t start, std::uint64_t end) : source_(source), next_(start), end_(end) {}
    bool number(std::uint64_t& value, int size) {
        std::uint8_t bytes[8];
        if (!take(bytes, static_cast<std::size_t>(size))) return false;
        value = get(bytes, size);
        return true;
    }
    bool text(std::string& out) {
        std::uint64_t size = 0;
        if (!number(size, 2)) return false;
        out.resize(size);
        return take(reinterpret_cast<std::uint8_t*>(out.data()), size);
    }
    bool skip(std::uint64_t n) { return take(nullptr, n); }
    std::uint64_t position() const { return next_ - (buffer_.size() - at_); }
    bool at_end() const { return at_ == buffer_.size() && next_ == end_; }
    std::uint64_t checksum() const { return sum_.value(); }

private:
    bool take(std::uint8_t* out, std::uint64_t n) {
        while (n > 0) {
            if (at_ == buffer_.size()) {
                const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end_ - next_));
                if (want == 0) return false;
                buffer_.resize(want);
                if (source_.read(next_, buffer_.data(), want) != want) return false;
                sum_.add(buffer_);
                next_ += want;
                at_ = 0;
            }
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, buffer_.size() - at_));
            if (out) {
                std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(at_), part, out);
                out += part;
            }
            at_ += part;
            n -= part;
        }
        return true;
    }
    Source& source_;
    std::uint64_t next_, end_;
    std::vector<std::uint8_t> buffer_;
    std::size_t at_ = 0;
    Checksum sum_;
};

// A plain name in the directory: a damaged or doctored journal reaches no file outside it.
bool plain_name(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

struct StepInfo {
    Kind kind = Kind::WriteAt;
    std::string name, to;
    std::uint64_t offset = 0;
    std::uint64_t data_at = 0, data_size = 0;
};

struct Journal {
    std::uint32_t done = 0;
    std::vector<StepInfo> steps;
    std::uint64_t slots_at = 0;
    std::vector<std::uint64_t> slots;
};

std::optional<Journal> read_journal(Source& source) {
    std::uint8_t head[kHeaderSize];
    if (source.size() < kHeaderSize || source.read(0, head, kHeaderSize) != kHeaderSize) return std::nullopt;
    const std::uint64_t count = get(head + 12, 4), body_size = get(head + 24, 8);
    Journal journal;
    journal.done = static_cast<std::uint32_t>(get(head + kDoneAt, 4));
    if (get(head, 4) != kMagic || get(head + 4, 4) != kVersion || count > kMostSteps || journal.done > count ||
        body_size > source.size() || source.size() - body_size - kHeaderSize != 8 * count)
        return std::nullopt;
    StepReader steps(source, kHeaderSize, kHeaderSize + body_size);
    for (std::uint64_t i = 0; i < count; ++i) {
        StepInfo step;
        std::uint64_t kind = 0;
        if (!steps.number(kind, 1) || kind < 1 || kind > 5 || !steps.text(step.name) || !plain_name(step.name))
            return std::nullopt;
        step.kind = static_cast<Kind>(kind);
        if (step.kind == Kind::WriteAt && (!steps.number(step.offset, 8) || step.offset > kFarthestByte))
            return std::nullopt;
        if (step.kind == Kind::Rename && (!steps.text(step.to) || !plain_name(step.to))) return std::nullopt;
        if (has_data(step.kind)) {
            if (!steps.number(step.data_size, 8)) return std::nullopt;
            step.data_at = steps.position();
            if (!steps.skip(step.data_size)) return std::nullopt;
        }
        journal.steps.push_back(std::move(step));
    }
    if (!steps.at_end() || steps.checksum() != get(head + 16, 8)) return std::nullopt;
    journal.slots_at = kHeaderSize + body_size;
    std::vector<std::uint8_t> slots(8 * count);
    if (source.read(journal.slots_at, slots.data(), slots.size()) != slots.size()) return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) journal.slots.push_back(get(slots.data() + 8 * i, 8));
    return journal;
}

void write_number(int fd, std::uint64_t value, int size, std::uint64_t at, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    put(bytes, value, size);
    write_all(fd, bytes.data(), bytes.size(), static_cast<off_t>(at), path);
}

// Descriptors of the files the steps write, each opened once.
class OpenFiles {
public:
    int get(const std::string& name, const std::string& path) {
        auto it = open_.find(name);
        if (it != open_.end()) return it->second.get();
        Fd fd(open_retrying(path, O_RDWR | O_CREAT));
        if (!fd.ok()) throw FatalFileError(path, "open", errno);
        return open_.emplace(name, std::move(fd)).first->second.get();
    }
    // A file about to be renamed, deleted or replaced: the descriptor would name the old one.
    void forget(const std::string& name) { open_.erase(name); }

private:
    std::map<std::string, Fd> open_;
};

void carry_out_step(const std::string& directory, int journal, const std::string& journal_path, Source& source,
                    Journal& j, std::uint32_t i, OpenFiles& files) {
    const StepInfo& step = j.steps[i];
    const std::string path = path_in(directory, step.name);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(step.data_size));
    if (source.read(step.data_at, data.data(), data.size()) != data.size())
        throw FatalFileError(journal_path, "read", EIO);
    switch (step.kind) {
        case Kind::WriteAt:
            write_all(files.get(step.name, path), data.data(), data.size(), static_cast<off_t>(step.offset), path);
            break;
        case Kind::Replace:
            files.forget(step.name);
            replace_file(directory, path, data);
            break;
        case Kind::Append: {
            // Where the bytes go is fixed before they are written, so that writing them again puts
            // them in the same place instead of a second time at the end.
            const int fd = files.get(step.name, path);
            if (j.slots[i] == kNotYet) {
                struct stat st {};
                if (::fstat(fd, &st) != 0) throw FatalFileError(path, "examine", errno);
                j.slots[i] = static_cast<std::uint64_t>(st.st_size);
                write_number(journal, j.slots[i], 8, j.slots_at + 8 * std::uint64_t{i}, journal_path);
            }
            write_all(fd, data.data(), data.size(), static_cast<off_t>(j.slots[i]), path);
            break;
        }
        case Kind::Remove:
            files.forget(step.name);
            if (unlink_file(path) != 0 && errno != ENOENT) throw FatalFileError(path, "delete", errno);
            break;
        case Kind::Rename:
            files.forget(step.name);
            files.forget(step.to);
            // A source already gone was renamed before the process that began this was killed.
            if (rename_file(path, path_in(directory, step.to)) != 0 && errno != ENOENT)
                throw FatalFileError(path, "rename", errno);
            break;
    }
}

void encode_step(std::vector<std::uint8_t>& out, Kind kind, const std::string& name, const std::string& to,
                 std::uint64_t offset, std::span<const std::uint8_t> data) {
    put(out, static_cast<std::uint8_t>(kind), 1);
    put(out, name.size(), 2);
    out.insert(out.end(), name.begin(), name.end());
    if (kind == Kind::WriteAt) put(out, offset, 8);
    if (kind == Kind::Rename) {
        put(out, to.size(), 2);
        out.insert(out.end(), to.begin(), to.end());
    }
    if (has_data(kind)) {
        put(out, data.size(), 8);
        out.insert(out.end(), data.begin(), data.end());
    }
}

}  // namespace

// The steps so far: in memory for encode_journal, else in a scratch file, written a piece at a time.
struct JournalWriter::Out {
    std::vector<std::uint8_t>* memory = nullptr;
    std::string path;
    Fd fd;
    std::vector<std::uint8_t> pending;
    std::uint64_t body_size = 0;
    std::uint32_t count = 0;
    Checksum sum;
    bool committed = false;

    void flush() {
        if (pending.empty()) return;
        sum.add(pending);
        if (memory) {
            memory->insert(memory->end(), pending.begin(), pending.end());
        } else {
            write_all(fd.get(), pending.data(), pending.size(), static_cast<off_t>(kHeaderSize + body_size), path);
        }
        body_size += pending.size();
        pending.clear();
    }
    void finish() {
        flush();
        std::vector<std::uint8_t> slots;
        for (std::uint32_t i = 0; i < count; ++i) put(slots, kNotYet, 8);
        const std::vector<std::uint8_t> head = header(count, sum.value(), body_size);
        if (memory) {
            memory->insert(memory->end(), slots.begin(), slots.end());
            std::copy(head.begin(), head.end(), memory->begin());
        } else {
            write_all(fd.get(), slots.data(), slots.size(), static_cast<off_t>(kHeaderSize + body_size), path);
            write_all(fd.get(), head.data(), head.size(), 0, path);
        }
    }
};

JournalWriter::JournalWriter(const std::string& directory) : directory_(directory), out_(std::make_unique<Out>()) {
    out_->path = path_in(directory, scratch_name());
    out_->fd = Fd(open_retrying(out_->path, O_RDWR | O_CREAT | O_TRUNC));
    if (!out_->fd.ok()) throw FatalFileError(out_->path, "create", errno);
}

JournalWriter::~JournalWriter() {
    if (!out_->memory && !out_->committed) unlink_file(out_->path);
}

void JournalWriter::add(JournalStep::Kind kind, const std::string& name, const std::string& to, std::uint64_t offset,
                        std::span<const std::uint8_t> data) {
    encode_step(out_->pending, kind, name, to, offset, data);
    ++out_->count;
    if (out_->pending.size() >= kChunk) out_->flush();
}

bool JournalWriter::empty() const { return out_->count == 0; }

void JournalWriter::commit() {
    if (empty()) return;
    out_->finish();
    out_->fd = Fd();
    const std::string journal_path = path_in(directory_, kJournalFile);
    if (rename_file(out_->path, journal_path) != 0) throw FatalFileError(journal_path, "replace", errno);
    out_->committed = true;
    finish_journal(directory_);
}

std::vector<std::uint8_t> encode_journal(const std::vector<JournalStep>& steps) {
    std::vector<std::uint8_t> bytes(kHeaderSize, 0);
    JournalWriter::Out out;
    out.memory = &bytes;
    for (const auto& step : steps) {
        encode_step(out.pending, step.kind, step.name, step.to, step.offset, step.data);
        ++out.count;
    }
    out.finish();
    return bytes;
}

std::optional<std::vector<JournalStep>> decode_journal(std::span<const std::uint8_t> bytes) {
    MemorySource source(bytes);
    auto journal = read_journal(source);
    if (!journal) return std::nullopt;
    std::vector<JournalStep> steps;
    for (const auto& info : journal->steps) {
        JournalStep step{info.kind, info.name, info.to, info.offset, {}};
        step.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(info.data_at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(info.data_at + info.data_size));
        steps.push_back(std::move(step));
    }
    return steps;
}

void finish_journal(const std::string& directory) {
    const std::string journal_path = path_in(directory, kJournalFile);
    Fd journal(open_retrying(journal_path, O_RDWR));
    if (!journal.ok()) {
        if (errno == ENOENT) return;  // finished by another process meanwhile
        throw FatalFileError(journal_path, "open", errno);
    }
    // A journal of the size a day's changes make is read in once, not again for every step.
    FileSource file(journal.get(), journal_path);
    std::vector<std::uint8_t> held;
    if (file.size() <= kHeldJournal) {
        held.resize(static_cast<std::size_t>(file.size()));
        held.resize(file.read(0, held.data(), held.size()));
    }
    MemorySource memory(held);
    Source& source = file.size() <= kHeldJournal ? static_cast<Source&>(memory) : file;
    auto j = read_journal(source);
    if (!j) {
        // Carrying out what cannot be read could only do harm.
        if (rename_file(journal_path, path_in(directory, kDamagedJournalFile)) != 0 && errno != ENOENT)
            throw FatalFileError(journal_path, "rename", errno);
        return;
    }
    {
        OpenFiles files;
        for (std::uint32_t i = j->done; i < j->steps.size(); ++i) {
            carry_out_step(directory, journal.get(), journal_path, source, *j, i, files);
            // Writes at fixed places leave the same bytes however often they are made again, so a
            // run of them is counted done once, at its end: a node that finishes a journal cut
            // short in the middle of a run makes the whole run again.
            const bool run_goes_on = i + 1 < j->steps.size() && j->steps[i].kind == Kind::WriteAt &&
                                     j->steps[i + 1].kind == Kind::WriteAt;
            if (!run_goes_on) write_number(journal.get(), i + 1, 4, kDoneAt, journal_path);
        }
    }
    if (unlink_file(journal_path) != 0 && errno != ENOENT) throw FatalFileError(journal_path, "delete", errno);
}

bool holding_commit_guard() { return commit_guards_here > 0; }

CommitGuardHeld::CommitGuardHeld() { ++commit_guards_here; }
CommitGuardHeld::~CommitGuardHeld() { --commit_guards_here; }

}  // namespace vorth

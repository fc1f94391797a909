#pragma once
// Promises the season checks beyond the records: mailboxes hold only whole messages of the form
// every feature writes, the day's rollover moves each daily news file one day back, and the game
// never waits for a key with its prompt unsent or on a blank screen.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_dir.h"

namespace vorth::sim {

std::vector<std::string> check_mailboxes(const GameDir& dir);
std::vector<std::string> check_mailbox(const GameDir& dir, const std::string& name);

// NEWS1.DAT to NEWS6.DAT as they stand (none for a file that is not there).
using NewsFiles = std::array<std::optional<std::vector<std::uint8_t>>, 6>;
NewsFiles read_news(const GameDir& dir);
// After a rollover: each day's news is now the next file's, and a new NEWS1.DAT stands.
std::vector<std::string> check_news_rotated(const NewsFiles& before, const GameDir& dir);

// At a wait for a key: `screen` is the caller's current screen (current_screen() of all it got,
// as its line keeps it), `unsent` what the door still holds back.
std::optional<std::string> check_wait(std::string_view screen, std::size_t unsent);

}  // namespace vorth::sim

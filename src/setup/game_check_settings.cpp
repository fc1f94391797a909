// The one-record files: the sysop's settings (GAME.DAT), the calendar (TIME.DAT) and the market's
// prices (SHOP.DAT).
#include <algorithm>
#include <cstdio>

#include "core/calendar.h"
#include "core/game_day.h"
#include "core/game_settings.h"
#include "core/record_text.h"
#include "door/door.h"
#include "relations/market_record.h"
#include "setup/game_check_pass.h"
#include "setup/settings_editor.h"

namespace vorth {

namespace {

// A range of 5 to 60 with no_limit set reads "0 (no limit) or 5 to 60", without it "5 to 60".
std::string range_text(const SettingRange& r) {
    std::string text = std::to_string(r.low) + " to " + std::to_string(r.high);
    return r.no_limit ? "0 (no limit) or " + text : text;
}

// As the market's lists show a price: two decimals.
std::string price_text(double price) {
    // Rounding can hide how small a price is: -0.004 comes out as "-0.00". snprintf keeps to the
    // buffer, so a very long number is cut at 31 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

// The caller compares the result with the original; a difference means that something was left
// out.
std::string without_control_bytes(std::string_view text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), is_text_byte);
    return out;
}

}  // namespace

// A missing file is replaced by the defaults and nothing more is checked. Otherwise the settings
// are decoded, filled up where the file is short, brought into range and written back over the old
// bytes.
void check_settings(CheckPass& pass) {
    const std::string file = kGameSettingsFile;
    const auto& layout = game_settings_layout();
    const GameSettings defaults;
    auto bytes = pass.dir.read_bytes(file);
    if (!bytes) {
        pass.note(file, "", "",
                  "missing: no caller can enter the game (repair writes the default settings, as the setup "
                  "menu does)");
        pass.rewrite(file, layout.encode(defaults));
        return;
    }
    GameSettings s = layout.decode(*bytes);
    bool changed = false;
    if (bytes->size() < layout.size()) {
        pass.note(file, "", "",
                  "cut short: " + std::to_string(bytes->size()) + " of " + std::to_string(layout.size()) +
                      " bytes, so the game will not start (repair keeps each setting the file holds whole and "
                      "gives the rest their defaults)");
        // An element is kept only if its last byte is in the file. One of 2 bytes at offset 10
        // ends at 12: a file of 11 bytes gets the default, a file of 12 keeps its value. This runs
        // before the range test, so that test never judges a half-read number.
        for (const auto& f : layout.fields())
            for (std::size_t i = 0; i < f.count; ++i)
                if (f.offset + (i + 1) * f.element_size() > bytes->size()) f.set(s, i, f.get(defaults, i));
        changed = true;
    }
    for (const SettingRange& r : setting_ranges()) {
        const auto* f = layout.find(r.field);
        // A range whose field the layout does not have is passed over. The fields that are found
        // must hold integers, since std::get throws on another type, and only their first element
        // is tested.
        if (!f) continue;
        const std::int64_t value = std::get<std::int64_t>(f->get(s, 0));
        // With a range of 5 to 60, 3 becomes 5 and 90 becomes 60. A 0 stands if no_limit is set
        // and becomes 5 if not; a negative value goes to 5 even then, not to no limit.
        if ((r.no_limit && value == 0) || (value >= r.low && value <= r.high)) continue;
        const std::int64_t nearest = std::clamp<std::int64_t>(value, r.low, r.high);
        pass.note(file, "", std::string(r.field),
                  "is " + std::to_string(value) + ", outside the " + range_text(r) +
                      " the settings editor accepts (repair sets the nearest, " + std::to_string(nearest) + ")");
        f->set(s, 0, nearest);
        changed = true;
    }
    if (s.bad_words_allowed > 1) {
        pass.note(file, "", "bad_words_allowed",
                  "is " + std::to_string(s.bad_words_allowed) +
                      " (the game reads any value but 0 as 1: sayings are not filtered)");
        // Any value above 1 already counts as 1, so this changes the byte stored and not how the
        // game behaves.
        s.bad_words_allowed = 1;
        changed = true;
    }
    if (!changed) return;
    // Over the file as it was, so whatever lies past the record stays as it is.
    std::vector<std::uint8_t> out(*bytes);
    // Grows a short file and never shrinks a long one: with a record of 100 bytes, 60 become 100
    // and 130 stay 130. It has to come before first(), which needs that many bytes to be there.
    out.resize(std::max(out.size(), layout.size()), 0);
    for (const auto& f : layout.fields()) f.write(s, f, std::span(out).first(layout.size()));
    pass.rewrite(file, out);
}

// Each fault is noted and corrected in the decoded record, and the file is queued once at the end
// if there was any.
void check_day_file(CheckPass& pass) {
    const std::string file = kDayFile;
    const auto& layout = day_record_layout();
    auto bytes = pass.dir.read_bytes(file);
    if (!bytes) return;  // the next caller starts the calendar, as in a new game
    DayRecord day = layout.decode(*bytes);
    bool changed = false;
    if (bytes->size() < layout.size()) {
        pass.note(file, "", "",
                  "cut short: " + std::to_string(bytes->size()) + " of " + std::to_string(layout.size()) +
                      " bytes (the game reads the rest as zeros)");
        // Set even if all fields turn out sound, so that a short file is still brought to full
        // length.
        changed = true;
    }
    bool weekday = false;
    // The name must equal one of the seven exactly; a cut or altered name counts as none.
    for (int d = 0; d < 7; ++d) weekday = weekday || day.last_day_name == weekday_name(d);
    // Yesterday is (weekday + 6) % 7: 3 gives 2, and 0 gives 6. Subtracting 1 instead would give
    // -1 for 0, which is no weekday.
    if (!weekday) {
        // The game compares the name with today's and so takes a day as due; yesterday's name keeps
        // that reading and is one the file can hold.
        const std::string yesterday = weekday_name((pass.clock.today().weekday + 6) % 7);
        pass.note(file, "", "last_day_name",
                  "is " + quote_text(day.last_day_name) +
                      ", no weekday's name (the game takes a new day as due; repair writes " + yesterday +
                      ", so the next visit or maintenance run rolls the day over)");
        day.last_day_name = yesterday;
        changed = true;
    }
    if (day.days_running < 0) {
        pass.note(file, "", "days_running",
                  "is " + std::to_string(day.days_running) + ", a negative count of days (repair counts from 0)");
        day.days_running = 0;
        changed = true;
    }
    // Compared as a whole, so a date that loses nothing makes no finding. What remains is not
    // tested for being a real date.
    if (const std::string plain = without_control_bytes(day.start_date); plain != day.start_date) {
        pass.note(file, "", "start_date",
                  "is " + quote_text(day.start_date) + ", with control bytes the screen leaves out");
        day.start_date = plain;
        changed = true;
    }
    if (!changed) return;
    std::vector<std::uint8_t> out(*bytes);
    // The padding must be in place before the fields are written, as each is written within the
    // first layout.size() bytes.
    out.resize(std::max(out.size(), layout.size()), 0);
    for (const auto& f : layout.fields()) f.write(day, f, std::span(out).first(layout.size()));
    pass.rewrite(file, out);
}

void check_market(CheckPass& pass) {
    const std::string file = kShopFile;
    const auto& layout = market_record_layout();
    auto bytes = pass.dir.read_bytes(file);
    if (!bytes) return;  // the market starts from its first prices when it is first entered
    // Unlike the settings, a short market file keeps none of its values: the whole record is
    // replaced by the initial one, and no price is looked at.
    if (bytes->size() < layout.size()) {
        pass.note(file, "", "",
                  "cut short: " + std::to_string(bytes->size()) + " of " + std::to_string(layout.size()) +
                      " bytes (the market starts again from its first prices)");
        pass.rewrite(file, layout.encode(initial_market()));
        return;
    }
    // A price of a good the market sells may fall anywhere after a large deal, and the market
    // brings it into its band before it shows it; a price it pays never goes below 0.
    MarketRecord m = layout.decode(*bytes);
    bool changed = false;
    for (int k = 0; k < kMarketGoods; ++k) {
        // A reference into m, so setting price below changes the record that is written. k counts
        // from 0, but the finding names the good from 1: k = 0 is reported as buy_price[1].
        double& price = m.buy_price[static_cast<std::size_t>(k)];
        if (price >= 0) continue;
        // Worked out once, so that the price the finding names is the one the file gets.
        const double banded = in_band(price, buy_band(k));
        pass.note(file, "", "buy_price[" + std::to_string(k + 1) + "]",
                  "is " + price_text(price) + ", a negative price (the market puts it at " + price_text(banded) +
                      " before it shows the list)");
        price = banded;
        changed = true;
    }
    if (!changed) return;
    // Needs no resize, because a file shorter than the record has already returned above. Bytes
    // past the record stay as they were.
    std::vector<std::uint8_t> out(*bytes);
    for (const auto& f : layout.fields()) f.write(m, f, std::span(out).first(layout.size()));
    pass.rewrite(file, out);
}

}  // namespace vorth

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "door/door_start.h"

namespace vorth {
namespace {

// Sets the locale variables for one case and puts the caller's back afterwards.
class LocaleVariables {
public:
    LocaleVariables() {
        for (int i = 0; i < 3; ++i)
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
    }
    ~LocaleVariables() {
        for (int i = 0; i < 3; ++i) set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    static void set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};

private:
    std::optional<std::string> saved_[3];
};

// A console is sent UTF-8 when its locale names that character set, whether or not this host has the
// locale installed: the terminal is what the variables describe.
TEST(DoorStart, TheConsoleGetsUtf8WhenItsLocaleNamesIt) {
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8", true},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "sr_RS.UTF-8@latin", true},
        {nullptr, nullptr, "en_US.ISO-8859-1", false},
        {nullptr, nullptr, "en_US", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, "en_US.UTF-8", "C", true},      // LC_CTYPE before LANG
        {"C", "en_US.UTF-8", "en_US.UTF-8", false},  // LC_ALL before both
        {"", "", "fr_FR.UTF-8", true},             // empty ones do not count
    };
    LocaleVariables keep;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        LocaleVariables::set("LC_ALL", c.lc_all);
        LocaleVariables::set("LC_CTYPE", c.lc_ctype);
        LocaleVariables::set("LANG", c.lang);
        EXPECT_EQ(locale_wants_utf8(), c.utf8);
    }
}

}  // namespace
}  // namespace vorth

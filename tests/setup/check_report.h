#pragma once
// The report of vorthset check or repair as one line per finding: a finding too long for the
// terminal goes on over indented lines, and every line must fit 80 columns.
#include <gtest/gtest.h>

#include <string>

namespace vorth::test {

inline std::string unwrapped(const std::string& out) {
    std::string joined;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        EXPECT_LE(line.size(), 80u) << line;
        if (line.starts_with("    ") && !joined.empty()) joined.back() = ' ', joined += line.substr(4) + "\n";
        else joined += line + "\n";
        start = end + 1;
    }
    return joined;
}

}  // namespace vorth::test

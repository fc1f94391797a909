// vorthdata: compiles the readable sources under data/ into the files the game reads, and shows
// a binary record file as the text it could have been compiled from.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "setup/data_build.h"

namespace {

// Turns the command line into one of three actions, build, dump or help, and reports the outcome
// through the exit code: 0 for success, 1 when the work itself failed, 2 when the arguments fit no
// command. The compiling and decoding are done by the vorth library; the functions here pass it
// paths and bytes and print what comes back. Results and requested help go to stdout, while errors
// and the usage text after a bad command go to stderr.
void usage(std::FILE* to) {
    std::fputs(
        "usage:\n"
        "  vorthdata build <data-dir> <game-dir>   compile every source into the game directory\n"
        "  vorthdata dump <Layout> <binary-file>   print a record file as name = value text\n"
        "  vorthdata help                          this text\n"
        "\n"
        "build writes nothing unless every source compiles; errors read file:line: reason.\n"
        "\nfiles built:\n",
        to);
    // Both lists come from the library's own tables, so a new file or layout shows up here without
    // an edit. Names are printed by explicit length, which needs no terminating zero, and printf
    // wants that length as an int.
    for (const auto& file : vorth::shipped_files())
        std::fprintf(to, "  %-20.*s from %.*s\n", static_cast<int>(file.output.size()), file.output.data(),
                     static_cast<int>(file.source.size()), file.source.data());
    std::fputs("\nrecord layouts:", to);
    for (const auto& codec : vorth::record_codecs())
        std::fprintf(to, " %.*s (%zu bytes)", static_cast<int>(codec.name.size()), codec.name.data(), codec.size);
    std::fputs("\n", to);
}

int build(const std::string& data_dir, const std::string& game_dir) {
    vorth::BuildResult result = vorth::build_game_files(data_dir, game_dir);
    for (const auto& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
    return result.ok() ? 0 : 1;
}

int dump(std::string_view layout, const std::string& path) {
    const vorth::RecordCodec* codec = vorth::find_record_codec(layout);
    if (!codec) {
        std::fprintf(stderr, "no record layout named %.*s (see vorthdata help)\n", static_cast<int>(layout.size()),
                     layout.data());
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
    // iterators also keep whitespace bytes, which formatted reading would skip.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string error;
    // Lines are collected first and printed only on success, so a file that fails to decode puts
    // nothing on stdout.
    if (!vorth::dump_records(*codec, bytes, lines, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // The count is tested before args[0] is read, so an empty command line is fine. A command with
    // too few or too many arguments falls through to the usage text and exit code 2.
    if (args.size() == 3 && args[0] == "build") return build(std::string(args[1]), std::string(args[2]));
    if (args.size() == 3 && args[0] == "dump") return dump(args[1], std::string(args[2]));
    if (args.size() == 1 && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
        usage(stdout);
        return 0;
    }
    usage(stderr);
    return 2;
}

// The command line of dorv-sample-school: --help prints the usage, and a
// wrong command line writes nothing anywhere, least of all a school into a
// folder named like an option.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

namespace fs = std::filesystem;
using dorv::testing::TempDir;

std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// exitCode stays -1 when the tool did not exit normally.
struct ToolRun {
    int exitCode = -1;
    std::string out, err;
    std::set<std::string> written;  // what the run left in its working folder, all the way down
};

// The tool with `args`, in a fresh working folder.
ToolRun RunTool(const std::vector<std::string> &args) {
    const TempDir cwd("dorv-sample-command");
    // Output goes to a second folder so the redirect files never show up among what the run wrote.
    const TempDir logs("dorv-sample-command-logs");
    std::string command =
        "cd '" + cwd.path().string() + "' && '" + (dorv::testing::BinDir() / "dorv-sample-school").string() + "'";
    // Each argument goes in single quotes, so an empty or spaced argument reaches the tool as one.
    for (const std::string &a : args) command += " '" + a + "'";
    command += " > '" + (logs / "out").string() + "' 2> '" + (logs / "err").string() + "'";
    const int status = std::system(command.c_str());
    ToolRun run;
    // system returns a wait status; only a normal exit yields its code, and a death by signal
    // gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(logs / "out");
    run.err = ReadAll(logs / "err");
    // Every entry, folders included, relative to the working folder; a run that writes nothing
    // leaves an empty set.
    for (const auto &e : fs::recursive_directory_iterator(cwd.path()))
        run.written.insert(fs::relative(e.path(), cwd.path()).string());
    return run;
}

constexpr const char *kUsageLine = "usage: dorv-sample-school [--first-tests-only] DRIVE_FOLDER\n";

struct WrongCase {
    const char *what;
    std::vector<std::string> args;
    const char *message;  // what stderr says before the usage line
};

class WrongCommandLine : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongCommandLine, WritesNothingAndShowsTheUsage) {
    const ToolRun run = RunTool(GetParam().args);
    // A wrong command line ends with status 2, nothing on stdout and the usage line last on
    // stderr.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string(GetParam().message) + kUsageLine);
    EXPECT_EQ(run.written, std::set<std::string>{});
}

// The first three cases give no folder or two folders and get the usage line alone; the unknown
// options are named on a line before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongCommandLine,
    ::testing::Values(WrongCase{"NoFolder", {}, ""}, WrongCase{"OnlyTheOption", {"--first-tests-only"}, ""},
                      WrongCase{"TwoFolders", {"school", "other"}, ""},
                      WrongCase{"MistypedOption",
                                {"--first-test-only", "school"},
                                "dorv-sample-school: オプション --first-test-only はありません\n"},
                      WrongCase{"UnknownShortOption", {"-x"}, "dorv-sample-school: オプション -x はありません\n"}),
    [](const auto &info) { return std::string(info.param.what); });

class Help : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Help, PrintsTheUsageAndWritesNothing) {
    const ToolRun run = RunTool(GetParam());
    EXPECT_EQ(run.exitCode, 0);
    // Help goes to stdout with status 0, also when it follows a folder argument, and that folder
    // is not created.
    EXPECT_TRUE(run.out.starts_with(kUsageLine)) << run.out;
    EXPECT_NE(run.out.find("--first-tests-only"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.written, std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, Help,
                         ::testing::Values(std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"school", "--help"}));

}  // namespace

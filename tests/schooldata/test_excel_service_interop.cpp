// The service end to end through the xls-set tool, checked by python3-xlrd
// and our own reader: round trips on workbooks of other writers, many new
// strings, two writers at once, and saves killed half-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "schooldata/workbook_lock.h"
#include "tests/workbook/biff8_test_support.h"
#include "workbook/compound_file.h"

namespace dorv {
namespace {

namespace fs = std::filesystem;
using namespace dorv::testing;

// The tool is taken from the test binary directory, so every test drives the same built
// executable.
std::string xlsSet() { return (BinDir() / "xls-set").string(); }

// xls-set, waiting while another writer holds the file (exit status 3).
int setCells(const fs::path &file, const std::vector<std::string> &cells, std::string *err = nullptr) {
    std::vector<std::string> argv{xlsSet(), file.string()};
    argv.insert(argv.end(), cells.begin(), cells.end());
    // At 5 ms per retry, 3000 attempts let another writer hold the file for at least 15 seconds.
    // If it holds it longer, the caller gets 3 back as a failure.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        int rc = Run(argv, nullptr, err);
        if (rc != 3) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 3;
}

std::string colName(int col) {
    std::string s;
    // This is bijective base 26 over the 0-based column. Column 0 becomes 1 and gives "A". Column
    // 25 gives "Z". Column 26 becomes 27, which gives 'A' and then 'A', so "AA". Column 30 gives
    // "AE".
    for (++col; col > 0; col = (col - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (col - 1) % 26));
    return s;
}

// Rows are 0-based, so (0,0) is "A1" and (40,6) is "G41".
std::string addr(int row, int col) { return colName(col) + std::to_string(row + 1); }

std::string numberText(double v) {  // as xlrd's repr gives it
    std::string out, err;
    // std::to_string prints six decimals, for example "85.000000", and Python's repr turns that
    // into "85.0", which is the form xlrd reports. Only the first output line is kept, and the
    // exit status is not checked.
    testing::Run({Python(), "-c", "import sys; print(repr(float(sys.argv[1])))", std::to_string(v)}, &out, &err);
    return out.substr(0, out.find('\n'));
}

std::map<std::size_t, std::vector<std::uint8_t>> otherStreams(const fs::path &p) {
    std::string b = ReadBytes(p);
    auto cf = cfb::CompoundFile::parse(std::vector<std::uint8_t>(b.begin(), b.end()));
    std::map<std::size_t, std::vector<std::uint8_t>> out;
    // Entry 0 is the root entry, so the loop starts at 1. Streams are keyed by directory index, so
    // a stream moved to another slot also counts as a change.
    for (std::size_t i = 1; i < cf.entries().size(); ++i)
        if (cf.entries()[i].objectType == cfb::kStream && cf.entries()[i].nameUtf8() != "Workbook")
            out[i] = cf.streamBytes(i);
    return out;
}

struct Edit {
    int sheet, row, col;
    std::string text;
};

// Writes `edits` with xls-set and checks that both readers see exactly the
// old workbook with those cells changed.
void roundTrip(const fs::path &file, const std::vector<Edit> &edits) {
    XlrdBook before = ReadWithXlrd(file);
    ASSERT_TRUE(before.ok) << before.error;
    ReaderBook oursBefore = ReadWithReader(file);
    ASSERT_TRUE(oursBefore.ok) << oursBefore.error;
    auto streams = otherStreams(file);

    std::vector<std::string> args;
    // Sheets are named through xlrd's list from before the write. An edit whose sheet index is
    // past that list throws from at().
    for (const Edit &e : edits) args.push_back(before.sheets.at(e.sheet) + "!" + addr(e.row, e.col) + "=" + e.text);
    std::string err;
    ASSERT_EQ(setCells(file, args, &err), 0) << err;

    XlrdBook after = ReadWithXlrd(file);
    ASSERT_TRUE(after.ok) << after.error;
    ReaderBook oursAfter = ReadWithReader(file);
    ASSERT_TRUE(oursAfter.ok) << oursAfter.error;

    for (const Edit &e : edits) {
        CellKey k{e.sheet, e.row, e.col};
        // "85", "-5", "12.5" and "1042" count as numbers. "1-2" and anything with a leading '+' or
        // an exponent stay text.
        bool number = std::regex_match(e.text, std::regex("-?[0-9]+(\\.[0-9]+)?"));
        if (e.text.empty()) {
            // A blank keeps its format (xlrd: blank) or, when it had none, is no cell.
            if (before.cells.count(k)) before.cells[k] = XlrdCell{"blank", ""};
            else before.cells.erase(k);
            oursBefore.cells.erase(k);
        } else {
            // Our reader keeps the text exactly as written, so "12.5" is expected back as "12.5"
            // and not in float form.
            before.cells[k] = number ? XlrdCell{"n", numberText(std::stod(e.text))} : XlrdCell{"s", e.text};
            oursBefore.cells[k] = e.text;
        }
    }
    // xlrd can report formatted blank cells the write produced where none was expected. Those are
    // dropped, but a blank that was expected is still compared.
    std::erase_if(after.cells,
                  [&](const auto &kv) { return kv.second.type == "blank" && !before.cells.count(kv.first); });
    EXPECT_EQ(after.sheets, before.sheets);
    EXPECT_TRUE(after.cells == before.cells) << MapDiff(after.cells, before.cells);
    EXPECT_EQ(after.widths, before.widths);
    EXPECT_EQ(oursAfter.sheets, oursBefore.sheets);
    EXPECT_TRUE(oursAfter.cells == oursBefore.cells) << MapDiff(oursAfter.cells, oursBefore.cells);
    EXPECT_EQ(oursAfter.widths, oursBefore.widths);
    // Every stream other than Workbook must come back byte for byte under the same directory
    // index.
    EXPECT_EQ(otherStreams(file), streams) << "another stream of the compound file changed";
}

// The edits cover a positive, negative and decimal number, a full-width name, a blank, number-like
// text, a new row 41, the far column AE and row 501 of sheet 1. Every workbook used with these
// edits therefore needs at least two sheets.
const std::vector<Edit> kEdits = {
    {0, 1, 2, "85"},     {0, 2, 2, "-5"},     {0, 3, 3, "12.5"},      {0, 1, 1, "鈴木　一郎"},
    {0, 2, 1, ""},       {0, 4, 1, "1-2"},    {0, 40, 6, "新しい行"}, {0, 0, 30, "遠い列"},
    {1, 0, 0, "上書き"}, {1, 500, 0, "1042"}, {0, 3, 4, ""},
};

TEST(ExcelServiceInterop, RoundTripsOnWorkbooksOfOtherWriters) {
    auto files = ForeignBiff8Workbooks();
    ASSERT_FALSE(files.empty()) << "interop workbooks missing";
    for (const auto &f : files) {
        SCOPED_TRACE(f.filename().string());
        TempDir dir;
        fs::copy_file(f, dir / "book.xls");
        roundTrip(dir / "book.xls", kEdits);
        // The second save reads our own output back, so a writer that only copes with foreign
        // layouts fails here.
        roundTrip(dir / "book.xls", {{0, 1, 2, "90"}, {0, 2, 1, "戻す"}});  // a second save on our own output
    }
}

// LibreOffice's saves hold thousands of texts with formatting runs; one
// written number and one new text must leave every other cell as it was and
// the table laid out as other readers need it.
TEST(ExcelServiceInterop, FormattedTextsOfLibreOfficeSurviveAWrite) {
    for (const char *name : {"libreoffice-rich.xls", "libreoffice-mixed.xls"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        fs::copy_file(InteropWorkbook(name), dir / "book.xls");
        roundTrip(dir / "book.xls", {{0, 1, 1, "85"}, {1, 4, 2, "新しい記録"}});
        // Once both edits are saved, the shared string table must still span more than ten
        // records, and the strict walk must find no fault in how its strings cross record borders.
        const std::vector<biff8::Record> table = SstRecords(StreamRecords(WorkbookStream(ReadBytes(dir / "book.xls"))));
        EXPECT_GT(table.size(), 10u);
        EXPECT_EQ(WalkSstStrictly(table).fault, "");
    }
}

TEST(ExcelServiceInterop, RoundTripOnAFreshWorkbook) {
    TempDir dir;
    biff8::WorkbookModel m = ScoreWorkbook();
    // A further sheet with one text cell is appended before the file is written.
    m.sheets.push_back(biff8::ModelSheet{"国語", {{{0, 0}, {false, 0, "観点1"}}}, {{1, 3000}}});
    WriteModel(dir / "fresh.xls", m);
    roundTrip(dir / "fresh.xls", kEdits);
}

TEST(ExcelServiceInterop, AThousandNewJapaneseStringsReadBackWhole) {
    auto files = ForeignBiff8Workbooks();
    ASSERT_FALSE(files.empty());
    TempDir dir;
    fs::copy_file(files[0], dir / "many.xls");
    std::vector<Edit> edits;
    // The fixed seed gives the same strings on every run. The index suffix keeps all 1000
    // distinct, and they go to rows 101 to 1100 of column D on sheet 1.
    std::mt19937 rng(11);
    static const char *kana[] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ", "漢", "字", "ー", "Ａ"};
    for (int i = 0; i < 1000; ++i) {
        std::string s;
        // Each string takes 1 to 50 characters, and the 14 here matches the size of the array.
        for (int n = 1 + static_cast<int>(rng() % 50); n > 0; --n) s += kana[rng() % 14];
        edits.push_back({1, 100 + i, 3, s + std::to_string(i)});
    }
    roundTrip(dir / "many.xls", edits);
    auto recs = StreamRecords(WorkbookStream(ReadBytes(dir / "many.xls")));
    for (const auto &r : recs) {
        if (r.id == biff8::id::Sst || r.id == biff8::id::Continue) {
            // Together the 1000 new strings are far longer than one record, so the table must be
            // split into CONTINUE records, none of them past the body limit.
            EXPECT_LE(r.body.size(), biff8::kMaxRecordBody);
        }
    }
}

TEST(ExcelServiceInterop, TwoWritersAtOnceLoseNoUpdate) {
    TempDir dir;
    const fs::path file = dir / "score.xls";
    WriteModel(file, ScoreWorkbook());
    const int rounds = 50;
    // A failure is returned as round × 1000 + exit status, so round 7 exiting with 2 gives 7002. A
    // failure in round 0 gives just the status.
    auto writer = [&](int col, int base) {
        for (int r = 0; r < rounds; ++r) {
            std::string err;
            int rc = setCells(file, {"Data!" + addr(1 + r, col) + "=" + std::to_string(base + r)}, &err);
            if (rc != 0) return r * 1000 + rc;
        }
        return 0;
    };
    int a = -1, b = -1;
    // The two writers use separate columns, C and D of rows 2 to 51. A save that overwrote the
    // other writer's cells would show up as a wrong value below.
    std::thread ta([&] { a = writer(2, 1000); });  // 社会
    std::thread tb([&] { b = writer(3, 2000); });  // 数学
    ta.join();
    tb.join();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    XlrdBook book = ReadWithXlrd(file);
    ASSERT_TRUE(book.ok) << book.error;
    for (int r = 0; r < rounds; ++r) {
        // xlrd reports the whole numbers in float form, so 1000 is "1000.0".
        EXPECT_EQ((book.cells[{0, 1 + r, 2}]), (XlrdCell{"n", std::to_string(1000 + r) + ".0"})) << r;
        EXPECT_EQ((book.cells[{0, 1 + r, 3}]), (XlrdCell{"n", std::to_string(2000 + r) + ".0"})) << r;
    }
    // Only the workbook may remain in the directory, with no temporary or lock file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ExcelServiceInterop, ASaveKilledAtAnyPointLeavesTheOldOrTheNewFileWhole) {
    TempDir dir;
    const fs::path file = dir / "score.xls";
    WriteModel(file, ScoreWorkbook());
    // 420 cells of one column, every one changed in each round.
    auto command = [&](int round) {
        // Each round writes E2 to E421 with round × 1000 + row, so round 3 puts 3007 in E8.
        std::vector<std::string> argv{xlsSet(), file.string()};
        for (int r = 1; r <= 420; ++r)
            argv.push_back("Data!E" + std::to_string(r + 1) + "=" + std::to_string(round * 1000 + r));
        return argv;
    };
    // The kill lands anywhere from the start of the process to a little
    // after the time a whole save takes here.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(testing::Run(command(0)), 0);
    // The span is 1.2 times one full run of the tool, measured on round 0 with start-up included.
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0) * 12 / 10;
    std::mt19937 rng(5);
    int sawOld = 0, sawNew = 0;
    for (int round = 1; round <= 20; ++round) {
        const std::string before = ReadBytes(file);
        std::vector<std::string> argv = command(round);
        pid_t pid = ::fork();
        // The child runs the tool with stderr sent to /dev/null and exits with 127 if exec fails.
        if (pid == 0) {
            std::vector<char *> args;
            for (auto &s : argv) args.push_back(s.data());
            args.push_back(nullptr);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % span.count()));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        XlrdBook book = ReadWithXlrd(file);
        ASSERT_TRUE(book.ok) << "round " << round << ": " << book.error;
        ReaderBook ours = ReadWithReader(file);
        ASSERT_TRUE(ours.ok) << "round " << round << ": " << ours.error;
        // An unchanged file counts as the old one. Any other file must hold all 420 new values, so
        // a save that is only half visible fails.
        if (ReadBytes(file) == before) {
            ++sawOld;
        } else {
            ++sawNew;
            for (int r = 1; r <= 420; ++r)
                ASSERT_EQ((ours.cells[{0, r, 4}]), std::to_string(round * 1000 + r))
                    << "round " << round << " row " << r;
        }
        // No lock outlives the killed writer.
        std::string err;
        // With no cells given, the tool must return 0 at once rather than 3. A lock left behind by
        // the killed process would make it return 3.
        ASSERT_EQ(testing::Run({xlsSet(), file.string()}, nullptr, &err), 0) << err;
    }
    std::cout << "killed saves: " << sawOld << " left the old file, " << sawNew << " the new one\n";
    // The ASSERTs above stop the test on anything else, so every round lands in one of the two
    // counts.
    EXPECT_EQ(sawOld + sawNew, 20);

    // The next save clears what the killed ones left behind, and only that:
    // not the file of a writer still at work, nor files of other names or
    // contents.
    const std::regex ours(R"(\.score\.xls\.[A-Za-z0-9]{6})");
    // This collects the dot-prefixed names with six alphanumeric characters that the save
    // temporaries use.
    auto hidden = [&] {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (std::regex_match(name, ours)) names.insert(name);
        }
        return names;
    };
    // One more, killed for certain after its first bytes.
    pid_t pid = ::fork();
    if (pid == 0) {
        std::string temp;
        // The child creates a save temporary and writes the compound file signature into it. It
        // then kills itself, so the temporary stays behind like one from a crashed save.
        const int fd = CreateSaveTemp(file.string(), ::open(file.c_str(), O_RDONLY), temp);
        if (::write(fd, "\xD0\xCF\x11\xE0", 4) == 4) ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A plain exit would mean the write failed, and then no leftover file would be guaranteed.
    ASSERT_TRUE(WIFSIGNALED(status));
    std::cout << "files left by killed saves: " << hidden().size() << "\n";
    ASSERT_FALSE(hidden().empty());
    std::string live;
    const int workbookFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // This process keeps this temporary and the workbook open, standing in for a writer still at
    // work.
    const int liveFd = CreateSaveTemp(file.string(), workbookFd, live);
    ASSERT_GE(liveFd, 0);
    // The decoys are five letters, no leading dot, another base name, a matching name with other
    // contents, and a matching name that is a symlink. Only the last two match the pattern.
    const std::vector<std::string> others = {".score.xls.ABCDE", "score.xls.ABCDEF", ".other.xls.ABCDEF",
                                             ".score.xls.textAB", ".score.xls.linkAB"};
    for (const std::string &name : others) WriteBytes(dir / name, name == ".score.xls.textAB" ? "メモ" : "");
    fs::remove(dir / ".score.xls.linkAB");
    // The decoy is replaced by a symlink to the workbook, so deleting through it would hit the
    // real file.
    fs::create_symlink("score.xls", dir / ".score.xls.linkAB");
    ASSERT_EQ(testing::Run(command(21)), 0);
    // The killed child's temporary must be gone. The live temporary and the two matching decoys
    // must stay.
    EXPECT_EQ(hidden(),
              (std::set<std::string>{fs::path(live).filename().string(), ".score.xls.textAB", ".score.xls.linkAB"}));
    // symlink_status checks the link itself rather than its target.
    for (const std::string &name : others) EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name))) << name;
    ::close(liveFd);
    ::close(workbookFd);
    // Once both of its descriptors are closed, the live temporary counts as left behind, and the
    // next save removes it.
    ASSERT_EQ(testing::Run(command(22)), 0);
    EXPECT_FALSE(fs::exists(live));
}

}  // namespace
}  // namespace dorv

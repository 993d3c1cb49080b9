// The access scheme: the event-pumping wait, the bounded retry of a held
// workbook, refusal of a nested operation, and which path a load takes.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "school_fixture.h"
#include "schooldata/access.h"
#include "schooldata/settings.h"
#include "tests/scoped_seam.h"

namespace dorv {
namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// Elapsed milliseconds as a double from a steady_clock start; the steady clock cannot be set back,
// so a timing bound below cannot pass or fail because the wall clock moved.
double msSince(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

using PumpHookScope = testing::ScopedSeam<&SetEventPumpHook>;
using RetryTimingScope = testing::ScopedSeam<&SetRetryTiming>;

// Three waits: a zero wait returns true without pumping once; a 30 ms wait lasts at least that
// long and pumps throughout; a hook that reports a quit makes PumpWait return false at once.
TEST(PumpWait, WaitsTheTimeWhilePumpingAndStopsOnQuit) {
    int pumps = 0;
    PumpHookScope hook([&] {
        ++pumps;
        return false;
    });

    auto start = clock_type::now();
    EXPECT_TRUE(PumpWait(0));
    EXPECT_EQ(pumps, 0);

    start = clock_type::now();
    EXPECT_TRUE(PumpWait(30));
    EXPECT_GE(msSince(start), 30.0);
    // More than five pumps in 30 ms shows the hook runs repeatedly during the wait, not only once
    // before or after it.
    EXPECT_GT(pumps, 5);  // events keep coming in during the wait

    int calls = 0;
    // This scope replaces the counting hook until the test ends. The hook returns false twice and
    // true on its third call, so PumpWait must stop far short of the 5000 ms it was given and must
    // not pump again after the quit (calls stays 3).
    const PumpHookScope quitting([&] { return ++calls >= 3; });  // a quit request on the third round
    start = clock_type::now();
    EXPECT_FALSE(PumpWait(5000));
    EXPECT_LT(msSince(start), 1000.0);
    EXPECT_EQ(calls, 3);
}

TEST(PumpWait, WithoutAHookSimplyWaits) {
    // An empty hook: PumpWait has nothing to pump but must still wait the full time and report no
    // quit.
    const PumpHookScope noPump(EventPumpHook{});
    auto start = clock_type::now();
    EXPECT_TRUE(PumpWait(20));
    EXPECT_GE(msSince(start), 20.0);
}

// A seam's guard puts back what was there before it, also when an inner
// guard of the same seam ends first or its scope is left by an exception.
TEST(ScopedSeam, PutsBackWhatWasThereBeforeAndNests) {
    // Reads the seam's current value on each call, so every check sees whichever guard is
    // innermost at that moment.
    const auto interval = [] { return GetRetryTiming().interval; };
    const auto before = interval();
    {
        const RetryTimingScope outer({7ms, 70ms});
        EXPECT_EQ(interval(), 7ms);
        {
            const RetryTimingScope inner({3ms, 30ms});
            EXPECT_EQ(interval(), 3ms);
        }
        EXPECT_EQ(interval(), 7ms);
        // The guard's destructor runs during unwinding, so the 5 ms value must be gone again
        // before the handler's check.
        try {
            const RetryTimingScope thrown({5ms, 50ms});
            throw std::runtime_error("left");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(interval(), 7ms);
    }
    EXPECT_EQ(interval(), before);
}

TEST(RetryStep, RetriesOnlyTemporaryFailures) {
    // With a 5 ms interval, three temporary failures cost about 15 ms, well inside the 2000 ms
    // limit, so the fourth attempt succeeds and RetryStep returns normally.
    RetryTimingScope timing({5ms, 2000ms});
    int attempts = 0;
    RetryStep("/x.xls", [&] {
        if (++attempts < 4) throw ExcelTemporaryError("held");
    });
    EXPECT_EQ(attempts, 4);

    attempts = 0;
    // A plain ExcelError counts as final: it propagates after a single attempt, with no retry.
    EXPECT_THROW(RetryStep("/x.xls",
                           [&] {
                               ++attempts;
                               throw ExcelError("missing");
                           }),
                 ExcelError);
    EXPECT_EQ(attempts, 1);

    attempts = 0;
    RetryStep("/x.xls", [&] { ++attempts; });
    EXPECT_EQ(attempts, 1);  // a step that worked is not repeated
}

TEST(RetryStep, GivesUpWithAMessageAfterTheLimit) {
    // The step always fails temporarily, so RetryStep keeps trying for at least the 100 ms limit.
    // It then raises a final ExcelError naming the path; the first handler is there so that a
    // temporary error leaking out fails the test.
    RetryTimingScope timing({5ms, 100ms});
    auto start = clock_type::now();
    try {
        RetryStep("/data/名簿.xls", [] { throw ExcelTemporaryError("held"); });
        FAIL() << "no failure";
    } catch (const ExcelTemporaryError &) {
        FAIL() << "the final failure must not look temporary";
    } catch (const ExcelError &e) {
        EXPECT_STREQ(e.what(), "ファイル /data/名簿.xls は他のプログラムが使用中です");
    }
    EXPECT_GE(msSince(start), 100.0);
    // The upper bound is far above the limit; it catches a retry that ignores the limit rather
    // than checking exact timing.
    EXPECT_LT(msSince(start), 1500.0);
}

TEST(RetryStep, AQuitRequestEndsTheRetry) {
    // The limit is a minute, but the hook reports a quit on every pump, so the wait between
    // attempts ends the retry with an ExcelError within a second.
    RetryTimingScope timing({5ms, 60000ms});
    PumpHookScope hook([] { return true; });
    auto start = clock_type::now();
    EXPECT_THROW(RetryStep("/x.xls", [] { throw ExcelTemporaryError("held"); }), ExcelError);
    EXPECT_LT(msSince(start), 1000.0);
}

// A workbook held open by another writer (another open of the service holds
// the lock) is waited for; an operation started from an event during that
// wait is refused.
TEST(AccessScheme, HeldWorkbookIsWaitedForAndNestedOperationRefused) {
    testing::SchoolFolder school;
    const auto path = school.grade(1, "held.xls");
    testing::WriteXls(path, {{"Data", {{"B2", "85"}}}});

    // A second application and workbook hold the file open, and with it the lock, so the first
    // attempts of the load below fail as held.
    TExcelApplication otherApp;
    TExcelWorkbook other;
    other.Open(otherApp, path.string());

    RetryTimingScope timing({10ms, 5000ms});
    std::string nestedError;
    int rounds = 0;
    // Called on each pump round of the retry wait. Round 1 starts a nested load, which must be
    // refused with WorkbookBusyError because the outer load is still running. Round 3 closes the
    // other holder without saving, so the next attempt gets the lock.
    PumpHookScope hook([&] {
        if (++rounds == 1) {
            try {
                LoadWorkbook({path.string(),
                              WorkbookKind::Master,
                              {},
                              [](unsigned, unsigned, unsigned, const std::string &) {},
                              {}});
            } catch (const WorkbookBusyError &e) {
                nestedError = e.what();
            }
        }
        if (rounds == 3) other.Close(false);
        return false;
    });

    std::string b2;
    LoadPlan plan;
    plan.path = path.string();
    plan.kind = WorkbookKind::Grade;
    // A throwing cell handler makes the reader path fail, so the load must fall back to the
    // service, which reads B2.
    plan.onReadCell = [](unsigned, unsigned, unsigned, const std::string &) {
        throw std::runtime_error("to the service");
    };
    plan.service = [&](ServiceSession &s) { b2 = s.sheet("Data").readCell("B2"); };
    LoadWorkbook(plan);

    EXPECT_EQ(b2, "85");
    EXPECT_EQ(LastLoadPath(), LoadPath::Service);
    EXPECT_GE(rounds, 3);
    EXPECT_FALSE(nestedError.empty());
    // Once the load has finished, nothing is marked as running.
    EXPECT_FALSE(WorkbookOperationRunning());
}

TEST(AccessScheme, FinalFailuresDoNotWait) {
    testing::SchoolFolder school;
    RetryTimingScope timing({10ms, 10000ms});
    const auto noSheet = school.kihon("nosheet.xls");
    testing::WriteXls(noSheet, {{"Other", {{"A1", "x"}}}});
    const auto before = testing::Stamp(noSheet);

    struct Case {
        const char *name;
        std::string path;
    };
    // Three final failures: a file that does not exist, a workbook without the "Data" sheet (it
    // holds only "Other"), and kihon("") as a path that is the folder itself. With a 10 s retry
    // limit, each must still fail within 2 s.
    const Case cases[] = {
        {"missing file", school.kihon("none.xls").string()},
        {"missing sheet", noSheet.string()},
        {"a folder", school.kihon("").string()},
    };
    for (const Case &c : cases) {
        LoadPlan plan;
        plan.path = c.path;
        plan.onReadCell = [](unsigned, unsigned, unsigned, const std::string &) {
            throw std::runtime_error("to the service");
        };
        plan.service = [](ServiceSession &s) { s.sheet("Data"); };
        auto start = clock_type::now();
        try {
            LoadWorkbook(plan);
            ADD_FAILURE() << c.name;
        } catch (const ExcelError &e) {
            EXPECT_FALSE(std::string(e.what()).empty()) << c.name;
        }
        EXPECT_LT(msSince(start), 2000.0) << c.name;
        EXPECT_FALSE(WorkbookOperationRunning()) << c.name;
    }
    // The failed loads left nosheet.xls with the same bytes and modification time.
    EXPECT_EQ(testing::Stamp(noSheet), before);
}

TEST(AccessScheme, ReaderFirstThenServiceAndSaveWritesThroughTheService) {
    testing::SchoolFolder school;
    const auto path = school.grade(2, "scores.xls");
    testing::WriteXls(path, {{"Data", {{"B2", "85"}, {"C3", "山田"}}}});
    const auto before = testing::Stamp(path);

    std::vector<std::string> seen;
    LoadPlan plan;
    plan.path = path.string();
    plan.kind = WorkbookKind::Grade;
    int cleared = 0;
    plan.clear = [&] { ++cleared; };
    // Records each cell as "sheet:address=text". The row is zero-based, hence r + 1; for example
    // sheet 1, row 1, column 1 gives "1:B2=85".
    plan.onReadCell = [&](unsigned s, unsigned r, unsigned c, const std::string &d) {
        seen.push_back(std::to_string(s) + ":" + CellAddress(c, r + 1) + "=" + d);
    };
    // The reader succeeds here, so the service must never run.
    plan.service = [](ServiceSession &) { FAIL() << "the reader could read it"; };
    LoadWorkbook(plan);
    EXPECT_EQ(LastLoadPath(), LoadPath::Reader);
    // clear runs exactly once for the one load, and cells follow in row order.
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:B2=85", "1:C3=山田"}));

    // Through the service a grade workbook is closed saving, but nothing was
    // written: the file stays as it was.
    plan.onReadCell = [](unsigned, unsigned, unsigned, const std::string &) { throw std::runtime_error("x"); };
    std::string c3;
    plan.service = [&](ServiceSession &s) { c3 = s.sheet("Data").readCell("C3"); };
    LoadWorkbook(plan);
    EXPECT_EQ(LastLoadPath(), LoadPath::Service);
    EXPECT_EQ(c3, "山田");
    EXPECT_EQ(testing::Stamp(path), before);

    // Writes D4 through the service; the following reader load then sees it as a third cell after
    // C3.
    SaveWorkbook(path.string(), [](ServiceSession &s) { s.sheet("Data").writeCell("D4", "42"); });
    seen.clear();
    plan.onReadCell = [&](unsigned s, unsigned r, unsigned c, const std::string &d) {
        seen.push_back(std::to_string(s) + ":" + CellAddress(c, r + 1) + "=" + d);
    };
    LoadWorkbook(plan);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:B2=85", "1:C3=山田", "1:D4=42"}));
}

// The reader stops at FILEPASS before any cell: walked on, the scrambled
// bodies behind it would reach the handler as cells of random values.
TEST(AccessScheme, AnEncryptedGradeWorkbookHandsNoCellToTheLoader) {
    testing::SchoolFolder school;
    const auto path = school.grade(1, "scores.xls");
    testing::SheetSpec data{"Data"};
    // 420 numeric cells B2 through B421, each holding row % 101 (row 2 holds 2, row 101 holds 0),
    // so reading past FILEPASS would hand over many cells.
    for (int row = 2; row <= 421; ++row) data.cells.push_back({"B" + std::to_string(row), std::to_string(row % 101)});
    testing::WriteEncryptedXls(path, {data});
    int cells = 0;
    LoadPlan plan;
    plan.path = path.string();
    plan.kind = WorkbookKind::Grade;
    plan.onReadCell = [&](unsigned, unsigned, unsigned, const std::string &) { ++cells; };
    plan.service = [](ServiceSession &s) { s.sheet("Data"); };
    try {
        LoadWorkbook(plan);
        ADD_FAILURE() << "loaded";
    } catch (const ExcelError &e) {
        // The message must mention password protection, and the count below shows no cell was
        // handed over before the refusal.
        EXPECT_NE(std::string(e.what()).find("パスワードで保護"), std::string::npos) << e.what();
    }
    EXPECT_EQ(cells, 0);
}

TEST(AccessScheme, FailedSaveLeavesTheFileAndRaises) {
    testing::SchoolFolder school;
    const auto path = school.grade(3, "marks.xls");
    testing::WriteXls(path, {{"Data", {{"B2", "3"}}}});
    const auto before = testing::Stamp(path);
    // The write to B2 succeeds but the missing sheet then fails the operation, so the save must
    // discard the write, leave the file's bytes and time as they were, and clear the running flag.
    EXPECT_THROW(SaveWorkbook(path.string(),
                              [](ServiceSession &s) {
                                  s.sheet("Data").writeCell("B2", "5");
                                  s.sheet("Missing");
                              }),
                 ExcelError);
    EXPECT_EQ(testing::Stamp(path), before);
    EXPECT_FALSE(WorkbookOperationRunning());
}

}  // namespace
}  // namespace dorv

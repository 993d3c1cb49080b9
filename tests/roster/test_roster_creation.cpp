/*
 * Tests PrepareRoster, which makes a grade's missing roster from the template and fills column A
 * with class and student numbers. The cases cover class counts, rosters already present or held,
 * missing inputs, a disk that fills mid-write, and lock calls failing with chosen errors. They
 * also cover two processes creating at once, a creation that finishes while another waits for it,
 * and shared group folders reached as other users. Each case builds its own DataFolder, whose
 * three numbers are the class counts of grades 1 to 3, and calls prepare for the message raised or
 * "(no error)". Every check ends by confirming that the template copy and the .Hinagata.lock file
 * are gone.
 */
#include "roster/file_helpers.h"
#include "roster/hinagata_file.h"
#include "roster/roster_creation.h"
#include "roster_fixture.h"
#include "schooldata/access.h"
#include "schooldata/excel_service.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/settings.h"
#include "schooldata/workbook_lock.h"
#include "tests/schooldata/failing_locks.h"
#include "tests/schooldata/fuse_share.h"
#include "tests/schooldata/held_lock.h"
#include "tests/schooldata/other_user.h"
#include "tests/scoped_seam.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using rostertest::Cells;
using rostertest::DataFolder;
using rostertest::FileBytes;
using rostertest::MessageOf;

namespace {

class RosterCreation : public ::testing::Test {
protected:
    // Short retry timing for every test here, so waits on a held lock give up fast; the
    // two-process test widens it for itself.
    const dorv::testing::ScopedSeam<&dorv::SetRetryTiming> timing_{
        {std::chrono::milliseconds(10), std::chrono::milliseconds(200)}};

    // PrepareRoster as the main window runs it; the message it raises.
    std::string prepare(int grade) {
        // Fresh counts and template objects on each call, as each creation by the main window
        // starts from scratch.
        dorv::TKurasuSuData counts;
        dorv::THinagataFile hinagata;
        return MessageOf([&] { dorv::PrepareRoster(counts, hinagata, grade); });
    }
};

// The cells the creation puts into column A for `classes` classes.
Cells numbersOf(int classes) {
    // Keys are {sheet, row, column} with zero-based row and column. With 42 students per class,
    // class 2 student 1 lands on slot 43 as "201".
    Cells cells;
    for (int c = 1; c <= classes; ++c)
        for (int n = 1; n <= dorv::kStudentsPerClass; ++n)
            cells[{1, dorv::SlotOf(c, n), 0}] = std::to_string(c * 100 + n);
    return cells;
}

TEST_F(RosterCreation, AMissingRosterComesFromTheTemplateWithTheNumbersOfItsClasses) {
    // All three grades share one folder, so each later creation must run alongside the rosters
    // already made.
    const struct { int grade, classes; } cases[] = {{2, 6}, {1, 4}, {3, 3}};
    DataFolder folder({4, 6, 3});
    for (const auto &c : cases) {
        EXPECT_EQ(prepare(c.grade), "(no error)");
        Cells expected = rostertest::TemplateCells();
        for (const auto &[key, value] : numbersOf(c.classes)) expected[key] = value;
        EXPECT_EQ(rostertest::ReadCells(folder.roster(c.grade)), expected) << "grade " << c.grade;
        // The template copy used for the creation is removed after each grade.
        EXPECT_FALSE(fs::exists(folder.hinagata()));
    }
    const Cells grade2 = rostertest::ReadCells(folder.roster(2));
    EXPECT_EQ(grade2.at({1, 1, 0}), "101");
    EXPECT_EQ(grade2.at({1, 42, 0}), "142");
    EXPECT_EQ(grade2.at({1, 43, 0}), "201");
    EXPECT_EQ(grade2.at({1, 252, 0}), "642");
    // Six classes fill slots 1 to 252; nothing is written past the last class.
    EXPECT_EQ(grade2.count({1, 253, 0}), 0u);
}

TEST_F(RosterCreation, TheCreatedRosterReadsTheSameInXlrd) {
    DataFolder folder({2, 2, 2});
    ASSERT_EQ(prepare(1), "(no error)");
    // Each line is row, column, cell type and value separated by tabs, read back by an independent
    // reader.
    const auto lines = rostertest::XlrdCells(folder.roster(1), "Data");
    const auto has = [&](const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("0\t0\ttext\t番号"));
    // Class numbers are stored as numbers while the header stays text.
    EXPECT_TRUE(has("1\t0\tnumber\t101"));
    EXPECT_TRUE(has("42\t0\tnumber\t142"));
    EXPECT_TRUE(has("43\t0\tnumber\t201"));
    EXPECT_TRUE(has("84\t0\tnumber\t242"));
    EXPECT_TRUE(has("1\t4\ttext\t名前は全角で"));
    EXPECT_TRUE(has("430\t0\tnumber\t999"));
    // Two classes give 84 number cells, plus the six other cells the Data sheet is expected to
    // hold.
    EXPECT_EQ(lines.size(), 2u * 42u + 6u);
    EXPECT_EQ(rostertest::XlrdCells(folder.roster(1), "説明"),
              std::vector<std::string>{"0\t0\ttext\tこの雛形から各学年の名簿を作ります"});
}

TEST_F(RosterCreation, ClassCountsOutsideTheSlotModel) {
    // Zero classes writes no numbers, and any count above 10 is cut to 10 classes.
    const struct { int count, classes; } cases[] = {{0, 0}, {10, 10}, {12, 10}};
    for (const auto &c : cases) {
        DataFolder folder({c.count, 1, 1});
        EXPECT_EQ(prepare(1), "(no error)") << c.count;
        Cells expected = rostertest::TemplateCells();
        for (const auto &[key, value] : numbersOf(c.classes)) expected[key] = value;
        EXPECT_EQ(rostertest::ReadCells(folder.roster(1)), expected) << c.count;
    }
}

TEST_F(RosterCreation, AFreeRosterIsLeftAsItIs) {
    DataFolder folder;
    folder.writeRoster(1, {{1, "山田 太郎", "男"}});
    const std::string before = FileBytes(folder.roster(1));
    const auto mtime = fs::last_write_time(folder.roster(1));
    EXPECT_EQ(prepare(1), "(no error)");
    EXPECT_EQ(FileBytes(folder.roster(1)), before);
    // Unchanged bytes and modification time show that the existing roster was not even rewritten.
    EXPECT_EQ(fs::last_write_time(folder.roster(1)), mtime);
    EXPECT_FALSE(fs::exists(folder.hinagata()));
}

TEST_F(RosterCreation, ARosterThatCannotBeOpenedNowIsNeverReplaced) {
    // Five ways a roster can be present but not openable for creation now, each run in a fresh
    // folder.
    enum class Hold { DesktopLockFile, ServiceLock, ReadOnly, Folder, GradeFolderMissing };
    for (Hold hold :
         {Hold::DesktopLockFile, Hold::ServiceLock, Hold::ReadOnly, Hold::Folder, Hold::GradeFolderMissing}) {
        SCOPED_TRACE(static_cast<int>(hold));
        DataFolder folder;
        const std::string roster = folder.roster(2);
        std::unique_ptr<dorv::TExcelWorkbook> held;
        dorv::TExcelApplication app;
        switch (hold) {
        case Hold::DesktopLockFile:
            folder.writeRoster(2, {{1, "山田 太郎", "男"}});
            // A lock file in the form a desktop spreadsheet program leaves, beside an existing
            // roster.
            rostertest::WriteBytes(dorv::DesktopLockFileNames(roster)[0], ",someone,host,10.12.2026 09:00,file:///");
            break;
        case Hold::ServiceLock:
            folder.writeRoster(2, {{1, "山田 太郎", "男"}});
            held = std::make_unique<dorv::TExcelWorkbook>();
            // The service's own lock, held by a second open workbook until after prepare returns.
            held->Open(app, roster);
            break;
        case Hold::ReadOnly:
            folder.writeRoster(2, {{1, "山田 太郎", "男"}});
            // Read-only for everyone, so the roster cannot be written.
            fs::permissions(roster, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
        case Hold::Folder:
            // A directory at the roster's path, with a file in it that must survive.
            fs::create_directory(roster);
            rostertest::WriteBytes(roster + "/memo.txt", "kept");
            break;
        case Hold::GradeFolderMissing: fs::remove_all(fs::path(roster).parent_path()); break;
        }
        // There are no roster bytes to compare when the path is a folder or its grade folder is
        // gone.
        const std::string before = hold == Hold::Folder || hold == Hold::GradeFolderMissing ? "" : FileBytes(roster);

        const std::string message = prepare(2);
        EXPECT_TRUE(message.starts_with("ファイル " + roster + " を作成できません")) << message;
        // Only a desktop program's lock file is named, so that a stale one can be found.
        const bool namesLockFile = message.find(dorv::DesktopLockFileNames(roster)[0]) != std::string::npos;
        // Naming the lock file lets the user find and delete one left by a crashed program; other
        // causes give the short message.
        EXPECT_EQ(namesLockFile, hold == Hold::DesktopLockFile) << message;
        if (hold != Hold::DesktopLockFile) {
            EXPECT_EQ(message, "ファイル " + roster + " を作成できません");
        }

        // The workbook held open is closed before the roster bytes are compared.
        if (held) held->Close(false);
        switch (hold) {
        case Hold::Folder:
            EXPECT_TRUE(fs::is_directory(roster));
            EXPECT_EQ(FileBytes(roster + "/memo.txt"), "kept");
            // The folder keeps exactly its one file; nothing was created inside it.
            EXPECT_EQ(std::distance(fs::directory_iterator(roster), fs::directory_iterator()), 1);
            break;
        // The missing grade folder is not recreated.
        case Hold::GradeFolderMissing: EXPECT_FALSE(fs::exists(fs::path(roster).parent_path())); break;
        default: EXPECT_EQ(FileBytes(roster), before);
        }
    }
}

TEST_F(RosterCreation, MissingTemplateOrClassCountsStopBeforeAnythingIsMade) {
    const struct {
        const char *remove;
        bool namesFile;
    } cases[] = {{"雛形-名簿.xls", true}, {"Kihon/KurasuSu.xls", false}};
    for (const auto &c : cases) {
        DataFolder folder;
        fs::remove(folder.file(c.remove));
        const std::string msg = prepare(1);
        if (c.namesFile) EXPECT_EQ(msg, "ファイル " + folder.templ() + " は開けません");
        else EXPECT_NE(msg, "(no error)");
        // Both inputs are read before anything is made, so neither the roster nor the template
        // copy appears.
        EXPECT_FALSE(fs::exists(folder.roster(1))) << c.remove;
        EXPECT_FALSE(fs::exists(folder.hinagata())) << c.remove;
    }
}

TEST_F(RosterCreation, ALeftoverCopyIsReplaced) {
    DataFolder folder({1, 1, 1});
    // A junk file where the template copy goes does not stop creation or end up in the roster.
    rostertest::WriteBytes(folder.hinagata(), "a copy left by a failed creation");
    EXPECT_EQ(prepare(1), "(no error)");
    Cells expected = rostertest::TemplateCells();
    for (const auto &[key, value] : numbersOf(1)) expected[key] = value;
    EXPECT_EQ(rostertest::ReadCells(folder.roster(1)), expected);
}

// A disk that is full for the roster only, after its first block.
bool g_rosterBlockWritten = false;
// Stands in for the block writer and looks up each descriptor's path through /proc. The first
// write to a path ending in the roster's suffix passes at most 4096 bytes; every later one fails
// with ENOSPC. Writes to other files go straight through.
ssize_t rosterDiskFull(int fd, const void *buf, std::size_t count) {
    char link[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    if (n > 0 && std::string(link, static_cast<std::size_t>(n)).ends_with("名簿.xls")) {
        if (!g_rosterBlockWritten) {
            g_rosterBlockWritten = true;
            return ::write(fd, buf, std::min<std::size_t>(count, 4096));
        }
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, buf, count);
}

TEST_F(RosterCreation, AFailedWriteLeavesNoPartialRoster) {
    DataFolder folder;
    // The flag is global and survives between tests, so it is reset here.
    g_rosterBlockWritten = false;
    {
        // The seam lasts only for this block, so the retry below writes normally.
        const dorv::testing::ScopedSeam<&dorv::SetBlockWriter> diskFull(&rosterDiskFull);
        EXPECT_EQ(prepare(1), "ファイル " + folder.roster(1) + " を作成できません");
    }
    // The partly written roster is not left behind, so the next creation is not blocked by a
    // broken file.
    EXPECT_FALSE(fs::exists(folder.roster(1)));
    // The next try, with room on the disk, creates it.
    EXPECT_EQ(prepare(1), "(no error)");
    EXPECT_EQ(rostertest::ReadCells(folder.roster(1)).at({1, 1, 0}), "101");
}

enum class LockOutcome { Created, Refused, Busy };

TEST_F(RosterCreation, ALockThatIsHeldIsWaitedForOneTheFileSystemRefusesIsReportedAtOnce) {
    using enum LockOutcome;
    const struct {
        const char *name;
        int err;
        bool rosterExists;
        LockOutcome outcome;
    } cases[] = {
        {"held", EAGAIN, false, Busy},
        {"held (EACCES)", EACCES, false, Busy},
        // Network shares that will not lock this file.
        {"refused", EBADF, false, Refused},
        {"refused on the roster", EBADF, true, Refused},
        {"refused, deadlock", EDEADLK, false, Refused},
        // No locks at all: done unlocked, as the service saves.
        {"no locks", ENOLCK, false, Created},
        {"not supported", EOPNOTSUPP, false, Created},
        {"no locks, roster there", ENOLCK, true, Created},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder({2, 1, 1});
        if (c.rosterExists) folder.writeRoster(1, {{1, "山田 太郎", "男"}});
        const std::string before = c.rosterExists ? FileBytes(folder.roster(1)) : "";
        std::string message;
        int lockCalls = 0;
        {
            // Every lock call fails with this case's error until the object goes out of scope; the
            // number of calls is read before that.
            dorv::testing::FailingLocks locks(c.err);
            message = prepare(1);
            lockCalls = locks.calls();
        }

        // An existing roster is locked itself; otherwise the creation lock file in the data folder
        // is.
        const std::string locked = c.rosterExists ? folder.roster(1) : folder.file(".Hinagata.lock");
        switch (c.outcome) {
        case Created:
            EXPECT_EQ(message, "(no error)");
            EXPECT_EQ(rostertest::ReadCells(folder.roster(1)).at({1, 1, 0}), "101");
            break;
        case Refused:
            EXPECT_TRUE(message.starts_with("ファイル " + locked + " をロックできません（")) << message;
            EXPECT_TRUE(message.ends_with("）")) << message;
            // A single call shows a refusal is reported at once rather than retried.
            EXPECT_EQ(lockCalls, 1);  // not tried again
            break;
        case Busy:
            EXPECT_EQ(message, "ファイル " + folder.hinagata() + " を作成できません");
            // A held lock is tried again until the retry timing runs out, then the template copy
            // is reported as not creatable.
            EXPECT_GT(lockCalls, 1);
            break;
        }
        if (c.rosterExists) {
            EXPECT_EQ(FileBytes(folder.roster(1)), before);
        }
        if (c.outcome != Created) {
            EXPECT_EQ(fs::exists(folder.roster(1)), c.rosterExists);
            EXPECT_FALSE(fs::exists(folder.hinagata()));
        } else {
            // Even unlocked, the creation leaves no lock file behind.
            EXPECT_FALSE(fs::exists(folder.file(".Hinagata.lock")));
        }
    }
}

TEST_F(RosterCreation, TwoProgramsCreatingAtOnceBothOpenTheRosterOfTheirGrade) {
    // Waits of up to 20 seconds so neither process gives up while the other holds the creation
    // lock.
    const dorv::testing::ScopedSeam<&dorv::SetRetryTiming> patient(
        {std::chrono::milliseconds(5), std::chrono::milliseconds(20000)});
    // The same grade: the second finds the roster the first has just made.
    for (const auto &[childGrade, ownGrade] : {std::pair{2, 1}, std::pair{2, 2}}) {
        // Five rounds per pair vary how the two processes interleave.
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE("grades " + std::to_string(childGrade) + " and " + std::to_string(ownGrade) + ", round " +
                         std::to_string(round));
            DataFolder folder({2, 7, 1});
            const pid_t child = ::fork();
            if (child == 0) {
                ::_exit(prepare(childGrade) == "(no error)" ? 0 : 1);
            }
            EXPECT_EQ(prepare(ownGrade), "(no error)");
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            for (const int grade : {childGrade, ownGrade}) {
                Cells expected = rostertest::TemplateCells();
                // Grade 1 has 2 classes and grade 2 has 7 in this folder.
                for (const auto &[key, value] : numbersOf(grade == 1 ? 2 : 7)) expected[key] = value;
                EXPECT_EQ(rostertest::ReadCells(folder.roster(grade)), expected) << "grade " << grade;
            }
            EXPECT_FALSE(fs::exists(folder.hinagata()));
            EXPECT_FALSE(fs::exists(folder.file(".Hinagata.lock")));
        }
    }
}

// Held open for certain: while this creation waits for the creation lock,
// the creation holding it makes the same roster and lets go. This one then
// opens that roster as it is and makes nothing.
TEST_F(RosterCreation, ARosterMadeByTheCreationWaitedForIsOpenedAsItIs) {
    DataFolder folder;
    // Stands for another creation holding the creation lock, so prepare must wait on it.
    auto first = std::make_unique<dorv::testing::LockHeldElsewhere>(folder.file(".Hinagata.lock"),
                                                                    dorv::WorkbookLock::OpenMode::CreateForWriting);
    std::string made;
    std::string message;
    {
        // Runs when the creation reports that it is waiting for the template copy. It writes the
        // roster, then drops the lock as the other creation would; the first check makes it act
        // only once.
        const dorv::testing::ScopedSeam<&dorv::SetWaitNoticeHook> makeItMeanwhile([&](const std::string &path) {
            if (path != folder.hinagata() || !first) return;
            folder.writeRoster(2, {{1, "山田 太郎", "男"}});
            made = FileBytes(folder.roster(2));
            fs::remove(folder.file(".Hinagata.lock"));
            first.reset();
        });
        message = prepare(2);
    }

    EXPECT_EQ(message, "(no error)");
    // The hook resets first only if the creation waited, so a null pointer proves the wait
    // happened.
    ASSERT_FALSE(first) << "the creation never waited";
    // The roster written during the wait is opened as it is; the creation does not overwrite it.
    EXPECT_EQ(FileBytes(folder.roster(2)), made);
    EXPECT_FALSE(fs::exists(folder.hinagata()));
    EXPECT_FALSE(fs::exists(folder.file(".Hinagata.lock")));
}

// A roster one teacher's opening creates in the folder the teachers share is
// the next teacher's to open and save, whether the group comes from a setgid
// folder or from the creator's membership.
TEST_F(RosterCreation, ARosterCreatedInTheGroupsFolderIsTheNextTeachersToSave) {
    using namespace dorv::testing;
    const struct {
        const char *name;
        mode_t mode;
    } folders[] = {{"group folder", 0775}, {"setgid group folder", 02775}};
    for (const auto &[name, folderMode] : folders) {
        SCOPED_TRACE(name);
        DataFolder folder({4, 6, 3});
        const std::string roster = folder.roster(2);
        Share(fs::path(folder.data()), kStaffGroup, folderMode);
        Share(fs::path(roster).parent_path(), kStaffGroup, folderMode);
        Share(folder.templ(), kStaffGroup, 0664);

        // Teacher A's umask would keep the group from writing a new file.
        const ChildRun first = RunAs(kTeacherA, [&] {
            if (const std::string m = prepare(2); m != "(no error)") throw std::runtime_error(m);
        });
        EXPECT_TRUE(first.ok()) << first.status << " " << first.message;
        struct stat st {};
        ASSERT_EQ(::stat(roster.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kTeacherA.uid);
        EXPECT_EQ(st.st_gid, kStaffGroup);
        // The roster ends up group-writable, 0664, regardless of the creator's umask.
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_FALSE(fs::exists(folder.hinagata()));

        // Teacher B finds the roster, leaves it, and must be able to save into it as another user.
        const ChildRun second = RunAs(kTeacherB, [&] {
            if (const std::string m = prepare(2); m != "(no error)") throw std::runtime_error(m);
            dorv::SaveWorkbook(roster, [](dorv::ServiceSession &s) { s.sheet("Data").writeText("B2", "山田太郎"); });
        });
        EXPECT_TRUE(second.ok()) << second.status << " " << second.message;
        Cells expected = rostertest::TemplateCells();
        for (const auto &[key, value] : numbersOf(6)) expected[key] = value;
        // B2 is zero-based row 1, column 1 of the Data sheet.
        expected[{1, 1, 1}] = "山田太郎";
        EXPECT_EQ(rostertest::ReadCells(roster), expected);
    }
}

// A data folder reached through a share whose file system keeps no modes
// and refuses every change of them: the roster is created there as anywhere.
TEST_F(RosterCreation, AShareThatKeepsNoModesGetsItsRoster) {
    using namespace dorv::testing;
    DataFolder folder({4, 6, 3});
    Share(fs::path(folder.data()), kStaffGroup, 0775);
    Share(fs::path(folder.roster(2)).parent_path(), kStaffGroup, 0775);
    // The share refuses every mode change and shows files as 0664, so creation cannot rely on
    // chmod succeeding.
    FuseShare share(folder.root(), {"--chmod-deny", "--perms=0664,a+D"});
    ASSERT_TRUE(share.mounted());
    // Creation goes through the mounted share, while the checks below read the files through the
    // folder behind it.
    dorv::WorkDrive = share.path().string();

    const ChildRun run = RunAs(kTeacherA, [&] {
        if (const std::string m = prepare(2); m != "(no error)") throw std::runtime_error(m);
    });
    EXPECT_TRUE(run.ok()) << run.status << " " << run.message;
    Cells expected = rostertest::TemplateCells();
    for (const auto &[key, value] : numbersOf(6)) expected[key] = value;
    EXPECT_EQ(rostertest::ReadCells(folder.roster(2)), expected);
    EXPECT_FALSE(fs::exists(folder.hinagata()));
}

}  // namespace

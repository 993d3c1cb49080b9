// Saves by several teachers into a folder they share through a group: the
// saved workbook stays theirs to save, whoever saved it last, and keeps the
// access the school gave it, also on a share whose file system keeps no
// modes, and after a save that was killed half-way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "schooldata/access.h"
#include "schooldata/file_access.h"
#include "schooldata/workbook_lock.h"
#include "tests/schooldata/fuse_share.h"
#include "tests/schooldata/other_user.h"
#include "tests/schooldata/records_cells.h"
#include "tests/schooldata/school_fixture.h"

namespace dorv {
namespace {

namespace fs = std::filesystem;
using namespace dorv::testing;

// One cell saved by a teacher through the path every entry form takes.
ChildRun saveAs(const Teacher &who, const fs::path &file, const std::string &cell, const std::string &value) {
    return RunAs(who, [&] {
        SaveWorkbook(file.string(), [&](ServiceSession &session) { session.sheet("Data").writeCell(cell, value); });
    });
}

struct Access {
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::optional<std::string> acl;
    bool operator==(const Access &) const = default;
};

Access accessOf(const fs::path &file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {st.st_uid, st.st_gid, st.st_mode & 07777, AclOf(file)};
}

std::ostream &operator<<(std::ostream &os, const Access &a) {
    return os << "owner " << a.owner << " group " << a.group << " mode " << std::oct << a.mode << std::dec
              << (a.acl ? " with an ACL of " + std::to_string(a.acl->size()) + " bytes" : " without ACL");
}

// An ACL such as an administrator gives a workbook: one more user who may
// write it and one more group who may read it.
const std::string kFileAcl =
    AclBytes({{UserObj, 6}, {User, 6, 40003}, {GroupObj, 6}, {Group, 4, 3100}, {Mask, 6}, {Other, 4}});
// A folder whose new files one more user may write.
const std::string kFolderDefaultAcl = AclBytes({{UserObj, 7}, {User, 7, 40003}, {GroupObj, 7}, {Mask, 7}, {Other, 5}});

TEST(SharedFolder, EveryTeacherOfTheGroupSavesAfterAnyOtherAndTheFileKeepsItsAccess) {
    const struct {
        const char *folder;
        mode_t folderMode;
        const std::string *folderDefaultAcl;
        mode_t fileMode;
        const std::string *fileAcl;
    } cases[] = {
        {"group folder", 0775, nullptr, 0664, nullptr},
        {"setgid group folder", 02775, nullptr, 0664, nullptr},
        // Bits the savers' umask 022 would take from a new file.
        {"group folder, file open to all", 0775, nullptr, 0666, nullptr},
        {"group folder, file with an ACL", 0775, nullptr, 0664, &kFileAcl},
        // The new file would inherit an ACL the old one does not have.
        {"folder with a default ACL, file without", 0775, &kFolderDefaultAcl, 0664, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        SchoolFolder school;
        const fs::path file = school.grade(2, "scores.xls");
        WriteXls(file, {{"Data", {{"A1", "番号"}}}});
        Share(file.parent_path(), kStaffGroup, c.folderMode);
        if (c.folderDefaultAcl) SetAcl(file.parent_path(), kDefaultAcl, *c.folderDefaultAcl);
        Share(file, kStaffGroup, c.fileMode);
        if (c.fileAcl) SetAcl(file, kAccessAcl, *c.fileAcl);
        const Access before = accessOf(file);

        // The first saver again after the second: only the last saver could
        // save while a save took the saver's own group.
        const struct {
            const Teacher &who;
            const char *cell, *value;
        } saves[] = {{kTeacherA, "B2", "85"}, {kTeacherB, "B3", "70"}, {kTeacherA, "B4", "60"}};
        for (const auto &s : saves) {
            const ChildRun run = saveAs(s.who, file, s.cell, s.value);
            EXPECT_TRUE(run.ok()) << "uid " << s.who.uid << ": status " << run.status << " " << run.message;
            // Only root gives a file away: the owner is the saver.
            EXPECT_EQ(accessOf(file), (Access{s.who.uid, kStaffGroup, before.mode, before.acl}))
                << "after uid " << s.who.uid;
        }
        const CellMap expected{{"Data!A1", "番号"}, {"Data!B2", "85"}, {"Data!B3", "70"}, {"Data!B4", "60"}};
        EXPECT_EQ(ReaderCells(file), expected);
    }
}

// A saver outside the file's group cannot hand the file to it; a setgid
// folder does, and the save must leave that as the kernel made it.
TEST(SharedFolder, ASetgidFolderKeepsTheGroupForASaverOutsideIt) {
    SchoolFolder school;
    const fs::path file = school.grade(1, "scores.xls");
    WriteXls(file, {{"Data", {{"A1", "番号"}}}});
    Share(file.parent_path(), kStaffGroup, 02777);
    Share(file, kStaffGroup, 0666);
    const Teacher outsider{40009, 40009};
    const ChildRun run = saveAs(outsider, file, "B2", "1");
    EXPECT_TRUE(run.ok()) << run.status << " " << run.message;
    EXPECT_EQ(accessOf(file), (Access{outsider.uid, kStaffGroup, 0666, std::nullopt}));
    EXPECT_EQ(ReaderCells(file), (CellMap{{"Data!A1", "番号"}, {"Data!B2", "1"}}));
}

std::string bytesOf(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The hidden files saves of `file` left beside it.
std::set<std::string> saveLeftovers(const fs::path &file) {
    std::set<std::string> names;
    const std::string prefix = "." + file.filename().string() + ".";
    for (const auto &e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().starts_with(prefix)) names.insert(e.path().filename().string());
    return names;
}

// A share reached through a desktop's file manager or another FUSE file
// system refuses every mode change (EPERM). Where it keeps no modes at all
// (every file shown alike) nothing is lost and every teacher saves; where it
// keeps them, a save that would leave the workbook less open than it was is
// refused and the workbook stays as it was.
TEST(SharedFolder, AShareThatRefusesModeChangesIsSavedWhereNoAccessIsLost) {
    const Teacher root{0, 0, {}};
    const struct {
        const char *share;
        std::vector<std::string> options;
        mode_t fileMode;
        const Teacher &who;
        mode_t shown;  // through the share, after the save
        bool saved;
    } cases[] = {
        {"keeps no modes", {"--chmod-deny", "--perms=0664,a+D"}, 0600, kTeacherA, 0664, true},
        {"keeps no modes", {"--chmod-deny", "--perms=0664,a+D"}, 0600, kTeacherB, 0664, true},
        // The new file is made with the workbook's modes, as far as the umask lets it.
        {"keeps modes, the umask takes none", {"--chmod-deny"}, 0644, root, 0644, true},
        {"keeps modes, the umask takes group write", {"--chmod-deny"}, 0664, kTeacherA, 0664, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.share) + ", uid " + std::to_string(c.who.uid));
        SchoolFolder school;
        const fs::path folder = school.grade(2, "scores.xls").parent_path();
        WriteXls(folder / "scores.xls", {{"Data", {{"A1", "番号"}}}});
        Share(folder, kStaffGroup, 0775);
        Share(folder / "scores.xls", kStaffGroup, c.fileMode);
        const std::string before = bytesOf(folder / "scores.xls");
        FuseShare share(folder, c.options);
        ASSERT_TRUE(share.mounted());
        const fs::path file = share / "scores.xls";

        const ChildRun run = saveAs(c.who, file, "B2", "85");
        if (c.saved) {
            EXPECT_TRUE(run.ok()) << "status " << run.status << " " << run.message;
            EXPECT_EQ(ReaderCells(file), (CellMap{{"Data!A1", "番号"}, {"Data!B2", "85"}}));
        } else {
            EXPECT_EQ(run.message, "ファイル " + file.string() + " を保存できませんでした（アクセスが拒否されました）");
            EXPECT_EQ(bytesOf(folder / "scores.xls"), before);
        }
        EXPECT_EQ(accessOf(file).group, kStaffGroup);
        EXPECT_EQ(accessOf(file).mode, c.shown);
        EXPECT_EQ(saveLeftovers(folder / "scores.xls"), std::set<std::string>{});
    }
}

// The answers a file system gives to a mode change, through the call that
// makes it: one that cannot do modes at all (GNOME's SMB share answers
// ENOTSUP) lets the new file go as it is; any other refusal stops the save
// of a new file that does not show the old one's modes.
int g_modeErrno = 0;
int g_modeCalls = 0;
int refusingMode(int, mode_t) {
    ++g_modeCalls;
    errno = g_modeErrno;
    return -1;
}

TEST(SharedFolder, AModeChangeTheFileSystemCannotMakeOnlyStopsASaveThatWouldLoseAccess) {
    const struct {
        int err;
        mode_t newMode;  // what the new file shows before its access is given
        bool raises;
    } cases[] = {
        {ENOTSUP, 0600, false},  // EOPNOTSUPP, the same number here
        {EPERM, 0600, true},
        {EACCES, 0600, true},
        // A share that shows every file alike: nothing to change, nothing asked.
        {EPERM, 0664, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << ::strerrorname_np(c.err) << ", new file " << std::oct << c.newMode);
        SchoolFolder school;
        const fs::path folder = school.grade(1, "scores.xls").parent_path();
        WriteXls(folder / "scores.xls", {{"Data", {{"A1", "番号"}}}});
        Share(folder / "scores.xls", kStaffGroup, 0664);
        const int oldFd = ::open((folder / "scores.xls").c_str(), O_RDONLY | O_CLOEXEC);
        const int newFd = ::open((folder / "new").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(oldFd, 0);
        ASSERT_GE(newFd, 0);
        ASSERT_EQ(::fchmod(newFd, c.newMode), 0);
        g_modeErrno = c.err;
        g_modeCalls = 0;
        int raised = 0;
        try {
            KeepAccessOf(oldFd, newFd, &refusingMode);
        } catch (const std::system_error &e) {
            raised = e.code().value();
        }
        EXPECT_EQ(raised, c.raises ? c.err : 0);
        EXPECT_EQ(g_modeCalls, c.newMode == 0664 ? 0 : 1);
        // The group is given whatever becomes of the mode.
        EXPECT_EQ(accessOf(folder / "new").group, kStaffGroup);
        ::close(oldFd);
        ::close(newFd);
    }
}

// A save killed before it renamed its new file leaves that file beside the
// workbook. The next save by any teacher who may save the workbook removes
// it, not only the next save by the teacher whose save was killed: the file
// has the workbook's access from its first byte on, whatever the killed
// teacher's umask.
TEST(SharedFolder, WhatAKilledSaveLeftIsRemovedByAnotherTeachersSave) {
    for (const mode_t umask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << umask);
        SchoolFolder school;
        const fs::path file = school.grade(3, "scores.xls");
        WriteXls(file, {{"Data", {{"A1", "番号"}}}});
        Share(file.parent_path(), kStaffGroup, 0775);
        Share(file, kStaffGroup, 0660);

        Teacher killed = kTeacherA;
        killed.umask = umask;
        const ChildRun run = RunAs(killed, [&] {
            const int workbook = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            std::string temp;
            const int fd = CreateSaveTemp(file.string(), workbook, temp);
            if (::write(fd, "\xD0\xCF\x11\xE0", 4) == 4) ::kill(::getpid(), SIGKILL);
        });
        ASSERT_EQ(run.status, 128 + SIGKILL) << run.message;
        ASSERT_EQ(saveLeftovers(file).size(), 1u);

        const ChildRun next = saveAs(kTeacherB, file, "B2", "70");
        EXPECT_TRUE(next.ok()) << next.status << " " << next.message;
        EXPECT_EQ(saveLeftovers(file), std::set<std::string>{});
        EXPECT_EQ(ReaderCells(file), (CellMap{{"Data!A1", "番号"}, {"Data!B2", "70"}}));
    }
}

}  // namespace
}  // namespace dorv

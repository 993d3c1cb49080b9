/*
 * These tests check the roster's file helpers inside a temporary folder. They cover
 * CopyFileChunked in its folder, replace and new-file modes, its exact error messages, and its
 * cleanup after a failed write; FileHasAttr's mask checks; and CanOpenFile, which accepts only a
 * writable regular file with no lock file beside it. The tests write and read files directly and
 * catch RosterFileError to compare messages. One test swaps in its own block writer through a seam
 * to act as a full disk.
 */
#include "roster/file_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/scoped_seam.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The helpers take their paths as strings.
class TempDir : public dorv::testing::TempDir {
public:
    TempDir() : dorv::testing::TempDir("dorv-roster") {}
    std::string operator/(const std::string &name) const { return (path() / name).string(); }
};

// This returns pseudo-random content from mt19937, which is the same for a given seed on every
// run.
std::string bytes(std::size_t n, unsigned seed = 1) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto &c : s) c = static_cast<char>(gen());
    return s;
}

void writeFile(const std::string &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// It returns the RosterFileError message, or "(no error)" when fn returns normally. Any other
// exception escapes and fails the test.
std::string messageOf(const std::function<void()> &fn) {
    try {
        fn();
    } catch (const dorv::RosterFileError &e) {
        return e.what();
    }
    return "(no error)";
}

TEST(CopyFileChunked, CopiesEveryByteAroundTheBlockSize) {
    TempDir dir;
    // The sizes sit on and either side of 8192, at a multiple of it, and at an uneven larger size,
    // plus an empty file.
    for (std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 3u * 8192u, 100000u}) {
        // Seeding with the size gives each pass different content, so a dst.xls left over from the
        // previous size cannot match.
        const std::string content = bytes(size, static_cast<unsigned>(size));
        writeFile(dir / "src.xls", content);
        dorv::CopyFileChunked(dir / "src.xls", dir / "dst.xls");
        EXPECT_EQ(readFile(dir / "dst.xls"), content) << size << " bytes";
    }
}

TEST(CopyFileChunked, FolderOrFileCopiesIntoAFolderWithOrWithoutTrailingSlash) {
    TempDir dir;
    fs::create_directory(dir.path() / "into");
    writeFile(dir / "名簿.xls", "roster");
    // The copy is made into the folder both with and without a trailing slash. The earlier copy is
    // removed first, so each pass must create the file itself.
    for (const std::string &dest : {dir / "into", dir / "into/"}) {
        fs::remove(dir.path() / "into" / "名簿.xls");
        dorv::CopyFileChunked(dir / "名簿.xls", dest);
        EXPECT_EQ(readFile(dir / "into/名簿.xls"), "roster") << dest;
    }
}

TEST(CopyFileChunked, ReplaceFileOverwritesAnOldCopy) {
    TempDir dir;
    writeFile(dir / "src.xls", "new");
    // The old copy is longer than the source, so a copy that failed to truncate would leave its
    // tail behind.
    writeFile(dir / "Hinagata.xls", "an older and longer copy");
    dorv::CopyFileChunked(dir / "src.xls", dir / "Hinagata.xls", dorv::CopyDest::ReplaceFile);
    EXPECT_EQ(readFile(dir / "Hinagata.xls"), "new");
}

TEST(CopyFileChunked, NewFileNeverTouchesWhatLiesAtTheDestination) {
    TempDir dir;
    writeFile(dir / "src.xls", "template");
    writeFile(dir / "existing.xls", "the names of a whole grade");
    fs::create_directory(dir.path() / "folder.xls");
    writeFile(dir / "target.xls", "linked roster");
    // link.xls points at an existing file, and NewFile must refuse it rather than write through
    // the link.
    fs::create_symlink(dir.path() / "target.xls", dir.path() / "link.xls");

    // The destination already exists as a file, a folder or a symlink, and each case must give the
    // same "cannot create" message.
    for (const char *name : {"existing.xls", "folder.xls", "link.xls"}) {
        const std::string dest = dir / name;
        EXPECT_EQ(messageOf([&] { dorv::CopyFileChunked(dir / "src.xls", dest, dorv::CopyDest::NewFile); }),
                  "ファイル " + dest + " を作成できません")
            << name;
    }
    // None of the three existing targets may have been altered by the refused copies.
    EXPECT_EQ(readFile(dir / "existing.xls"), "the names of a whole grade");
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder.xls"));
    EXPECT_EQ(readFile(dir / "target.xls"), "linked roster");

    // A destination that does not exist yet is created normally.
    dorv::CopyFileChunked(dir / "src.xls", dir / "fresh.xls", dorv::CopyDest::NewFile);
    EXPECT_EQ(readFile(dir / "fresh.xls"), "template");
}

TEST(CopyFileChunked, ReportsMissingSourceAndUnwritableDestination) {
    TempDir dir;
    writeFile(dir / "src.xls", "x");
    fs::create_directory(dir.path() / "folder");
    // A missing source, or a folder used as the source, gives "cannot open" naming the source. A
    // destination inside a missing folder gives "cannot create" naming the destination.
    const struct {
        std::string source, dest, message;
    } cases[] = {
        {dir / "missing.xls", dir / "dst.xls", "ファイル " + (dir / "missing.xls") + " は開けません"},
        {dir / "folder", dir / "dst.xls", "ファイル " + (dir / "folder") + " は開けません"},
        {dir / "src.xls", dir / "no-such-folder/dst.xls",
         "ファイル " + (dir / "no-such-folder/dst.xls") + " を作成できません"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(messageOf([&] { dorv::CopyFileChunked(c.source, c.dest, dorv::CopyDest::ReplaceFile); }), c.message);
        // No case may leave dst.xls behind, not even when the source could not be opened.
        EXPECT_FALSE(fs::exists(dir / "dst.xls"));
    }
}

TEST(CopyFileChunked, RelativeDestinationIsNamedAbsoluteInTheMessage) {
    TempDir dir;
    const auto cwd = fs::current_path();
    // The working directory changes so that the relative names resolve inside the temporary
    // folder. It is restored straight after the call, before any expectation runs.
    fs::current_path(dir.path());
    writeFile("src.xls", "x");
    writeFile("dst.xls", "y");
    const std::string msg =
        messageOf([] { dorv::CopyFileChunked("src.xls", "./sub/../dst.xls", dorv::CopyDest::NewFile); });
    fs::current_path(cwd);
    // ./sub/../dst.xls must appear in the message as the absolute, normalised path of dst.xls,
    // even though sub does not exist.
    EXPECT_EQ(msg, "ファイル " + (dir / "dst.xls") + " を作成できません");
}

// A disk that fills up after a given number of bytes.
std::size_t g_room = 0;
// Across calls this writes at most g_room bytes in total. A longer write is shortened to the room
// left, and once the room reaches zero every call fails with ENOSPC.
ssize_t fullDisk(int fd, const void *buf, std::size_t count) {
    if (g_room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const std::size_t n = std::min(count, g_room);
    g_room -= n;
    return ::write(fd, buf, n);
}

TEST(CopyFileChunked, AFailedWriteLeavesNoPartialFile) {
    TempDir dir;
    writeFile(dir / "src.xls", bytes(30000));
    // With room for 0, 100, 8192 or 20000 bytes, the disk fills before the first byte, partway
    // through, after exactly 8192 bytes, or partway through the 30000-byte source.
    for (std::size_t room : {0u, 100u, 8192u, 20000u}) {
        g_room = room;
        const dorv::testing::ScopedSeam<&dorv::SetBlockWriter> diskFull(&fullDisk);
        const std::string msg =
            messageOf([&] { dorv::CopyFileChunked(dir / "src.xls", dir / "名簿.xls", dorv::CopyDest::NewFile); });
        EXPECT_EQ(msg, "ファイル " + (dir / "名簿.xls") + " を作成できません") << room;
        // The partly written destination must be removed, not merely reported.
        EXPECT_FALSE(fs::exists(dir / "名簿.xls")) << room;
    }
}

TEST(FileHasAttr, FolderAndReadOnlyBits) {
    TempDir dir;
    writeFile(dir / "file.xls", "x");
    writeFile(dir / "ro.xls", "x");
    // Dropping owner_write makes this file read-only.
    fs::permissions(dir / "ro.xls", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(dir.path() / "folder");
    // A mask of 0 is true for any name, even a missing one. A combined mask is true only when
    // every bit matches, so a read-only file that is not a folder fails it.
    const struct {
        std::string name;
        std::uint16_t mask;
        bool expected;
    } cases[] = {
        {"missing.xls", dorv::faDirectory, false},
        {"missing.xls", 0, true},
        {"folder", dorv::faDirectory, true},
        {"file.xls", dorv::faDirectory, false},
        {"file.xls", 0, true},
        {"ro.xls", dorv::faReadOnly, true},
        {"file.xls", dorv::faReadOnly, false},
        {"ro.xls", dorv::faReadOnly | dorv::faDirectory, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dorv::FileHasAttr(dir / c.name, c.mask), c.expected) << c.name << " " << c.mask;
}

TEST(CanOpenFile, OnlyAFreeWritableRegularFile) {
    TempDir dir;
    writeFile(dir / "free.xls", "x");
    writeFile(dir / "ro.xls", "x");
    fs::permissions(dir / "ro.xls", fs::perms::owner_read);
    fs::create_directory(dir.path() / "folder.xls");
    writeFile(dir / "名簿.xls", "x");
    // A lock file beside 名簿.xls is enough to refuse it, even though the roster itself is writable.
    writeFile(dir / ".~lock.名簿.xls#", ",someone,host,10.12.2026 09:00,file:///");
    // A symlink to a missing file is refused just like the missing file.
    fs::create_symlink(dir.path() / "missing.xls", dir.path() / "dangling.xls");

    const struct {
        const char *name;
        bool expected;
    } cases[] = {
        {"free.xls", true},    {"missing.xls", false}, {"ro.xls", false},
        {"folder.xls", false}, {"名簿.xls", false},    {"dangling.xls", false},
    };
    for (const auto &c : cases) EXPECT_EQ(dorv::CanOpenFile(dir / c.name), c.expected) << c.name;

    // Once the lock file is removed, the same roster can be opened again.
    fs::remove(dir.path() / ".~lock.名簿.xls#");
    EXPECT_TRUE(dorv::CanOpenFile(dir / "名簿.xls"));
}

}  // namespace

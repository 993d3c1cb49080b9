/*
 * Builds a large school on disk for tests: FillGradeToTenFullClasses rewrites the class-count
 * workbook and fills one grade folder with a roster and score workbooks, and NameTests rewrites
 * the test-name workbooks and moves existing score workbooks to the new names. Both point the
 * global WorkDrive at the given drive through DriveScope, so the library's loaders read that
 * school's master workbooks, and put it back on return. Score file names come from those loaders,
 * so the files match what the programs look for.
 */
#include "large_school.h"

#include "school_fixture.h"

#include "schooldata/access.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/settings.h"
#include "schooldata/test_names.h"

#include <string>
#include <vector>

namespace dorv::testing {

namespace fs = std::filesystem;

namespace {

// Classes written for the filled grade; the roster and score sheets cover slots 1 to kClasses *
// kStudentsPerClass.
constexpr int kClasses = 10;
// Subject index left blank in the fifth regular test; WriteScores skips column 1 + kScience, which
// is E for 3.
constexpr int kScience = 3;

// WorkDrive pointed at `drive` while the master workbooks are read.
class DriveScope {
public:
    // The previous WorkDrive is saved before it is overwritten, so nested scopes unwind in reverse
    // order; copying is deleted so one object alone restores it.
    explicit DriveScope(const fs::path &drive) : saved_(WorkDrive) { WorkDrive = drive.string(); }
    ~DriveScope() { WorkDrive = saved_; }
    DriveScope(const DriveScope &) = delete;
    DriveScope &operator=(const DriveScope &) = delete;

private:
    std::string saved_;
};

fs::path GradeFolder(const fs::path &drive, int grade) {
    return drive / std::string(RootFolder) / std::string(DataFolder) / std::string(GakunenFolders[grade]);
}
fs::path KihonFolderOf(const fs::path &drive) {
    return drive / std::string(RootFolder) / std::string(DataFolder) / std::string(KihonFolder);
}

// col becomes a single letter from 'A', so it must stay within 0 to 25 (callers use at most 11,
// column L); row is zero-based, so Cell(0, 0) is A1.
std::string Cell(int col, int row) { return std::string(1, static_cast<char>('A' + col)) + std::to_string(row + 1); }

// A spread of scores around the middle: most in 40..79, with the grade's
// highest bands well above 90 students.
int Score(int slot, int subject) {
    // Two residues, each 0 to 40, are summed and shifted by 15, so every score lies in 15 to 95;
    // for slot 1, subject 0 they are 6 and 15, giving 36.
    const int a = (slot * 7919 + subject * 31) % 41;
    const int b = (slot * 104729 + subject * 17) % 41;
    return 15 + a + b;
}

// Header 番号 in A1, then class c, student n gets c * 100 + n in column A of row SlotOf(c, n), so
// class 3, student 7 gets 307; these go in cells, so they are stored as numbers.
SheetSpec NumberedSheet() {
    SheetSpec s{"Data"};
    s.texts.push_back({"A1", "番号"});
    for (int c = 1; c <= kClasses; ++c)
        for (int n = 1; n <= kStudentsPerClass; ++n)
            s.cells.push_back({Cell(0, SlotOf(c, n)), std::to_string(c * 100 + n)});
    return s;
}

void WriteRoster(const fs::path &file) {
    static const char *const kFamily[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "長谷川"};
    static const char *const kGiven[] = {"翔太", "美咲", "大輝", "陽菜", "拓海", "結衣", "菜々子"};
    SheetSpec s = NumberedSheet();
    s.texts.push_back({"B1", "氏名"});
    s.texts.push_back({"C1", "性別"});
    for (int slot = 1; slot <= kClasses * kStudentsPerClass; ++slot) {
        // Names and sexes cycle with the slot: slot 3 gets 田中 陽菜 and, since 3 % 7 % 2 is 1, 女.
        s.texts.push_back({Cell(1, slot), std::string(kFamily[slot % 8]) + "　" + kGiven[slot % 7]});
        s.texts.push_back({Cell(2, slot), slot % 7 % 2 ? "女" : "男"});
    }
    WriteXls(file, {s});
}

// Eleven columns for a regular test (技家 the sum of 技術 and 家庭), five
// for a proficiency test; subject `missing` left empty.
void WriteScores(const fs::path &file, bool regular, int missing = -1) {
    SheetSpec s = NumberedSheet();
    // The header row carries KyokaNames[0..10] over B to L for a regular test, or [0..4] over B to
    // F for a proficiency test.
    const int columns = regular ? 11 : 5;
    for (int j = 0; j < columns; ++j) s.texts.push_back({Cell(1 + j, 0), std::string(KyokaNames[j])});
    for (int slot = 1; slot <= kClasses * kStudentsPerClass; ++slot) {
        for (int j = 0; j < (regular ? 8 : 5); ++j)
            if (j != missing) s.cells.push_back({Cell(1 + j, slot), std::to_string(Score(slot, j))});
        if (regular) {
            // Each half score is 7 to 47, and column J holds their sum, so J equals K plus L in
            // every row.
            const int gijutsu = Score(slot, 9) / 2, katei = Score(slot, 10) / 2;
            s.cells.push_back({Cell(9, slot), std::to_string(gijutsu + katei)});
            s.cells.push_back({Cell(10, slot), std::to_string(gijutsu)});
            s.cells.push_back({Cell(11, slot), std::to_string(katei)});
        }
    }
    WriteXls(file, {s});
}

void WriteNames(const fs::path &file, const std::vector<std::string> &names) {
    std::vector<SheetSpec> sheets;
    for (int g = 1; g <= 3; ++g) {
        SheetSpec s{std::string(NenSheetNames[g - 1])};
        // Every grade's sheet gets the same five names in A1 to A5, so names needs at least five
        // entries.
        for (int t = 0; t < 5; ++t) s.texts.push_back({Cell(0, t), names[t]});
        sheets.push_back(std::move(s));
    }
    WriteXls(file, sheets);
}

template <class Names>
void RenameTests(const fs::path &drive, const std::vector<std::string> &names) {
    const DriveScope scope(drive);
    Names before, after;
    // before has to load ahead of the overwrite, because its names locate the current score files.
    before.LoadTestNames();
    WriteNames(before.workbookPath(), names);
    after.LoadTestNames();  // as the programs cut them
    // Score files that do not exist are skipped.
    for (int g = 1; g <= 3; ++g)
        for (int t = 1; t <= 5; ++t) {
            const fs::path from = GradeFolder(drive, g) / (before.TestName[g][t] + ".xls");
            if (fs::exists(from)) fs::rename(from, GradeFolder(drive, g) / (after.TestName[g][t] + ".xls"));
        }
}

}  // namespace

void FillGradeToTenFullClasses(const fs::path &drive, int grade) {
    const DriveScope scope(drive);
    TTeikiTestName teiki;
    TJitsuTestName jitsu;
    TKurasuSuData classes;
    teiki.LoadTestNames();
    jitsu.LoadTestNames();
    classes.LoadKurasuSu();
    // counts[0] is padding so grades index directly; only the chosen grade changes, e.g. grade 2
    // of a 4/6/3 school gives 4, 10, 3.
    int counts[4] = {0, classes.GradeClasses[1], classes.GradeClasses[2], classes.GradeClasses[3]};
    counts[grade] = kClasses;
    WriteClassCountsXls(KihonFolderOf(drive) / "KurasuSu.xls", counts[1], counts[2], counts[3]);

    const fs::path folder = GradeFolder(drive, grade);
    WriteRoster(folder / "名簿.xls");
    for (int t = 1; t <= 5; ++t) {
        WriteScores(folder / (teiki.TestName[grade][t] + ".xls"), true, t == 5 ? kScience : -1);
        WriteScores(folder / (jitsu.TestName[grade][t] + ".xls"), false);
    }
}

void NameTests(const fs::path &drive, const std::vector<std::string> &regular,
               const std::vector<std::string> &proficiency) {
    RenameTests<TTeikiTestName>(drive, regular);
    RenameTests<TJitsuTestName>(drive, proficiency);
}

void GiveTestsLongNames(const fs::path &drive) {
    // Titles and prints add "テスト" to a name, so these stop short of it.
    NameTests(drive,
              {"１学期中間考査（国数英）", "１学期期末考査・実技教科含む", "２学期中間",
               "２学期期末考査（全範囲・提出物込み）", "学年末総まとめ（一年間の学習内容の総復習）"},
              {"第１回校内実力（５教科）", "第２回実力", "第３回校内実力・総合問題",
               "第４回実力（入試形式・５教科総合）", "第５回実力"});
}

}  // namespace dorv::testing

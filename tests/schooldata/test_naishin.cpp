// School-report marks: the term workbooks, the per-subject save and the
// mark statistics of one subject.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records_cells.h"
#include "school_fixture.h"
#include "schooldata/access.h"
#include "schooldata/globals.h"
#include "schooldata/naishin_data.h"

namespace dorv {
namespace {

using testing::CellMap;
using testing::Changes;
using testing::ReaderCells;
using testing::SchoolFolder;
using testing::Stamp;
using testing::WriteXls;
using testing::XlrdCells;

class Marks : public ::testing::Test {
protected:
    // These globals choose the workbook: the grade folder from SelectedGrade and the term file
    // from SelectedTerm. The first argument to LoadNaishin does not choose it, so the tests pass 2
    // or 3 and still read the second-term file.
    void SetUp() override {
        SelectedGrade = 1;
        SelectedTerm = 2;
    }
    std::filesystem::path term2() const { return school_.grade(1, "２学期内申.xls"); }
    SchoolFolder school_;
};

TEST_F(Marks, LoadsTheSelectedTermWhateverTermIsPassed) {
    // Row n+1 holds slot n, and columns B to J hold subjects 0 to 8. K2 is outside them and stays
    // 255, while F2 on the second sheet still fills subject 4.
    WriteXls(term2(), {{"Data",
                        {{"A1", "番号"},
                         {"B1", "国語"},
                         {"A2", "101"},
                         {"B2", "5"},
                         {"J2", "3"},
                         {"C2", "7"},
                         {"D2", "256"},
                         {"E2", "-1"},
                         {"K2", "4"},
                         {"B422", "2"},
                         {"B101", "4"}}},
                       {"Second", {{"F2", "1"}}}});
    const auto before = Stamp(term2());
    TNaishinData d;
    d.Mark[1][6] = 2;  // emptied by the load
    d.Modified[3] = 1;
    d.LoadNaishin(3, 2);
    EXPECT_EQ(LastLoadPath(), LoadPath::Reader);
    // 255 marks an empty slot. Out-of-range values such as 256 and -1 become 255, but 7 is kept as
    // loaded.
    const uint8_t row[12] = {5, 7, 255, 255, 1, 255, 255, 255, 3, 255, 255, 255};
    for (int j = 0; j < 12; ++j) EXPECT_EQ(d.Mark[1][j], row[j]) << "subject " << j;
    // B101 is slot 100, in class 3, and the reader loads it although the class count is 2.
    EXPECT_EQ(d.Mark[100][0], 4);  // class 3 through the reader
    EXPECT_EQ(d.Modified[3], 0);
    EXPECT_EQ(Stamp(term2()), before);
}

TEST_F(Marks, BadWorkbooks) {
    struct Case {
        const char *what;
        std::vector<testing::SheetSpec> book;  // empty: no file
        uint8_t classCount;
        const char *message;  // "" = loads
        uint8_t mark;         // slot 1, 国語
    };
    const std::vector<Case> cases = {
        {"missing file", {}, 1, "が見つかりません", 0},
        {"no sheet Data on the service path",
         {{"Marks", {{"B2", "4"}, {"C2", "良"}}}},
         1,
         "シート「Data」がありません",
         0},
        {"a text mark", {{"Data", {{"B2", "4"}, {"C2", "良"}}}}, 1, "'良' は整数ではありません", 0},
        {"text outside the classes", {{"Data", {{"B2", "4"}, {"C44", "良"}}}}, 1, "", 4},
        {"4.0 as a number", {{"Data", {{"B2", "4.0"}}}}, 1, "", 4},
        {"class count 11", {{"Data", {{"B2", "2"}, {"B421", "3"}}}}, 11, "", 2},
        {"class count 0 on the service path", {{"Data", {{"B2", "良"}}}}, 0, "", 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(term2());
        if (!c.book.empty()) WriteXls(term2(), c.book);
        const auto before = Stamp(term2());
        TNaishinData d;
        d.Modified[1] = 1;
        // A non-empty message means the case is expected to fail, and the Modified flags must then
        // survive unchanged.
        if (*c.message) {
            try {
                d.LoadNaishin(2, c.classCount);
                ADD_FAILURE() << "loaded";
            } catch (const std::exception &e) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
            EXPECT_EQ(d.Modified[1], 1);
        } else {
            d.LoadNaishin(2, c.classCount);
            EXPECT_EQ(d.Mark[1][0], c.mark);
            EXPECT_EQ(d.Modified[1], 0);
        }
        EXPECT_EQ(Stamp(term2()), before);
    }
}

TEST_F(Marks, SaveWritesOnlyTheSubjectColumnOfFlaggedRows) {
    WriteXls(term2(), {{"Data", {{"J2", "1"}, {"J44", "2"}, {"I2", "3"}, {"J3", "4"}}}});
    TNaishinData d;
    d.LoadNaishin(2, 2);
    const CellMap before = ReaderCells(term2());
    // Subject 8 is column J. Only flagged rows inside 2 classes (slots 1 to 84) are written, so
    // slot 2 (unflagged), slot 85 (class 3) and subject 7 of the same row stay as they were.
    d.Mark[1][8] = 5;
    d.Mark[1][7] = 5;     // 保体 of the same row: not this save's
    // Writing 255 clears the cell instead of writing a number, which shows up as 2 => with nothing
    // after it.
    d.Mark[43][8] = 255;  // emptied
    d.Mark[2][8] = 5;     // unflagged
    d.Mark[85][8] = 5;    // class 3
    for (int r : {1, 43, 85}) d.Modified[r] = 1;
    d.SaveNaishinSubject(1, 2, 8);
    EXPECT_EQ(Changes(before, ReaderCells(term2())), (CellMap{{"Data!J2", "1 => 5"}, {"Data!J44", "2 => "}}));
    for (int r = 1; r <= 420; ++r) EXPECT_EQ(d.Modified[r], 0) << r;
}

TEST_F(Marks, TwoSubjectSavesIntoOneWorkbookKeepBoth) {
    WriteXls(term2(), {{"Data", {{"A1", "番号"}}}});
    // Both objects load the same empty workbook, then each saves its own subject. The second save
    // must keep the column the first one wrote.
    TNaishinData eigo, ongaku;
    eigo.LoadNaishin(2, 1);
    ongaku.LoadNaishin(2, 1);
    for (int r = 1; r <= 42; ++r) {
        eigo.Mark[r][4] = static_cast<uint8_t>(1 + r % 5);
        eigo.Modified[r] = 1;
        ongaku.Mark[r][5] = static_cast<uint8_t>(5 - r % 5);
        ongaku.Modified[r] = 1;
    }
    eigo.SaveNaishinSubject(2, 1, 4);
    ongaku.SaveNaishinSubject(2, 1, 5);
    TNaishinData back;
    back.LoadNaishin(2, 1);
    const CellMap xlrd = XlrdCells(term2());
    for (int r = 1; r <= 42; ++r) {
        EXPECT_EQ(back.Mark[r][4], 1 + r % 5);
        EXPECT_EQ(back.Mark[r][5], 5 - r % 5);
        // Subject 4 is column F and subject 5 is column G. The file is also checked with
        // XlrdCells, a second reader, alongside the loader itself.
        EXPECT_EQ(xlrd.at("Data!F" + std::to_string(r + 1)), std::to_string(1 + r % 5));
        EXPECT_EQ(xlrd.at("Data!G" + std::to_string(r + 1)), std::to_string(5 - r % 5));
    }
}

// ---- Statistics -------------------------------------------------------------

TEST(MarkStats, Table) {
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> marks;  // (slot, mark), subject 2
        uint8_t classCount;
        int count;
        uint32_t bands[6];
        float mean;
    };
    std::vector<std::pair<int, int>> class1;
    // Slots 1 to 10 get 5, 11 to 30 get 4, and 31 to 42 get 3. So the bands are 10, 20 and 12, and
    // the sum is 50 + 80 + 36 = 166 over 42 marks.
    for (int n = 1; n <= 42; ++n) class1.push_back({n, n <= 10 ? 5 : n <= 30 ? 4 : 3});
    const std::vector<Case> cases = {
        {"a class of 42", class1, 1, 42, {0, 0, 0, 12, 20, 10}, 166.0f / 42},
        {"only empty marks", {}, 3, 0, {}, 0},
        {"a 0 counts without a tally", {{1, 0}, {2, 4}}, 1, 2, {0, 0, 0, 0, 1, 0}, 2.0f},
        {"6 and 7 are not marks", {{1, 7}, {2, 6}, {3, 2}}, 1, 1, {0, 0, 1, 0, 0, 0}, 2.0f},
        {"classes beyond the count", {{1, 1}, {43, 5}}, 1, 1, {0, 1, 0, 0, 0, 0}, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TNaishinData d;
        // Every slot starts at 255, which is empty, so only the cases' own marks are counted.
        for (auto &row : d.Mark)
            for (auto &m : row) m = 255;
        for (auto [slot, mark] : c.marks) d.Mark[slot][2] = static_cast<uint8_t>(mark);
        d.Mark[1][3] = 5;  // another subject
        d.CalcNaishinStats(2, c.classCount);
        EXPECT_EQ(d.MarkCount, c.count);
        for (int m = 1; m <= 5; ++m) EXPECT_EQ(d.MarkBand[m], c.bands[m]) << "mark " << m;
        EXPECT_FLOAT_EQ(d.MarkMean, c.mean);
    }
}

TEST(MarkStats, TalliesOfAFullGradeDoNotOverflow) {
    TNaishinData d;
    for (auto &row : d.Mark)
        for (auto &m : row) m = 5;
    // 420 marks of 5 fill every slot. A tally of 420 would not fit in a byte, and the count of 255
    // is held to 10 classes, which is 420 slots.
    d.CalcNaishinStats(0, 255);  // a class count above ten stays at ten
    EXPECT_EQ(d.MarkCount, 420);
    EXPECT_EQ(d.MarkBand[5], 420u);
    EXPECT_FLOAT_EQ(d.MarkMean, 5.0f);
}

}  // namespace
}  // namespace dorv

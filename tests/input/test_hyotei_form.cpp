// The term-rating and school-register forms driven as a teacher drives
// them on a small school: what the grids show, what Enter stores, the red
// rule as painted, what the save writes (read back through our reader and
// python3-xlrd), two teachers one after the other, and the failures of
// opening and saving.
#include "hyotei_form_fixture.h"

#include "modal.h"

#include "input/DorvInputHyotei.h"
#include "input/DorvInputYouroku.h"

#include "dialogs/DorvInputWait.h"
#include "dialogs/DorvSelectGakunen.h"
#include "dialogs/DorvSelectHyotei.h"
#include "records_cells.h"
#include "schooldata/globals.h"
#include "schooldata/hyotei_data.h"
#include "schooldata/kanten_data.h"
#include "tests/test_paths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace dorv {
namespace {

using testing::CellMap;
using testing::Changes;
using testing::FileStamp;
using testing::Opening;
using testing::RatingSchool;
using testing::ReaderCells;
using testing::Stamp;
using testing::XlrdCells;

// Drops cells with empty text, so two readings compare only on the cells that hold something.
CellMap Filled(const CellMap &cells) {
    CellMap out;
    for (const auto &[k, v] : cells)
        if (!v.empty()) out[k] = v;
    return out;
}

// 数学 has four viewpoints, 国語 five, 技家 three, 理科 none; the register
// workbook gives 数学 two.
class RatingForms : public ::testing::Test {
protected:
    // Sheet 0 gets five labels, sheet 2 four and sheet 8 three. The register workbook gives sheet
    // 2 two labels.
    void SetUp() override {
        school.setKanten(TKantenData::kTermWorkbook,
                         {{0, {"関心", "話す", "書く", "読む", "言語"}},
                          {2, {"関心・意欲・態度", "数学的な考え方", "表現・処理", "知識・理解"}},
                          {8, {"関心", "工夫", "技能"}}});
        school.setKanten(TKantenData::kRegisterWorkbook, {{2, {"考え方", "知識"}}});
        // In the Data sheet, column B is 国語, D is 数学, E is 理科 and J is 技家, and sheet row 2 is grid
        // row 1. So slot 1 has 国語 4 (A, B), 技家 2 (C) and 理科 5 (A), and slot 2 has 数学 3 with B, B,
        // B and an X that is no mark.
        school.writeRatings(school.term(), {{"Data!B2", "4"},
                                            {"Kokugo!B2", "A"},
                                            {"Kokugo!C2", "B"},
                                            {"Data!D3", "3"},
                                            {"Sugaku!B3", "B"},
                                            {"Sugaku!C3", "B"},
                                            {"Sugaku!D3", "B"},
                                            {"Sugaku!E3", "X"},
                                            {"Data!J2", "2"},
                                            {"Gika!B2", "C"},
                                            {"Data!E2", "5"},
                                            {"Rika!B2", "A"}});
        // Slot 1's register 数学 rating is 4 with mark A.
        school.writeRatings(school.youroku(), {{"Data!D2", "4"}, {"Sugaku!B2", "A"}});
    }

    Opening open(const std::function<void()> &steps) {
        return testing::OpenWith(
            term, *school.selectHyotei, [&] { testing::ChooseTerm(*school.selectHyotei); }, steps);
    }
    Opening openRegister(const std::function<void()> &steps) {
        return testing::OpenWith(
            reg, *school.selectGakunen, [&] { testing::ChooseGrade(*school.selectGakunen); }, steps);
    }
    void type(DorvInputHyoteiForm &f, const QString &text) { testing::TypeAndEnter(*f.edtInput, text); }
    // Skips the number, name and sex columns (0 to 2), so the list is the rating followed by one
    // cell per viewpoint.
    QStringList row(DorvInputHyoteiForm &f, int r) const {
        QStringList cells;
        for (int c = 3; c < f.sgrInput->colCount(); ++c) cells << f.sgrInput->cell(c, r);
        return cells;
    }

    // Members are destroyed in reverse order, so both forms go before the school whose dialogs and
    // globals they use.
    RatingSchool school;
    TfrmDorvInputHyotei term;
    TfrmDorvInputYouroku reg;
};

TEST_F(RatingForms, GridsShowTheSubjectsRatingsViewpointsAndLabels) {
    const Opening o = open([&] {
        StringGrid &g = *term.sgrInput;
        EXPECT_EQ(term.windowTitle(), "Dorv成績処理－評定の入力－");
        EXPECT_EQ(term.lblTitle->text(), "2年  ２学期評定　数学");
        EXPECT_EQ(term.kantenCount(), 4);
        // 85 rows are the heading row plus 2 classes of 42 slots. Row 84 is class 2, slot 42,
        // which shows as "242".
        EXPECT_EQ(g.rowCount(), 85);
        EXPECT_EQ(g.colCount(), 8);
        const QStringList headings = {"番号", "名前", "性別", "評定", "観①", "観②", "観③", "観④"};
        for (int c = 0; c < g.colCount(); ++c) EXPECT_EQ(g.cell(c, 0), headings[c]);
        EXPECT_EQ(g.cell(0, 1), "101");
        EXPECT_EQ(g.cell(1, 1), "青木一郎");
        EXPECT_EQ(g.cell(2, 1), "男子");
        EXPECT_EQ(g.cell(2, 2), "女子");
        EXPECT_EQ(g.cell(0, 84), "242");
        // A mark other than A, B or C reads as an empty cell.
        EXPECT_EQ(row(term, 2), (QStringList{"3", "B", "B", "B", ""}));
        // Slot 1 has nothing for 数学 in the workbook.
        EXPECT_EQ(row(term, 1), (QStringList{"", "", "", "", ""}));
        StringGrid &side = *term.sgrKantenKoumoku;
        EXPECT_EQ(side.rowCount(), 5);
        EXPECT_EQ(side.cell(0, 0), "番号");
        EXPECT_EQ(side.cell(1, 0), "観点項目");
        EXPECT_EQ(side.cell(0, 3), "観③");
        EXPECT_EQ(side.cell(1, 2), "数学的な考え方");
        EXPECT_EQ(term.lblID->text(), "101");
        EXPECT_EQ(term.lblName->text(), "青木一郎");
        EXPECT_EQ(term.lblKyoka->text(), "評定");
        EXPECT_EQ(term.lblSetumei1->text(), "評定と観点をまとめて入力してください");

        // Moving right follows the viewpoints, with their hints and labels.
        QTest::keyClick(term.edtInput, Qt::Key_Right);
        // Right then Down lands on row 2, 観①, whose stored mark B shows in the edit box.
        QTest::keyClick(term.edtInput, Qt::Key_Down);
        EXPECT_EQ(g.col(), 4);
        EXPECT_EQ(term.lblKyoka->text(), "観①");
        EXPECT_EQ(term.edtInput->text(), "B");
        EXPECT_EQ(term.lblSetumei1->text(), "観点をまとめて、または１つ入力してください");
        EXPECT_EQ(side.row(), 1);
        // Five presses from column 4 would pass column 7; the cursor stops at the last viewpoint.
        for (int i = 0; i < 5; ++i) QTest::keyClick(term.edtInput, Qt::Key_Right);
        EXPECT_EQ(g.col(), 7);  // stops at 観④
        EXPECT_EQ(side.row(), 4);
        EXPECT_EQ(term.lblSetumei2->text(), "例：　B  (b でもかまいません)");
        EXPECT_EQ(term.lblSetumei3->text(), "");
        for (int i = 0; i < 6; ++i) QTest::keyClick(term.edtInput, Qt::Key_Left);
        EXPECT_EQ(g.col(), 3);
        // After the Down the cursor was on row 2. Two presses stop at row 1, because the heading
        // row is not entered.
        QTest::keyClick(term.edtInput, Qt::Key_Up);
        QTest::keyClick(term.edtInput, Qt::Key_Up);
        EXPECT_EQ(g.row(), 1);
    });
    ASSERT_TRUE(o.opened);
}

// Lowercase marks are stored as uppercase, as in "5abba" becoming A, B, B, A. `red` is whether the
// rating and 観② cells of that row are painted with red.
TEST_F(RatingForms, EntriesAreStoredShownInRedWhenTheyDisagreeAndSavedToTheSubjectOnly) {
    const CellMap before = Filled(XlrdCells(school.term()));
    struct Entry {
        int row;
        const char *typed;
        QStringList shown;
        bool red;
    } entries[] = {
        {1, "5AABA", {"5", "A", "A", "B", "A"}, false}, {2, "5abba", {"5", "A", "B", "B", "A"}, true},
        {4, "3AAAA", {"3", "A", "A", "A", "A"}, true},  {5, "3cccc", {"3", "C", "C", "C", "C"}, true},
        {6, "3BBBB", {"3", "B", "B", "B", "B"}, false},
    };
    const Opening o = open([&] {
        StringGrid &g = *term.sgrInput;
        for (const Entry &e : entries) {
            g.setCurrentCell(3, e.row);
            type(term, e.typed);
        }
        // Nothing is stored for the empty slot, but the cursor still moves on to row 4. Row 4
        // shows the "3" typed for it above.
        g.setCurrentCell(3, 3);  // no student in slot 3
        type(term, "4AAAA");
        EXPECT_EQ(row(term, 3), (QStringList{"", "", "", "", ""}));
        EXPECT_EQ(CurHyoteiData->Modified[3], 0);
        EXPECT_EQ(g.row(), 4);
        EXPECT_EQ(term.edtInput->text(), "3");  // the first character of the next cell

        // Row 44 is slot 43 in class 2. Typing in a viewpoint column fills from 観① onward and
        // leaves the rating empty.
        g.setCurrentCell(4, 44);
        type(term, "BA");  // from 観① whatever the column
        EXPECT_EQ(row(term, 44), (QStringList{"", "B", "A", "", ""}));
        g.setCurrentCell(3, 10);  // away, so no row of theirs is selected
        // Moving the cursor away and scrolling to the top keeps every checked row visible and
        // unselected, so RedPixels sees the rule's own colour.
        g.setTopRow(1);
        for (const Entry &e : entries) {
            SCOPED_TRACE(e.typed);
            EXPECT_EQ(row(term, e.row), e.shown);
            EXPECT_EQ(CurHyoteiData->Modified[e.row], 1);
            EXPECT_EQ(testing::RedPixels(g, 3, e.row) > 0, e.red);
            EXPECT_EQ(testing::RedPixels(g, 5, e.row) > 0, e.red);
        }
        // Kanten counts from 1 here: Kanten[2] is the second letter of "abba".
        EXPECT_EQ(CurHyoteiData->Hyotei[2][3].Rating, 5);
        EXPECT_EQ(CurHyoteiData->Hyotei[2][3].Kanten[2], 'B');
        term.btnClose->click();
        EXPECT_FALSE(term.isVisible());
    });
    ASSERT_TRUE(o.opened);
    // After a saving close the wait box is hidden and both data objects are released.
    EXPECT_FALSE(frmWait->isVisible());
    EXPECT_EQ(CurHyoteiData, nullptr);
    EXPECT_EQ(CurKantenData, nullptr);

    const CellMap afterMath = Filled(XlrdCells(school.term()));
    // Grid row r is written to sheet row r + 1, and "old => new" has an empty old side for cells
    // that were blank. Sugaku!C3 and Sugaku!D3 stay B, so they are not listed.
    const CellMap expected = {
        {"Data!D2", " => 5"},    {"Sugaku!B2", " => A"}, {"Sugaku!C2", " => A"},  {"Sugaku!D2", " => B"},
        {"Sugaku!E2", " => A"},  {"Data!D3", "3 => 5"},  {"Sugaku!B3", "B => A"}, {"Sugaku!E3", "X => A"},
        {"Data!D5", " => 3"},    {"Sugaku!B5", " => A"}, {"Sugaku!C5", " => A"},  {"Sugaku!D5", " => A"},
        {"Sugaku!E5", " => A"},  {"Data!D6", " => 3"},   {"Sugaku!B6", " => C"},  {"Sugaku!C6", " => C"},
        {"Sugaku!D6", " => C"},  {"Sugaku!E6", " => C"}, {"Data!D7", " => 3"},    {"Sugaku!B7", " => B"},
        {"Sugaku!C7", " => B"},  {"Sugaku!D7", " => B"}, {"Sugaku!E7", " => B"},  {"Sugaku!B45", " => B"},
        {"Sugaku!C45", " => A"},
    };
    EXPECT_EQ(Changes(before, afterMath), expected);
    // Our own reader and xlrd agree on the saved workbook.
    EXPECT_EQ(Filled(ReaderCells(school.term())), afterMath);

    // A colleague of 国語 saves into the same workbook afterwards.
    school.setTeacher(0);
    const Opening o2 = open([&] {
        EXPECT_EQ(term.kantenCount(), 5);
        EXPECT_EQ(row(term, 1), (QStringList{"4", "A", "B", "", "", ""}));
        term.sgrInput->setCurrentCell(3, 1);
        type(term, "2CCCBB");
        term.btnClose->click();
    });
    ASSERT_TRUE(o2.opened);
    const CellMap afterBoth = Filled(XlrdCells(school.term()));
    // Only 国語 cells change, and the 数学 cells saved before are kept.
    const CellMap expected2 = {{"Data!B2", "4 => 2"},  {"Kokugo!B2", "A => C"}, {"Kokugo!C2", "B => C"},
                               {"Kokugo!D2", " => C"}, {"Kokugo!E2", " => B"},  {"Kokugo!F2", " => B"}};
    EXPECT_EQ(Changes(afterMath, afterBoth), expected2);
    EXPECT_EQ(Filled(ReaderCells(school.term())), afterBoth);
}

// Teachers 9 and 10 share 技家. Teacher 10 opens after teacher 9 has saved "4ABA", so teacher 10
// sees 4, A, B, A.
TEST_F(RatingForms, TechnologyTeachersRateTechAndHomeTogether) {
    for (int kyoka : {9, 10}) {
        SCOPED_TRACE(kyoka);
        school.setTeacher(kyoka);
        const CellMap before = Filled(XlrdCells(school.term()));
        const Opening o = open([&] {
            EXPECT_EQ(term.lblTitle->text(), "2年  ２学期評定　技家");
            EXPECT_EQ(term.kantenCount(), 3);
            const QStringList shown = kyoka == 9 ? QStringList{"2", "C", "", ""} : QStringList{"4", "A", "B", "A"};
            EXPECT_EQ(row(term, 1), shown);
            term.sgrInput->setCurrentCell(3, 1);
            type(term, kyoka == 9 ? "4ABA" : "5AAA");
            term.btnClose->click();
        });
        ASSERT_TRUE(o.opened);
        const std::string r = kyoka == 9 ? "4" : "5";
        const std::string was = kyoka == 9 ? "2" : "4";
        const std::string mark = kyoka == 9 ? "B" : "A";
        const CellMap expected = {{"Data!J2", was + " => " + r},
                                  {"Gika!B2", (kyoka == 9 ? "C" : "A") + std::string(" => A")},
                                  {"Gika!C2", (kyoka == 9 ? "" : "B") + std::string(" => ") + mark},
                                  {"Gika!D2", (kyoka == 9 ? "" : "A") + std::string(" => A")}};
        // Rewriting an unchanged value shows as "A => A", so such pairs are dropped from both
        // maps. For teacher 10 this leaves Data!J2 "4 => 5" and Gika!C2 "B => A".
        CellMap changes = Changes(before, Filled(XlrdCells(school.term())));
        for (auto it = changes.begin(); it != changes.end();) {
            // An unchanged value written again is no change.
            const auto arrow = it->second.find(" => ");
            if (it->second.substr(0, arrow) == it->second.substr(arrow + 4)) it = changes.erase(it);
            else ++it;
        }
        CellMap wanted;
        for (const auto &[k, v] : expected) {
            const auto arrow = v.find(" => ");
            if (v.substr(0, arrow) != v.substr(arrow + 4)) wanted[k] = v;
        }
        EXPECT_EQ(changes, wanted);
    }
}

// A rating that is no integer gives one error box. Nothing is stored, the Modified flag stays 0
// and the cursor stays on row 2.
TEST_F(RatingForms, ARatingThatIsNoNumberStoresNothingAndRefusedValuesStay) {
    const Opening o = open([&] {
        StringGrid &g = *term.sgrInput;
        g.setCurrentCell(3, 2);
        type(term, "XAAAA");
        ASSERT_EQ(school.boxes.errors.size(), 1);
        EXPECT_EQ(school.boxes.errors[0], "'X' は整数ではありません.");
        EXPECT_EQ(g.row(), 2);
        EXPECT_EQ(row(term, 2), (QStringList{"3", "B", "B", "B", ""}));
        EXPECT_EQ(CurHyoteiData->Hyotei[2][3].Rating, 3);
        EXPECT_EQ(CurHyoteiData->Hyotei[2][3].Kanten[1], 'B');
        EXPECT_EQ(CurHyoteiData->Modified[2], 0);

        // A rating out of range and a letter that is no mark are refused
        // quietly: the stored values stay and show again.
        type(term, "7XDAA");
        EXPECT_EQ(g.row(), 3);
        EXPECT_EQ(row(term, 2), (QStringList{"3", "B", "B", "A", "A"}));
        EXPECT_EQ(school.boxes.errors.size(), 1);
        EXPECT_EQ(school.boxes.beeps, 0);
        term.btnClose->click();
    });
    ASSERT_TRUE(o.opened);
    // Sheet row 3 is grid row 2, so these cells hold what that row kept and took.
    const CellMap cells = Filled(XlrdCells(school.term()));
    EXPECT_EQ(cells.at("Data!D3"), "3");
    EXPECT_EQ(cells.at("Sugaku!C3"), "B");
    EXPECT_EQ(cells.at("Sugaku!E3"), "A");
}

// Teacher 3 is 理科, which has no viewpoint labels. The grid has only its four fixed columns, and
// the side grid has only its heading row.
TEST_F(RatingForms, ASubjectWithoutViewpointsTakesRatingsOnly) {
    school.setTeacher(3);  // 理科
    const Opening o = open([&] {
        StringGrid &g = *term.sgrInput;
        EXPECT_EQ(term.kantenCount(), 0);
        EXPECT_EQ(g.colCount(), 4);
        EXPECT_EQ(term.sgrKantenKoumoku->rowCount(), 1);
        g.setCurrentCell(3, 1);
        EXPECT_EQ(g.cell(3, 1), "5");
        // With no viewpoint column, Right does not move the cursor.
        QTest::keyClick(term.edtInput, Qt::Key_Right);
        EXPECT_EQ(g.col(), 3);
        // Only the rating is taken from "1AAA". The stored marks stay as loaded: Kanten[1] is A
        // from Rika!B2 and Kanten[2] is 255. The save then writes no Rika!C2.
        type(term, "1AAA");
        EXPECT_EQ(g.cell(3, 1), "1");
        EXPECT_EQ(testing::RedPixels(g, 3, 1), 0);
        EXPECT_EQ(CurHyoteiData->Hyotei[1][4].Kanten[1], 'A');  // as loaded
        EXPECT_EQ(CurHyoteiData->Hyotei[1][4].Kanten[2], 255);
        term.btnClose->click();
    });
    ASSERT_TRUE(o.opened);
    const CellMap cells = Filled(XlrdCells(school.term()));
    EXPECT_EQ(cells.at("Data!E2"), "1");
    EXPECT_EQ(cells.at("Rika!B2"), "A");
    EXPECT_EQ(cells.count("Rika!C2"), 0u);
}

// The first opening leaves the cursor at (7, 80).
TEST_F(RatingForms, EachOpeningNamesTheStudentTheNextEntryGoesTo) {
    const Opening first = open([&] {
        term.sgrInput->setCurrentCell(7, 80);
        EXPECT_EQ(term.lblID->text(), "238");
    });
    ASSERT_TRUE(first.opened);
    // One class fewer, and a subject with fewer viewpoints.
    school.setClassCounts(3, 1, 1);
    school.setTeacher(8);
    const Opening second = open([&] {
        StringGrid &g = *term.sgrInput;
        EXPECT_EQ(g.row(), 42);
        EXPECT_EQ(g.col(), 6);
        EXPECT_EQ(term.lblID->text(), "142");
        EXPECT_EQ(term.lblKyoka->text(), "観③");
        EXPECT_EQ(term.lblSetumei1->text(), "観点を１つ入力してください");
    });
    ASSERT_TRUE(second.opened);
}

// The register form reads the register workbooks (two 数学 viewpoints), stores a rating of 0 with or
// without marks, and leaves the term workbook's stamp unchanged.
TEST_F(RatingForms, TheRegisterFormUsesTheRegisterWorkbooksAndKeepsZero) {
    const FileStamp termBook = Stamp(school.term());
    const Opening o = openRegister([&] {
        StringGrid &g = *reg.sgrInput;
        EXPECT_EQ(reg.windowTitle(), "frmDorvInputYouroku");
        EXPECT_EQ(reg.lblTitle->text(), "2年  指導要録　数学");
        EXPECT_EQ(g.objectName(), "sgrInputYouroku");
        EXPECT_EQ(reg.kantenCount(), 2);
        EXPECT_EQ(row(reg, 1), (QStringList{"4", "A", ""}));
        g.setCurrentCell(3, 1);
        type(reg, "0BC");
        EXPECT_EQ(row(reg, 1), (QStringList{"0", "B", "C"}));
        type(reg, "0");
        EXPECT_EQ(row(reg, 2), (QStringList{"0", "", ""}));
        reg.btnClose->click();
    });
    ASSERT_TRUE(o.opened);
    const CellMap cells = Filled(XlrdCells(school.youroku()));
    EXPECT_EQ(cells.at("Data!D2"), "0");
    EXPECT_EQ(cells.at("Sugaku!B2"), "B");
    EXPECT_EQ(cells.at("Sugaku!C2"), "C");
    EXPECT_EQ(cells.at("Data!D3"), "0");
    EXPECT_EQ(Stamp(school.term()), termBook);

    // The term form drops a 0 typed with marks, keeps one typed alone.
    const Opening t = open([&] {
        term.sgrInput->setCurrentCell(3, 1);
        type(term, "0BCAA");
        EXPECT_EQ(row(term, 1), (QStringList{"", "B", "C", "A", "A"}));
        type(term, "0");
        EXPECT_EQ(row(term, 2), (QStringList{"0", "B", "B", "B", ""}));
    });
    ASSERT_TRUE(t.opened);
}

// Subject 7 tints boys' rows blue and girls' rows pink, while subject 2 stays white. Row 5 has a
// black line at its bottom edge, which row 4 does not. The cursor sits on row 6 so selection
// colour does not cover the rows that are checked.
TEST_F(RatingForms, PhysEdRowsAreTintedAndEveryFifthStudentUnderlined) {
    struct Case {
        int kyoka;
        QColor boys, girls;
    } cases[] = {{7, QColor(224, 224, 255), QColor(255, 224, 224)}, {2, Qt::white, Qt::white}};
    // This replaces the term labels, so both subjects here have a single viewpoint in column 4.
    school.setKanten(TKantenData::kTermWorkbook, {{7, {"技能"}}, {2, {"関心"}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kyoka);
        school.setTeacher(c.kyoka);
        const Opening o = open([&] {
            StringGrid &g = *term.sgrInput;
            g.setCurrentCell(3, 6);
            EXPECT_EQ(testing::GridPixel(g, 4, 1, 20, 8), c.boys);
            EXPECT_EQ(testing::GridPixel(g, 4, 2, 20, 8), c.girls);
            const QRect five = g.cellRect(4, 5);
            EXPECT_EQ(testing::GridPixel(g, 4, 5, 10, five.height()), QColor(Qt::black));
            EXPECT_NE(testing::GridPixel(g, 4, 4, 10, five.height()), QColor(Qt::black));
        });
        ASSERT_TRUE(o.opened);
    }
}

TEST_F(RatingForms, LeavingWithoutSavingAndFailuresKeepTheWorkbook) {
    const FileStamp untouched = Stamp(school.term());
    // Escape leaves without saving, so the file stamp is unchanged.
    const Opening o = open([&] {
        type(term, "5AAAA");
        QTest::keyClick(term.edtInput, Qt::Key_Escape);
    });
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(Stamp(school.term()), untouched);

    // The window manager's close is ignored; the dialog closed without a
    // choice cancels the opening quietly.
    const Opening shut = open([&] {
        testing::WindowManagerClose(term);
        EXPECT_TRUE(term.isVisible());
    });
    EXPECT_TRUE(shut.opened);
    // done(0) closes the grade and term dialog without a choice, so no form opens and no error box
    // is shown.
    const Opening cancelled = testing::OpenWith(
        term, *school.selectHyotei, [&] { school.selectHyotei->done(0); }, [] {});
    EXPECT_FALSE(cancelled.opened);
    EXPECT_TRUE(school.boxes.errors.isEmpty());

    struct Case {
        const char *what;
        std::function<void()> spoil;
        QString error;
    } cases[] = {
        {"no classes", [&] { school.setClassCounts(3, 0, 1); },
         "2年の学級数が 0 です。KurasuSu.xls に 1 から 10 までの学級数を入れてください."},
        {"no rating workbook", [&] { std::filesystem::remove(school.term()); }, ""},
        {"no subject", [&] { school.setTeacher(11); }, "この教科の評定は入力できません."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Errors are cleared after spoiling, so only the opening's own boxes are compared. The
        // class count and teacher are restored after each case, but a removed workbook stays
        // removed.
        c.spoil();
        school.boxes.errors.clear();
        testing::ExpectRefusedOpening(open([] {}), term, school.boxes, c.error);
        EXPECT_EQ(CurHyoteiData, nullptr);
        EXPECT_EQ(CurNameData, nullptr);
        school.setClassCounts(3, 2, 1);
        school.setTeacher(2);
    }
}

// Renaming the workbook away makes the save fail: one error, the form stays open and the entry
// stays marked modified. After the rename back, closing saves the rating.
TEST_F(RatingForms, AFailedSaveKeepsTheFormAndItsEntries) {
    const Opening o = open([&] {
        term.sgrInput->setCurrentCell(3, 1);
        type(term, "4ABBA");
        const std::filesystem::path held = school.term().string() + ".away";
        std::filesystem::rename(school.term(), held);
        term.btnClose->click();
        EXPECT_TRUE(term.isVisible());
        EXPECT_EQ(school.boxes.errors.size(), 1);
        EXPECT_FALSE(frmWait->isVisible());
        ASSERT_NE(CurHyoteiData, nullptr);
        EXPECT_EQ(CurHyoteiData->Modified[1], 1);
        std::filesystem::rename(held, school.term());
        term.btnClose->click();
        EXPECT_FALSE(term.isVisible());
    });
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(Filled(XlrdCells(school.term())).at("Data!D2"), "4");
}

}  // namespace
}  // namespace dorv

namespace dorv {
namespace {

// The sample school's grade 2, term 2, as the 数学 teacher sees and saves it.
TEST(RatingFormOnTheSampleSchool, OneEntryChangesOnlyItsCells) {
    // Runs the sample-school generator into this school's folder, with both paths in single quotes
    // and its output discarded, and requires exit status 0.
    RatingSchool school;
    const std::string command = "'" + (testing::BinDir() / "dorv-sample-school").string() + "' '" +
                                school.folder.root().string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const CellMap before = XlrdCells(school.term());
    TfrmDorvInputHyotei term;
    const Opening o = testing::OpenWith(
        term, *school.selectHyotei, [&] { testing::ChooseTerm(*school.selectHyotei); },
        [&] {
            StringGrid &g = *term.sgrInput;
            // The sample school's grade 2 has three classes of 42 slots.
            EXPECT_EQ(g.rowCount(), 3 * 42 + 1);
            EXPECT_EQ(term.kantenCount(), 4);
            EXPECT_EQ(term.sgrKantenKoumoku->cell(1, 2), "数学的な見方や考え方");
            QStringList shown;
            for (int c = 3; c < 8; ++c) shown << g.cell(c, 1);
            EXPECT_EQ(shown, (QStringList{"4", "B", "B", "A", "A"}));
            g.setCurrentCell(3, 1);
            testing::TypeAndEnter(*term.edtInput, "5aaaa");
            term.btnClose->click();
        });
    ASSERT_TRUE(o.opened);
    const CellMap after = XlrdCells(school.term());
    // "5aaaa" over 4, B, B, A, A changes only the rating and the two B marks. The others are
    // already A.
    EXPECT_EQ(Changes(before, after),
              (CellMap{{"Data!D2", "4 => 5"}, {"Sugaku!B2", "B => A"}, {"Sugaku!C2", "B => A"}}));
    EXPECT_EQ(Filled(ReaderCells(school.term())), Filled(after));
}

}  // namespace
}  // namespace dorv

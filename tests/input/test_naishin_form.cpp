// The school-report form driven as a teacher drives it on a small school:
// the grid, what Enter stores or refuses, the mark counts and the mean,
// display mode, what the save writes (read back through our reader and
// python3-xlrd), the term dialog's preselection, and the failures.
#include "hyotei_form_fixture.h"

#include "modal.h"

#include "input/DorvInputNaishin.h"
#include "input/DorvSelectNaishin.h"

#include "dialogs/DorvInputWait.h"
#include "records_cells.h"
#include "schooldata/globals.h"
#include "schooldata/naishin_data.h"

#include <QBarSet>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorv {
namespace {

using testing::CellMap;
using testing::Changes;
using testing::Opening;
using testing::RatingSchool;
using testing::ReaderCells;
using testing::SheetSpec;
using testing::WriteXls;
using testing::XlrdCells;

// Grade 2 term 2: 国語 marks 3, 4, 5 for slots 1, 2, 4; 数学 (the teacher's
// subject) 2 for slot 2 and 4 for slot 44.
class NaishinForm : public ::testing::Test {
protected:
    // The workbook's row n+1 holds slot n and its columns from B hold one subject each. So B2, B3
    // and B5 give 国語 3, 4 and 5 to slots 1, 2 and 4, D3 and D45 give 数学 2 and 4 to slots 2 and 44,
    // and J2 puts a 技家 mark on slot 1.
    void SetUp() override {
        WriteXls(school.naishin(), {{"Data",
                                     {{"A1", "番号"},
                                      {"B1", "国語"},
                                      {"B2", "3"},
                                      {"B3", "4"},
                                      {"B5", "5"},
                                      {"D3", "2"},
                                      {"D45", "4"},
                                      {"J2", "1"}}}});
    }

    // Opens the form through its selection dialog, which ChooseNaishin answers, and runs steps
    // while the form is shown; every caller checks the returned Opening's opened flag.
    Opening open(const std::function<void()> &steps) {
        return testing::OpenWith(
            form, *school.selectNaishin, [&] { testing::ChooseNaishin(*school.selectNaishin); }, steps);
    }
    // Types text into the form's entry box and presses Enter, the way each mark reaches the grid
    // and the data.
    void type(const QString &text) { testing::TypeAndEnter(*form.edtInputNaishin, text); }
    QString cell(int col, int row) const { return form.sgrInputNaishin->cell(col, row); }
    // Reads the chart's bars as whole counts; bar i counts mark i + 1, so marks 2 and 4 give {0,
    // 1, 0, 1, 0}.
    std::vector<int> bars() const {
        std::vector<int> out;
        for (int i = 0; i < form.chartBars->count(); ++i) out.push_back(static_cast<int>(form.chartBars->at(i)));
        return out;
    }

    RatingSchool school;
    TfrmDorvInputNaishin form;
};

TEST_F(NaishinForm, GridCountsAndMeanOfTheTeachersColumn) {
    const Opening o = open([&] {
        StringGrid &g = *form.sgrInputNaishin;
        EXPECT_EQ(form.windowTitle(), "frmDorvInputNaishin");
        EXPECT_EQ(form.lblTestName->text(), "2年  ２学期内申");
        // 85 rows are the heading row plus two classes of 42 slots each.
        EXPECT_EQ(g.rowCount(), 85);
        EXPECT_EQ(g.colCount(), 12);
        const QStringList headings = {"番号", "名前", "性別", "国語", "社会", "数学",
                                      "理科", "英語", "音楽", "美術", "保体", "技家"};
        for (int c = 0; c < 12; ++c) EXPECT_EQ(g.cell(c, 0), headings[c]);
        // Row 1 is student 101; numbers and marks are right-aligned to four characters.
        EXPECT_EQ(cell(0, 1), " 101");
        EXPECT_EQ(cell(3, 1), "   3");
        EXPECT_EQ(cell(5, 1), "");
        // The cursor starts on column 5, 数学, the teacher's subject, and the panel names it.
        EXPECT_EQ(g.col(), 5);
        EXPECT_EQ(form.lblKyoka->text(), "数学");
        // Only slots 2 and 44 hold a 数学 mark, 2 and 4, so one count each in bars 1 and 3 and a
        // mean of (2 + 4) / 2 = 3.00.
        EXPECT_EQ(bars(), (std::vector<int>{0, 1, 0, 1, 0}));
        EXPECT_EQ(form.lblMean->text(), "平均　3.00");

        g.setCurrentCell(8, 1);  // entry mode keeps the teacher's column
        EXPECT_EQ(g.col(), 5);
        type("3");
        type("5");
        // Each accepted Enter moves one row down, so rows 1 and 2 now hold 3 and 5 and the cursor
        // is on row 3.
        EXPECT_EQ(g.row(), 3);
        EXPECT_EQ(cell(5, 1), "   3");
        EXPECT_EQ(cell(5, 2), "   5");
        // The marks are now 3, 5 and slot 44's 4, one in each of the bars for 3, 4 and 5, with
        // mean 12 / 3 = 4.00.
        EXPECT_EQ(bars(), (std::vector<int>{0, 0, 1, 1, 1}));
        EXPECT_EQ(form.lblMean->text(), "平均　4.00");
        type("4");  // no student in slot 3: ignored
        EXPECT_EQ(g.row(), 4);
        // 255 is the value held for no mark; the refused entry leaves Modified at 0 and the cursor
        // still moves on.
        EXPECT_EQ(CurNaishinData->Modified[3], 0);
        EXPECT_EQ(CurNaishinData->Mark[3][2], 255);
        type("0");
        // Slot 4's 0 joins the mean, (3 + 5 + 4 + 0) / 4 = 3.00, but lies in no bar, since the
        // five bars cover marks 1 to 5.
        EXPECT_EQ(bars(), (std::vector<int>{0, 0, 1, 1, 1}));  // 0 counts for the mean only
        EXPECT_EQ(form.lblMean->text(), "平均　3.00");
    });
    ASSERT_TRUE(o.opened);
}

// Ten classes of 42 give 420 slots and 421 grid rows; slots 1 to 300 get 数学 5 and the other 120
// get 4.
TEST_F(NaishinForm, AFullGradeIsCountedWithoutOverflow) {
    school.setClassCounts(3, 10, 1);
    // The roster sheet holds names in column B and sexes in column C, one row per slot from row 2.
    SheetSpec roster{"Data", {{"A1", "番号"}, {"B1", "氏名"}, {"C1", "性別"}}};
    SheetSpec marks{"Data", {{"A1", "番号"}}};
    for (int slot = 1; slot <= 420; ++slot) {
        const std::string row = std::to_string(slot + 1);
        roster.cells.push_back({"B" + row, "生徒" + std::to_string(slot)});
        roster.cells.push_back({"C" + row, slot % 2 ? "男" : "女"});
        marks.cells.push_back({"D" + row, slot <= 300 ? "5" : "4"});
    }
    WriteXls(school.folder.grade(RatingSchool::kGrade, "名簿.xls"), {roster});
    WriteXls(school.naishin(), {marks});
    const Opening o = open([&] {
        EXPECT_EQ(form.sgrInputNaishin->rowCount(), 421);
        EXPECT_EQ(cell(0, 420), " 1042");
        // The 120 fours fill the bar for 4 and the 300 fives the bar for 5.
        EXPECT_EQ(bars(), (std::vector<int>{0, 0, 0, 120, 300}));
        EXPECT_EQ(form.lblMean->text(), "平均　4.71");  // 1980 / 420 = 4.714...
    });
    ASSERT_TRUE(o.opened);
}

TEST_F(NaishinForm, RefusedMarksBeepAndKeepTheStoredMark) {
    const Opening o = open([&] {
        StringGrid &g = *form.sgrInputNaishin;
        // Row 2 is slot 2, whose stored 数学 mark is 2.
        g.setRow(2);
        // Integers outside 0 to 5 beep and clear the entry box; text that is no integer raises one
        // conversion error instead. Neither kind moves the cursor or changes the cell, the mark or
        // Modified.
        struct Case {
            const char *typed;
            int beeps;
            int errors;
        } cases[] = {{"6", 1, 0}, {"-1", 1, 0}, {"-251", 1, 0}, {"x", 0, 1}, {"2.5", 0, 1}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            school.boxes.beeps = 0;
            school.boxes.errors.clear();
            type(c.typed);
            EXPECT_EQ(school.boxes.beeps, c.beeps);
            EXPECT_EQ(school.boxes.errors.size(), c.errors);
            EXPECT_EQ(g.row(), 2);
            EXPECT_EQ(cell(5, 2), "   2");
            EXPECT_EQ(CurNaishinData->Mark[2][2], 2);
            EXPECT_EQ(CurNaishinData->Modified[2], 0);
            if (c.beeps) {
                EXPECT_EQ(form.edtInputNaishin->text(), "");
            }
        }
        // Errors are cleared before each case, so the one left is the message for the last case,
        // 2.5.
        EXPECT_EQ(school.boxes.errors.value(0), "'2.5' は整数ではありません.");
        // An empty entry is accepted: the mark becomes 255, the cell shows nothing and the slot
        // counts as modified.
        type("");  // emptied
        EXPECT_EQ(cell(5, 2), "");
        EXPECT_EQ(CurNaishinData->Mark[2][2], 255);
        EXPECT_EQ(CurNaishinData->Modified[2], 1);
        g.setRow(44);
        type("5");
        form.btnClose->click();
    });
    ASSERT_TRUE(o.opened);
    // After the save the emptied slot 2 leaves no value in D3, and slot 44's new 5 lands in D45.
    const CellMap cells = XlrdCells(school.naishin());
    EXPECT_EQ(cells.count("Data!D3"), 0u);
    EXPECT_EQ(cells.at("Data!D45"), "5");
}

TEST_F(NaishinForm, DisplayModeBrowsesEverySubjectAndTheSaveKeepsToTheTeachersColumn) {
    // The snapshot before opening lets Changes list only what this opening writes.
    const CellMap before = XlrdCells(school.naishin());
    const Opening o = open([&] {
        StringGrid &g = *form.sgrInputNaishin;
        g.setRow(1);
        // Slot 1 gets 数学 4 while the form is still in entry mode.
        type("4");
        // Display mode disables the entry box and the Enter button and lets the cursor leave the
        // teacher's column.
        form.cbxDisp->click();
        EXPECT_FALSE(form.edtInputNaishin->isEnabled());
        EXPECT_FALSE(form.btnEnter->isEnabled());
        g.setCurrentCell(3, 4);
        EXPECT_EQ(g.col(), 3);
        EXPECT_EQ(form.lblKyoka->text(), "国語");
        EXPECT_EQ(form.edtInputNaishin->text(), "5");
        // In 国語 the marks are 3, 4 and 5, one in each top bar with mean 4.00; chart, label and box
        // follow the current column.
        EXPECT_EQ(bars(), (std::vector<int>{0, 0, 1, 1, 1}));
        EXPECT_EQ(form.lblMean->text(), "平均　4.00");
        form.btnEnter->click();  // disabled: nothing happens
        // Return in the disabled box stores nothing either: slot 4's 国語 stays 5.
        QTest::keyClick(form.edtInputNaishin, Qt::Key_Return);
        EXPECT_EQ(CurNaishinData->Mark[4][0], 5);
        form.btnClose->click();
    });
    ASSERT_TRUE(o.opened);
    const CellMap after = XlrdCells(school.naishin());
    // Only the 数学 entry typed before display mode is saved, from empty to 4, and our reader reads
    // the same cells as xlrd.
    EXPECT_EQ(Changes(before, after), (CellMap{{"Data!D2", " => 4"}}));
    EXPECT_EQ(ReaderCells(school.naishin()), after);

    // Opens again in display mode; clearing it brings back the teacher's column.
    const Opening again = open([&] {
        // Display mode is still on when the form opens again, and the cursor may sit on another
        // subject.
        EXPECT_TRUE(form.cbxDisp->isChecked());
        EXPECT_FALSE(form.edtInputNaishin->isEnabled());
        form.sgrInputNaishin->setCurrentCell(4, 2);
        EXPECT_EQ(form.sgrInputNaishin->col(), 4);
        form.cbxDisp->click();
        EXPECT_TRUE(form.edtInputNaishin->isEnabled());
        // Leaving display mode puts the cursor back on column 5 and the panel on 数学.
        EXPECT_EQ(form.sgrInputNaishin->col(), 5);
        EXPECT_EQ(form.lblKyoka->text(), "数学");
    });
    ASSERT_TRUE(again.opened);
    EXPECT_TRUE(school.boxes.errors.isEmpty());
}

TEST_F(NaishinForm, TechnologyTeachersEnterTechAndHome) {
    // Teacher subjects 9 and 10 both enter into column 11, 技家.
    for (int kyoka : {9, 10}) {
        SCOPED_TRACE(kyoka);
        school.setTeacher(kyoka);
        const CellMap before = XlrdCells(school.naishin());
        const Opening o = open([&] {
            EXPECT_EQ(form.sgrInputNaishin->col(), 11);
            EXPECT_EQ(form.lblKyoka->text(), "技家");
            form.sgrInputNaishin->setRow(4);
            // Types 3 for subject 9 and 4 for subject 10 on slot 4, whose mark is cell J5.
            type(QString::number(kyoka - 6));
            form.btnClose->click();
        });
        ASSERT_TRUE(o.opened);
        const CellMap changes = Changes(before, XlrdCells(school.naishin()));
        ASSERT_EQ(changes.size(), 1u);
        // The one changed cell is J5, whichever of the two subjects the teacher has.
        EXPECT_EQ(changes.begin()->first, "Data!J5");
    }
}

TEST_F(NaishinForm, TheDialogPreselectsTheTermOfTheMonthAndTheHomeroomGrade) {
    TfrmSelectNaishin &dialog = *school.selectNaishin;
    // Each case gives the month, the homeroom grade, and the column (grade − 1) and row (term)
    // expected to be preselected. Months 3 and 1 give term 3, 5 gives term 1, 8 and 10 give term
    // 2. With homeroom grade 0 the expected column is the one left by the previous case: 0 at
    // first, 2 after the October case.
    struct Case {
        int month;
        int homeroom;
        int col, row;
    } cases[] = {{3, 0, 0, 3}, {5, 2, 1, 1}, {10, 3, 2, 2}, {8, 0, 2, 2}, {1, 1, 0, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        school.boxes.date = QDate(2026, c.month, 10);
        // Sets the homeroom grade of the first class of Teacher[1].
        school.teachers.Teacher[1].TeacherClass[0].Grade = static_cast<std::uint8_t>(c.homeroom);
        const testing::ModalRun run = testing::RunModal(dialog, [&] {
            EXPECT_EQ(dialog.grid->col(), c.col);
            EXPECT_EQ(dialog.grid->row(), c.row);
            EXPECT_EQ(dialog.grid->cell(c.col, 2), "２学期内申");
            dialog.btnOK->click();
        });
        EXPECT_TRUE(run.wasOpen);
        // OK hands the selection on: SelectedGrade is the column + 1 and SelectedTerm is the row.
        EXPECT_EQ(SelectedGrade, c.col + 1);
        EXPECT_EQ(SelectedTerm, c.row);
    }
    EXPECT_EQ(dialog.windowTitle(), "frmSelectNaishin");
    EXPECT_EQ(dialog.grid->cell(1, 0), "２年");
}

TEST_F(NaishinForm, FailuresOfOpeningAndSaving) {
    struct Case {
        const char *what;
        std::function<void()> spoil;
        QString error;
    } cases[] = {
        {"no classes", [&] { school.setClassCounts(3, 0, 1); },
         "2年の学級数が 0 です。KurasuSu.xls に 1 から 10 までの学級数を入れてください."},
        {"no workbook", [&] { std::filesystem::rename(school.naishin(), school.naishin().string() + ".away"); }, ""},
        {"no subject", [&] { school.setTeacher(11); }, "この教科の内申は入力できません."},
    };
    // Each case spoils one thing and expects the form refused with its error text and no data left
    // loaded. It then restores the two classes, teacher 2 and the workbook, so the next case
    // starts from a working school.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        school.boxes.errors.clear();
        testing::ExpectRefusedOpening(open([] {}), form, school.boxes, c.error);
        EXPECT_EQ(CurNaishinData, nullptr);
        school.setClassCounts(3, 2, 1);
        school.setTeacher(2);
        if (std::filesystem::exists(school.naishin().string() + ".away"))
            std::filesystem::rename(school.naishin().string() + ".away", school.naishin());
    }

    // The save failure: after one entry the workbook is moved away, so the close cannot write it.
    school.boxes.errors.clear();
    const Opening o = open([&] {
        form.sgrInputNaishin->setRow(1);
        type("5");
        const std::filesystem::path held = school.naishin().string() + ".away";
        std::filesystem::rename(school.naishin(), held);
        form.btnClose->click();
        // The failed save keeps the form open with one error shown, the wait dialog hidden and
        // slot 1 still marked modified.
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(school.boxes.errors.size(), 1);
        EXPECT_FALSE(frmWait->isVisible());
        EXPECT_EQ(CurNaishinData->Modified[1], 1);
        std::filesystem::rename(held, school.naishin());
        // With the workbook back, the window manager's close is still ignored; only the close
        // button saves and hides the form.
        testing::WindowManagerClose(form);
        EXPECT_TRUE(form.isVisible());
        form.btnClose->click();
        EXPECT_FALSE(form.isVisible());
    });
    ASSERT_TRUE(o.opened);
    // The kept 5 reaches D2 on the second try.
    EXPECT_EQ(XlrdCells(school.naishin()).at("Data!D2"), "5");
}

}  // namespace
}  // namespace dorv

// The parent-conference sheets of the sample school, printed through their
// form into PDF files and looked at with poppler's tools; the single-sheet
// checks and a failed load.
#include "one_sheet_cases.h"
#include "pdf_tools.h"
#include "sample_kondan_fixture.h"
#include "schooldata/access.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <string>

namespace dorv {
namespace {

class SampleConferenceSheets : public testing::SampleKondanTest {
protected:
    // Opens the sample with term 1 and test kind 0, number 3 selected; expectSelectionUnchanged
    // checks these same four values, so the two must change together.
    void SetUp() override { open(QDate(2026, 6, 15), 1, {0, 3}); }
    void expectSelectionUnchanged() const {
        EXPECT_EQ(SelectedTerm, 1);
        EXPECT_EQ(SelectedTest, 3);
        EXPECT_EQ(TestId.TestKind, 0);
        EXPECT_EQ(TestId.TestNo, 3);
    }
    // Counts the student slots that have a name. Slots run from 1 to ClassCountOfGrade times
    // kStudentsPerClass, so three classes of 40 would check slots 1 to 120.
    int namedStudents() const {
        int n = 0;
        for (int slot = 1; slot <= ClassCountOfGrade * kStudentsPerClass; ++slot) n += !names_->Names[slot].empty();
        return n;
    }
};

TEST_F(SampleConferenceSheets, AllSheetsOnePortraitA4PagePerStudent) {
    form_->loadDataSet();
    expectSelectionUnchanged();
    ASSERT_TRUE(form_->hasDataSet());
    form_->btnPrintOut->click();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    // There is no printer, so the whole print goes to one PDF file rather than one file per sheet.
    ASSERT_EQ(pdfs().size(), 1);
    const QString pdf = pdfs()[0];
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("懇談資料_"));
    const QString info = testing::PdfInfo(pdf);
    EXPECT_TRUE(info.contains("595 x 842 pts (A4)")) << info.toStdString();
    // Without this, a sheet set with no named students would pass the page count as zero against
    // zero.
    ASSERT_GT(namedStudents(), 0);
    EXPECT_EQ(testing::PdfPageCount(pdf), namedStudents());

    const QString page1 = testing::PdfText(pdf, 1);
    for (const char *word :
         {"令和08年度１学期懇談資料", "ノルベ市立中学校", "国語", "英語", "技家", "５計", "５平均", "素点", "平均"})
        EXPECT_TRUE(page1.contains(word)) << word << "\n" << page1.toStdString();
    EXPECT_TRUE(page1.contains(QString::fromStdString(teiki_.TestName[1][1])));
    // Only the first four characters of the first item are required, so the check still holds if
    // the sheet shows the item shortened.
    EXPECT_TRUE(page1.contains(QString::fromStdString(kanten_->Koumoku[0][0]).left(4)));
    const QString fonts = testing::PdfFonts(pdf);
    EXPECT_TRUE(fonts.contains("IPAPGothic") && fonts.contains("IPAGothic")) << fonts.toStdString();
    EXPECT_TRUE(testing::AllFontsEmbedded(fonts)) << fonts.toStdString();
    EXPECT_TRUE(sandbox_->services.errors.isEmpty()) << sandbox_->services.errors.join("\n").toStdString();
    // One message for the whole print, not one per sheet.
    EXPECT_EQ(sandbox_->services.messages,
              QStringList{"プリンタが見つからないため、ファイル " + pdf + " に保存しました"});
    testing::KeepForLooking(pdf, "kondan-grade1-term1.pdf");
}

TEST_F(SampleConferenceSheets, OneSheetChecksItsClassAndNumber) {
    form_->loadDataSet();
    // The last free number of class 1 makes the fifth case land on a slot with no student.
    const std::string free = std::to_string(testing::LastFreeNumberOfClass1(*names_));
    testing::ExpectOneSheetCases(*form_, *sandbox_,
                                 {
                                     {"1", "43", 1, 0, 0},
                                     {"0", "1", 2, 0, 0},
                                     {"99", "1", 3, 0, 0},
                                     {"x", "1", 3, 1, 0},           // not a whole number: the conversion error
                                     {"1", free.c_str(), 4, 1, 0},  // a free slot: no job, but told
                                     {"1", "1", 5, 1, 1},           // and where the sheet went
                                 });
    // Messages pile up over all the cases. The third numbers run 1, 2, 3, 3, 4, 5, so message 3
    // comes from the free-slot case, and the "x" case adds an error instead.
    EXPECT_EQ(sandbox_->services.messages.value(0), "組、番号が正しくありません");
    EXPECT_EQ(sandbox_->services.messages.value(3).toStdString(),
              "1組" + free + "番には生徒がいないため、印刷するものがありません");
    ASSERT_FALSE(sandbox_->services.errors.isEmpty());
    EXPECT_EQ(sandbox_->services.errors[0], "'x' は整数ではありません.");
    // Only the last case prints, so there is one PDF with a single page.
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_EQ(testing::PdfPageCount(pdfs()[0]), 1);
    EXPECT_TRUE(testing::PdfText(pdfs()[0], 1).contains("1年1組1番"));
    EXPECT_NE(form_->result(), QDialog::Accepted);  // the form stays open for the next sheet
}

TEST_F(SampleConferenceSheets, AFailedLoadKeepsTheSelectionAndPrintsNothing) {
    // Test names must be loaded first, because the file to remove is named after the second
    // regular test.
    teiki_.LoadTestNames();
    const auto grade1 = std::filesystem::path(sandbox_->gradeFolder(1).toStdString());
    // Without this workbook, loadDataSet throws partway through its loads.
    std::filesystem::remove(grade1 / (teiki_.TestName[1][2] + ".xls"));
    EXPECT_ANY_THROW(form_->loadDataSet());
    EXPECT_FALSE(form_->hasDataSet());
    // The selection is put back even when the load fails.
    expectSelectionUnchanged();
    form_->btnPrintOut->click();
    // Printing without a data set writes no file.
    EXPECT_TRUE(pdfs().isEmpty());
}

}  // namespace
}  // namespace dorv

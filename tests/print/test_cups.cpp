// Jobs for a real printer, against a CUPS scheduler of the test's own: a
// laser-like printer that cannot print closer than 6.35 mm to the edge
// still gets A4 in the orientation asked for, a printer without A4 paper
// is told and gets nothing, and a queue that rejects jobs, a stopped queue
// and a printer removed after it was chosen are told in Japanese by the
// layer and by every sheet's form. A print with nothing to print starts no
// job and says so; one with printers but no default one becomes a PDF and
// says that no default printer is set.
#include "print/forms/DorvPrintIchiran.h"
#include "print/layer/print_job.h"
#include "print/layer/print_system.h"
#include "print/stats/calc_test.h"
#include "schooldata/globals.h"

#include "cups_sandbox.h"
#include "one_sheet_cases.h"
#include "pdf_tools.h"
#include "sample_kojin_fixture.h"
#include "sample_kondan_fixture.h"
#include "tests/scoped_seam.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dorv {
namespace {

using testing::CupsSandbox;
using testing::kGone;
using testing::kLetterOnly;
using testing::kWideMargins;

// The scheduler up, `printer` the default one and accepting jobs.
void UsePrinter(const testing::CupsPrinter &printer) {
    CupsSandbox &cups = CupsSandbox::get();
    ASSERT_TRUE(cups.problem().isEmpty()) << cups.problem().toStdString();
    ASSERT_TRUE(cups.makeDefault(printer.name));
    ASSERT_TRUE(cups.accept(printer.name, true));
    ASSERT_TRUE(cups.enable(printer.name, true));
    ASSERT_EQ(print::PrintSystem().defaultPrinter(), printer.name);
}

std::string What(const std::function<void()> &action) {
    try {
        action();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no error";
}

// 600 dpi, 18-point margins: what is left of A4's 595 x 842 points.
constexpr int kShort = (595 - 36) * 600 / 72;
constexpr int kLong = (842 - 36) * 600 / 72;

TEST(PrinterJob, WideMarginsKeepTheOrientationAndTheDocumentReachesThePrinter) {
    UsePrinter(kWideMargins);
    struct Case {
        print::Orientation orientation;
        int width, height;
        const char *size;
    };
    for (const Case c : {Case{print::Orientation::Landscape, kLong, kShort, "842 x 595 pts (A4)"},
                         Case{print::Orientation::Portrait, kShort, kLong, "595 x 842 pts (A4)"}}) {
        const int before = CupsSandbox::get().documents().size();
        {
            print::PrintJob job("成績一覧表", c.orientation);
            EXPECT_TRUE(job.pdfPath().isEmpty());
            EXPECT_NEAR(job.canvas().pageWidth(), c.width, 3);
            EXPECT_NEAR(job.canvas().pageHeight(), c.height, 3);
            job.canvas().textOut(0, 0, "WMW");
            job.end();
        }
        const QStringList documents = CupsSandbox::get().documents();
        ASSERT_EQ(documents.size(), before + 1);
        const QString info = testing::PdfInfo(documents.last());
        EXPECT_TRUE(info.contains(c.size)) << info.toStdString();
        // The text starts at the printer's margin, not at 5 mm.
        double x0, y0, x1, y1;
        ASSERT_TRUE(testing::WordBox(testing::PdfBboxes(documents.last()), "WMW", x0, y0, x1, y1));
        EXPECT_NEAR(x0, 18, 1);
        EXPECT_NEAR(y0, 18, 1.5);
    }
}

TEST(PrinterJob, APrinterWithoutA4IsToldAndGetsNothing) {
    UsePrinter(kLetterOnly);
    const int before = CupsSandbox::get().documents().size();
    EXPECT_EQ(What([] { print::PrintJob job("成績一覧表", print::Orientation::Landscape); }),
              "プリンタ dorv_letter は A4 横 の用紙に印刷できません。印刷は行われていません");
    EXPECT_EQ(CupsSandbox::get().documents().size(), before);
}

TEST(PrinterJob, ARejectedJobIsToldNamingThePrinter) {
    UsePrinter(kWideMargins);
    ASSERT_TRUE(CupsSandbox::get().accept(kWideMargins.name, false));
    const int before = CupsSandbox::get().documents().size();
    const std::string what = What([] {
        print::PrintJob job("個人票", print::Orientation::Portrait);
        job.canvas().textOut(0, 0, "x");
        job.end();
    });
    EXPECT_EQ(what, "プリンタ dorv_wide は印刷を受け付けない状態です。印刷は行われていません");
    EXPECT_EQ(CupsSandbox::get().documents().size(), before);
    // A job that raised before its end hands nothing over either.
    ASSERT_TRUE(CupsSandbox::get().accept(kWideMargins.name, true));
    What([] {
        print::PrintJob job("個人票", print::Orientation::Portrait);
        job.canvas().textOut(0, 0, "x");
        throw std::runtime_error("a sheet failed");
    });
    EXPECT_EQ(CupsSandbox::get().documents().size(), before);
}

TEST(PrinterJob, AStoppedQueueTakesTheJobAndHoldsIt) {
    UsePrinter(kWideMargins);
    ASSERT_TRUE(CupsSandbox::get().enable(kWideMargins.name, false));
    const int before = CupsSandbox::get().documents().size();
    print::PrintJob job("個人票", print::Orientation::Portrait);
    job.canvas().textOut(0, 0, "x");
    EXPECT_EQ(What([&] { job.end(); }), "no error");
    EXPECT_TRUE(job.waiting());
    EXPECT_EQ(CupsSandbox::get().documents().size(), before + 1);
    ASSERT_TRUE(CupsSandbox::get().enable(kWideMargins.name, true));
    print::PrintJob working("個人票", print::Orientation::Portrait);
    working.canvas().textOut(0, 0, "x");
    working.end();
    EXPECT_FALSE(working.waiting());
}

TEST(PrinterJob, APrinterRemovedAfterTheChoiceIsNotFound) {
    ASSERT_TRUE(CupsSandbox::get().add(kGone));
    UsePrinter(kGone);
    const int before = CupsSandbox::get().documents().size();
    EXPECT_EQ(What([] {
                  print::PrintJob job("個人票", print::Orientation::Portrait);
                  job.canvas().textOut(0, 0, "x");
                  ASSERT_TRUE(CupsSandbox::get().remove(kGone.name));
                  job.end();
              }),
              "プリンタ dorv_gone が見つかりません。印刷は行われていません");
    EXPECT_EQ(CupsSandbox::get().documents().size(), before);
}

// A print system whose default printer, dorv_gone, is taken away as soon as
// a job has chosen it.
class RemovedOnceChosen : public print::PrintingSystem {
public:
    QString defaultPrinter() override {
        CupsSandbox &cups = CupsSandbox::get();
        EXPECT_TRUE(cups.add(kGone) && cups.makeDefault(kGone.name));
        const QString chosen = PrintingSystem::defaultPrinter();
        EXPECT_TRUE(cups.remove(chosen));
        return chosen;
    }

private:
    testing::ScopedSeam<&print::SetPrintSystem> installed_{this};
};

// One print button of a form, and whether the form closes after a print
// that went through.
struct Press {
    QDialog *form;
    QPushButton *button;
    bool closes;
};

// What each press ends in: exactly one error box or one message box with
// `text` (none for an empty one), never a PDF instead, `documents` documents more at the scheduler.
// A form stays open after an error.
struct Outcome {
    bool error;
    QString text;
    int documents;
};

void ExpectEach(const testing::SamplePrintSandbox &sandbox, const std::vector<Press> &presses, const Outcome &outcome) {
    for (const Press &p : presses) {
        SCOPED_TRACE(p.button->objectName().toStdString() + " of " + p.form->objectName().toStdString());
        const QStringList errors = sandbox.services.errors;
        const QStringList messages = sandbox.services.messages;
        const int documents = CupsSandbox::get().documents().size();
        p.form->setResult(-1);
        p.button->click();
        const auto shown = [](const QStringList &boxes) { return boxes.join('\n').toStdString(); };
        // The error box ends its text with a full stop, as every error box does.
        const QStringList told{outcome.error ? outcome.text + "." : outcome.text};
        EXPECT_EQ(shown(sandbox.services.errors), shown(outcome.error ? errors + told : errors));
        EXPECT_EQ(shown(sandbox.services.messages),
                  shown(outcome.error || outcome.text.isEmpty() ? messages : messages + told));
        EXPECT_EQ(p.form->result(), p.closes && !outcome.error ? QDialog::Accepted : -1);
        EXPECT_EQ(CupsSandbox::get().documents().size(), documents + outcome.documents);
        EXPECT_TRUE(sandbox.pdfs().isEmpty());
    }
}

class PrinterTestSheets : public testing::SampleKojinTest {
protected:
    void SetUp() override {
        UsePrinter(kWideMargins);
        if (IsSkipped() || HasFatalFailure()) return;
        toPrinter_ = true;
        open(QDate(2026, 6, 15), 2, {1, 1});
        form_->edtClass->setText("1");
        form_->edtNumber->setText("1");
    }
    // The class list and both buttons of the individual result sheet.
    std::vector<Press> presses() {
        return {{&ichiran_, ichiran_.btnPrintDo, true},
                {form_.get(), form_->btnPrintOut, true},
                {form_.get(), form_->btnPrintOne, false}};
    }
    TfrmPrintIchiran ichiran_;
};

TEST_F(PrinterTestSheets, ARejectingQueueIsToldAndTheFormsStayOpen) {
    ASSERT_TRUE(CupsSandbox::get().accept(kWideMargins.name, false));
    ExpectEach(*sandbox_, presses(),
               {true, "プリンタ dorv_wide は印刷を受け付けない状態です。印刷は行われていません", 0});
    EXPECT_FALSE(wait_.isVisible());
}

TEST_F(PrinterTestSheets, AStoppedQueueIsToldAndTheJobWaits) {
    ASSERT_TRUE(CupsSandbox::get().enable(kWideMargins.name, false));
    ExpectEach(*sandbox_, presses(), {false, "プリンタ dorv_wide は停止しています。印刷はキューで待っています", 1});
    // A working printer: nothing to tell.
    ASSERT_TRUE(CupsSandbox::get().enable(kWideMargins.name, true));
    ExpectEach(*sandbox_, {{form_.get(), form_->btnPrintOne, false}}, {false, {}, 1});
}

TEST_F(PrinterTestSheets, APrinterRemovedAfterTheChoiceIsNotFound) {
    RemovedOnceChosen system;
    ExpectEach(*sandbox_, presses(), {true, "プリンタ dorv_gone が見つかりません。印刷は行われていません", 0});
}

TEST_F(PrinterTestSheets, NothingToPrintStartsNoJobAndSaysSo) {
    const std::string free = std::to_string(testing::LastFreeNumberOfClass1(*names_));
    form_->edtNumber->setText(QString::fromStdString(free));
    ExpectEach(*sandbox_, {{form_.get(), form_->btnPrintOne, false}},
               {false, QString::fromStdString("1組" + free + "番には生徒がいないため、印刷するものがありません"), 0});
    // A grade without classes.
    CurCalcTest->compute(0, *CurNameData, *CurSotenData);
    ExpectEach(*sandbox_, {{&ichiran_, ichiran_.btnPrintDo, true}},
               {false, "2年には組がないため、印刷するものがありません", 0});
    ExpectEach(*sandbox_, {{form_.get(), form_->btnPrintOut, true}},
               {false, "2年には生徒がいないため、印刷するものがありません", 0});
}

// Printers the scheduler knows, none of them the default one (the default
// printer was taken away); then no printer at all. Each press writes its
// PDF, hands nothing to the scheduler and tells why the sheet became a file.
TEST_F(PrinterTestSheets, WithoutADefaultPrinterTheSheetsBecomePdfsAndSayWhy) {
    CupsSandbox &cups = CupsSandbox::get();
    ASSERT_TRUE(cups.add(kGone) && cups.makeDefault(kGone.name) && cups.remove(kGone.name));
    ASSERT_EQ(print::PrintSystem().defaultPrinter(), "");
    // The printers come back for the tests after this one, however it ends.
    struct Restore {
        ~Restore() {
            for (const testing::CupsPrinter &p : {kWideMargins, kLetterOnly})
                if (!CupsSandbox::get().add(p)) ADD_FAILURE() << "cannot add " << p.name.toStdString() << " again";
        }
    } restore;
    struct Case {
        const char *what;
        std::function<bool()> change;  // of the scheduler's printers, before the presses
        const char *why;
    };
    const Case cases[] = {
        {"printers, no default", [] { return true; }, "既定のプリンタが設定されていない"},
        {"no printer", [&] { return cups.remove(kWideMargins.name) && cups.remove(kLetterOnly.name); },
         "プリンタが見つからない"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.change());
        for (const Press &p : presses()) {
            SCOPED_TRACE(p.button->objectName().toStdString() + " of " + p.form->objectName().toStdString());
            const QStringList pdfs = sandbox_->pdfs();
            const int documents = cups.documents().size();
            const qsizetype messages = sandbox_->services.messages.size();
            p.form->setResult(-1);
            p.button->click();
            EXPECT_TRUE(sandbox_->services.errors.isEmpty()) << sandbox_->services.errors.join('\n').toStdString();
            ASSERT_EQ(sandbox_->pdfs().size(), pdfs.size() + 1);
            QString pdf;
            for (const QString &path : sandbox_->pdfs())
                if (!pdfs.contains(path)) pdf = path;
            EXPECT_GT(testing::PdfPageCount(pdf), 0);
            ASSERT_EQ(sandbox_->services.messages.size(), messages + 1);
            EXPECT_EQ(sandbox_->services.messages.last().toStdString(),
                      c.why + ("ため、ファイル " + pdf + " に保存しました").toStdString());
            EXPECT_EQ(p.form->result(), p.closes ? QDialog::Accepted : -1);
            EXPECT_EQ(cups.documents().size(), documents);
        }
    }
}

class PrinterConferenceSheets : public testing::SampleKondanTest {
protected:
    void SetUp() override {
        UsePrinter(kWideMargins);
        if (IsSkipped() || HasFatalFailure()) return;
        toPrinter_ = true;
        open(QDate(2026, 6, 15), 1, {0, 3});
        form_->loadDataSet();
        form_->edtClass->setText("1");
        form_->edtNumber->setText("1");
    }
    std::vector<Press> presses() {
        // The whole-grade print last: the form lets its data set go when it
        // closes.
        return {{form_.get(), form_->btnPrintOne, false}, {form_.get(), form_->btnPrintOut, true}};
    }
};

TEST_F(PrinterConferenceSheets, ARejectingQueueIsToldAndTheFormStaysOpen) {
    ASSERT_TRUE(CupsSandbox::get().accept(kWideMargins.name, false));
    ExpectEach(*sandbox_, presses(),
               {true, "プリンタ dorv_wide は印刷を受け付けない状態です。印刷は行われていません", 0});
}

TEST_F(PrinterConferenceSheets, AStoppedQueueIsToldAndTheJobWaits) {
    ASSERT_TRUE(CupsSandbox::get().enable(kWideMargins.name, false));
    ExpectEach(*sandbox_, presses(), {false, "プリンタ dorv_wide は停止しています。印刷はキューで待っています", 1});
}

TEST_F(PrinterConferenceSheets, APrinterRemovedAfterTheChoiceIsNotFound) {
    RemovedOnceChosen system;
    ExpectEach(*sandbox_, presses(), {true, "プリンタ dorv_gone が見つかりません。印刷は行われていません", 0});
}

TEST_F(PrinterConferenceSheets, NothingToPrintStartsNoJobAndSaysSo) {
    const std::string free = std::to_string(testing::LastFreeNumberOfClass1(*names_));
    form_->edtNumber->setText(QString::fromStdString(free));
    ExpectEach(*sandbox_, {{form_.get(), form_->btnPrintOne, false}},
               {false, QString::fromStdString("1組" + free + "番には生徒がいないため、印刷するものがありません"), 0});
    ClassCountOfGrade = 0;
    ExpectEach(*sandbox_, {{form_.get(), form_->btnPrintOut, true}},
               {false, "1年には生徒がいないため、印刷するものがありません", 0});
}

}  // namespace
}  // namespace dorv

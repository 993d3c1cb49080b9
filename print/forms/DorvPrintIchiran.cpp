/*
 * Builds the result-list dialog and runs its print. The print button calls printList, then closes
 * the form with accept whether or not anything was printed; the close button rejects. printList
 * checks the statistics and score globals, builds an IchiranSource from them and the roster, and
 * draws every class onto a landscape job in a Mincho font. It then ends the job and reports where
 * the print went.
 */
#include "print/forms/DorvPrintIchiran.h"

#include <QPushButton>

#include <memory>

#include "desktop/error_box.h"
#include "desktop/fonts.h"
#include "desktop/services.h"
#include "print/layer/print_job.h"
#include "print/pages/ichiran_page.h"
#include "print/stats/calc_test.h"
#include "print/stats/stats_roster.h"
#include "schooldata/globals.h"
#include "schooldata/name_data.h"
#include "schooldata/settings.h"
#include "schooldata/soten_data.h"
#include "schooldata/test_names.h"

namespace dorv {

// Starts null; nothing in this file assigns it.
TfrmPrintIchiran *frmPrintIchiran = nullptr;

TfrmPrintIchiran::TfrmPrintIchiran(QWidget *parent) : Form(parent) {
    setObjectName("frmPrintIchiran");
    setBorder(Border::Dialog);
    setWindowTitle("成績一覧");
    setClientSize(354, 221);
    setBackground(QColor(128, 0, 0));
    SetUiFont(this, kMsPGothic, 12);

    btnPrintDo = new QPushButton("印刷実行", this);
    btnPrintDo->setObjectName("btnPrintDo");
    SetUiFont(btnPrintDo, kMsPGothic, 19);
    btnPrintDo->setGeometry(56, 40, 105, 81);
    connect(btnPrintDo, &QPushButton::clicked, this, Guarded([this] { btnPrintDoClick(); }, this));

    btnClose = new QPushButton("終了", this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(232, 136, 75, 25);
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }, this));
    setCancelButton(btnClose);
}

void TfrmPrintIchiran::btnPrintDoClick() {
    printList();
    // accept follows even when printList returned early, so a grade with no classes still closes
    // the form after its message.
    accept();
}

void TfrmPrintIchiran::btnCloseClick() { reject(); }

QString TfrmPrintIchiran::printList() {
    const TCalcTest *calc = CurCalcTest;
    // Nothing computed yet: no job at all.
    if (calc == nullptr || calc->CalcGrade < 1 || calc->CalcGrade > 3 || CurSotenData == nullptr) return {};
    // Statistics exist but the grade has no classes: the user gets a message instead of a silent
    // return, and no job is opened.
    if (calc->ClassCount == 0) {
        Services().showMessage(this,
                               QStringLiteral("%1年には組がないため、印刷するものがありません").arg(calc->CalcGrade));
        return {};
    }
    SubjectCount = IchiranSubjectCount(*calc);

    // ownNames is filled only if RosterOfStatistics builds a roster of its own, and `names` may
    // refer into it, so it must outlive `source` and the job.
    std::unique_ptr<TNameData> ownNames;
    const TNameData &names = RosterOfStatistics(*calc, ownNames);
    const IchiranSource source{*calc, names, *CurSotenData, IchiranTestName(*calc, CurTeikiTestName, CurJitsuTestName),
                               SchoolName};

    print::PrintJob job(QStringLiteral("成績一覧表"), print::Orientation::Landscape);
    print::Canvas &canvas = job.canvas();
    print::CanvasFont font = canvas.font();
    font.Name = std::string(print::kMsMincho);
    canvas.setFont(font);
    // Scale comes from the form's logical horizontal DPI and the canvas's horizontal and vertical
    // DPI, so the page layout follows the output device's resolution.
    const IchiranScale scale = IchiranScale::forResolution(logicalDpiX(), canvas.dpiX(), canvas.dpiY());
    PrintClassLists(canvas, source, scale);
    // The job is ended before it is reported and before pageCount and pdfPath are read.
    job.end();
    print::TellWhereThePrintWent(this, job);
    // A job of zero pages returns "" even if a PDF path was set; otherwise the path, which is ""
    // when the job went to a printer.
    return job.pageCount() > 0 ? job.pdfPath() : QString();
}

}  // namespace dorv

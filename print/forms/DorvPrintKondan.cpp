/*
 * Prints parent-conference sheets from a KondanData set that the form loads on show and drops on
 * close. SourceOf joins that set with the roster, the viewpoint data, both test-name sets, the
 * school name and the era text. Both print buttons open a portrait job, draw with
 * PrintKondanSheet, end the job and report where it went. Class counts come from the global
 * ClassCountOfGrade rather than from statistics.
 */
#include "print/forms/DorvPrintKondan.h"

#include <QPushButton>

#include "desktop/fonts.h"
#include "desktop/services.h"
#include "dialogs/DorvInputWait.h"
#include "print/forms/nendo_era_today.h"
#include "print/layer/print_job.h"
#include "print/pages/kondan_page.h"
#include "print/pages/sheet_loop.h"
#include "schooldata/access.h"
#include "schooldata/globals.h"
#include "schooldata/kanten_data.h"
#include "schooldata/name_data.h"
#include "schooldata/settings.h"
#include "schooldata/test_names.h"

namespace dorv {

TfrmPrintKondan *frmPrintKondan = nullptr;

namespace {

KondanSource SourceOf(const KondanData &data) {
    // Requires CurNameData, CurKantenData and both test-name globals to be set, since each is
    // dereferenced here.
    return {data, *CurNameData, *CurKantenData, *CurTeikiTestName, *CurJitsuTestName, SchoolName, NendoEraText()};
}

}  // namespace

TfrmPrintKondan::TfrmPrintKondan(QWidget *parent)
    : StudentSheetForm({"frmPrintKondan", "懇談資料の印刷", 259, 247, 121, 169}, parent) {
    SetUiFont(btnPrintOne, kMsPGothic, 13);
    // White text needs a dark face to be read.
    SetTextColour(btnPrintOne, Qt::white);
    QPalette face = btnPrintOne->palette();
    face.setColor(QPalette::Button, colours::navy);
    btnPrintOne->setPalette(face);
}

TfrmPrintKondan::~TfrmPrintKondan() = default;

void TfrmPrintKondan::formShow() { loadDataSet(); }

void TfrmPrintKondan::formClose() { data_.reset(); }

void TfrmPrintKondan::loadDataSet() {
    // Each load starts from a new set, replacing any earlier one.
    data_ = std::make_unique<KondanData>();
    try {
        // The busy window is destroyed during unwinding, before the catch runs, so reject happens
        // after it has closed.
        BusyScope busy(frmWait);
        LoadKondanData(*data_, [&busy](int percent) { busy.progress(percent); });
    } catch (...) {
        // No sheet from a half-loaded data set.
        data_.reset();
        reject();
        // Rethrowing passes the failure on to the show step's caller after the form has been
        // rejected and the set freed.
        throw;
    }
}

void TfrmPrintKondan::btnPrintOutClick() {
    // Without a data set or roster, the button does nothing and the form stays open.
    if (data_ == nullptr || CurNameData == nullptr) return;
    // Nothing to print ends the form as a print would: pressing again gives
    // nothing either.
    if (hasStudents(*CurNameData, ClassCountOfGrade, CurNameData->Grade)) {
        // One source serves every sheet of the job.
        const KondanSource source = SourceOf(*data_);
        print::PrintJob job(QStringLiteral("懇談資料"), print::Orientation::Portrait);
        PrintAllStudents(job.canvas(), *CurNameData, ClassCountOfGrade,
                         [&](int c, int n) { PrintKondanSheet(job.canvas(), source, c, n); });
        job.end();
        print::TellWhereThePrintWent(this, job);
    }
    accept();
}

void TfrmPrintKondan::btnPrintOneClick() {
    const auto classNumber = typedClassNumber(ClassCountOfGrade);
    if (!classNumber) return;
    const auto [c, n] = *classNumber;
    // A free slot starts no job at all.
    if (data_ == nullptr || CurNameData == nullptr || !hasStudent(*CurNameData, c, n)) return;
    print::PrintJob job(QStringLiteral("懇談資料"), print::Orientation::Portrait);
    PrintKondanSheet(job.canvas(), SourceOf(*data_), c, n);
    job.end();
    print::TellWhereThePrintWent(this, job);
}

}  // namespace dorv

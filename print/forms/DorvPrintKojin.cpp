/*
 * Prints individual result sheets, for every student or for one typed class and number, using the
 * frequency view's charts. Prepare builds a KojinPrint (roster plus KojinSource) from the current
 * statistics globals. RunJob opens a portrait job behind the busy window, refills every chart's
 * series 0 with the grade's merged bands, then lets a callback draw the sheets. For each sheet,
 * PrintKojinCharts rewrites series 1 to mark the student's bands and draws the charts, then
 * PrintKojinText adds the text. The charts are shared state in frmDispDosu, so series 0 is set
 * once per job and series 1 is redone per student.
 */
#include "print/forms/DorvPrintKojin.h"

#include <functional>
#include <memory>

#include "desktop/services.h"
#include "dialogs/DorvInputWait.h"
#include "print/forms/nendo_era_today.h"
#include "print/layer/print_job.h"
#include "print/pages/ichiran_page.h"
#include "print/pages/kojin_page.h"
#include "print/pages/sheet_loop.h"
#include "print/stats/calc_test.h"
#include "print/stats/stats_roster.h"
#include "print/views/DorvPrintDispDosu.h"
#include "print/views/dosu_chart.h"
#include "schooldata/access.h"
#include "schooldata/globals.h"
#include "schooldata/name_data.h"
#include "schooldata/settings.h"
#include "schooldata/soten_data.h"
#include "schooldata/test_names.h"

namespace dorv {

TfrmPrintKojin *frmPrintKojin = nullptr;

namespace {

// Series 0 of every chart from the grade's bands with the two lowest merged,
// as the sheet's footnote says.
void FillMergedCharts(const TCalcTest &calc) {
    // Without the frequency view there are no charts; PrintKojinCharts then skips the charts too.
    if (frmDispDosu == nullptr) return;
    // fillCharts runs first, and its series 0 is then replaced with the merged bands below.
    frmDispDosu->fillCharts();
    const GradeBinTable merged = calc.MergeLowBins();
    for (int j = 0; j < TfrmDispDosu::kSubjects; ++j) {
        DosuChart *chart = frmDispDosu->chart(j);
        chart->clearSeries(0);
        // A subject with no graded students keeps series 0 empty. Bars sit at 10*b+5, so band 0 is
        // at x=5 and band 3 at x=35, the middle of each ten-wide band.
        if (calc.GradeCount[j] > 0)
            for (int b = 0; b < TCalcTest::kBands; ++b) chart->addBar(0, 10 * b + 5, merged.Bins[j][b]);
    }
}

// Everything a print needs, held for its length.
struct KojinPrint {
    // Holds a roster only when RosterOfStatistics builds one; source->Names may refer into it, so
    // both fields live for the whole print.
    std::unique_ptr<TNameData> ownNames;
    std::unique_ptr<KojinSource> source;
};

bool Prepare(KojinPrint &print) {
    const TCalcTest *calc = CurCalcTest;
    if (calc == nullptr || calc->CalcGrade < 1 || calc->CalcGrade > 3 || CurSotenData == nullptr) return false;
    const TNameData &names = RosterOfStatistics(*calc, print.ownNames);
    print.source = std::make_unique<KojinSource>(KojinSource{*calc, names, *CurSotenData,
                                                             IchiranTestName(*calc, CurTeikiTestName, CurJitsuTestName),
                                                             SchoolName, SchoolSection, NendoEraText()});
    return true;
}

// One job of the sheets that `sheets` draws, behind the busy window; a job
// the printer refuses raises before anything is told as printed.
void RunJob(QWidget *parent, const KojinPrint &print, const std::function<void(print::Canvas &)> &sheets) {
    print::PrintJob job(QStringLiteral("個人票"), print::Orientation::Portrait);
    {
        // The busy window closes when this block ends, after job.end, so the report below is shown
        // without it.
        BusyScope busy(frmWait);
        busy.progress(50);
        FillMergedCharts(print.source->Calc);
        sheets(job.canvas());
        job.end();
    }
    print::TellWhereThePrintWent(parent, job);
}

}  // namespace

TfrmPrintKojin::~TfrmPrintKojin() = default;

TfrmPrintKojin::TfrmPrintKojin(QWidget *parent)
    : StudentSheetForm({"frmPrintKojin", "個人票の印刷", 251, 252, 201, 201}, parent) {}

// When Prepare fails (no statistics, grade outside 1..3, or no scores), the handler returns and
// the form stays open.
void TfrmPrintKojin::btnPrintOutClick() {
    KojinPrint print;
    if (!Prepare(print)) return;
    const TCalcTest &calc = print.source->Calc;
    // Nothing to print ends the form as a print would: pressing again gives
    // nothing either.
    if (hasStudents(print.source->Names, calc.ClassCount, calc.CalcGrade))
        RunJob(this, print, [&](print::Canvas &canvas) {
            PrintAllStudents(canvas, print.source->Names, calc.ClassCount,
                             [&](int c, int n) { PrintKojinSheet(canvas, *print.source, c, n); });
        });
    accept();
}

void TfrmPrintKojin::btnPrintOneClick() {
    const TCalcTest *calc = CurCalcTest;
    // Without statistics, classCount 0 is passed, so every typed class falls outside 1..0 and
    // typedClassNumber shows its message.
    const int classCount = calc != nullptr ? calc->ClassCount : 0;
    const auto classNumber = typedClassNumber(classCount);
    if (!classNumber) return;
    KojinPrint print;
    if (!Prepare(print)) return;
    const auto [c, n] = *classNumber;
    // A free slot starts no job at all.
    if (!hasStudent(print.source->Names, c, n)) return;
    RunJob(this, print, [&](print::Canvas &canvas) { PrintKojinSheet(canvas, *print.source, c, n); });
}

void TfrmPrintKojin::PrintKojinSheet(print::Canvas &canvas, const KojinSource &source, int classNo, int number) {
    // An empty name at the slot draws nothing, neither charts nor text.
    if (source.Names.Names[SlotOf(classNo, number)].empty()) return;
    PrintKojinCharts(canvas, source, classNo, number);
    PrintKojinText(canvas, source, classNo, number);
}

void TfrmPrintKojin::PrintKojinCharts(print::Canvas &canvas, const KojinSource &source, int classNo, int number) {
    if (frmDispDosu == nullptr) return;
    const TCalcTest &calc = source.Calc;
    const int slot = SlotOf(classNo, number);
    const GradeBinTable merged = calc.MergeLowBins();
    // TestKind 0 gives nine subjects and any other kind gives five; the charts past that count
    // keep series 1 empty.
    const int subjects = calc.CalcTestId.TestKind == 0 ? 9 : 5;
    // Clearing every chart first means no mark from the previous student survives on any chart.
    for (int j = 0; j < TfrmDispDosu::kSubjects; ++j) frmDispDosu->chart(j)->clearSeries(1);
    for (int j = 0; j < subjects; ++j) {
        const int band = KojinBand(source.Scores, slot, j);
        for (int b = 0; b < TCalcTest::kBands; ++b)
            frmDispDosu->chart(j)->addBar(1, 10 * b + 5, b == band ? merged.Bins[j][b] : 0);
    }
    for (int j = 0; j < TfrmDispDosu::kSubjects; ++j)
        if (KojinPrintsChart(calc, j)) canvas.chart(*frmDispDosu->chart(j), KojinChartRect(j));
}

}  // namespace dorv

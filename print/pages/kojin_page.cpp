/*
 * Draws the text of the individual result sheet and supplies the rules the form uses for its
 * charts: where each subject's chart goes, whether it is printed, and which band the student falls
 * in. PrintKojinText switches the canvas to the kKojin units, so that its coordinates share the
 * charts' scale. It then draws the title, the student, the scores, the grade's means and the
 * totals, and finally restores the plain scale. Texts whose length the school decides keep their
 * place and are shrunk only where they would run past the page's right edge.
 */
#include "print/pages/kojin_page.h"

#include "print/pages/fitted_text.h"
#include "print/stats/calc_test.h"
#include "schooldata/access.h"
#include "schooldata/name_data.h"
#include "schooldata/numfmt.h"
#include "schooldata/settings.h"
#include "schooldata/soten_data.h"

namespace dorv {
namespace {

// Only the size changes; the face, colour and other font settings stay.
void SetSize(print::Canvas &canvas, double size) {
    print::CanvasFont font = canvas.font();
    font.Size = size;
    canvas.setFont(font);
}

// The nine subjects by the names the class list uses, then the five-subject
// total and average.
std::string SubjectHeading() {
    std::string line = "　　　　";
    for (int j = 0; j <= 8; ++j) line += std::string(KyokaNames[j]) + "　";
    return line + "５計　５平均";
}

// The texts whose length the school decides (the test's name, the school's
// name and section) keep their place and their font, and come out smaller
// only where they would run off the page's right edge.
void TextOutToTheEdge(print::Canvas &canvas, int x, int y, const std::string &text) {
    // The room is in sheet units. On a page 4724 pixels wide, x = 200 leaves about 4724 / 4.714 -
    // 200 ≈ 802.
    TextOutShrunk(canvas, x, y, text, canvas.pageWidth() / canvas.unitScaleX() - x);
}

}  // namespace

// Each box is 1400 by 1100 pixels. For example, subject 2 gives {500, 3300, 1900, 4400} and
// subject 7 gives {2500, 3300, 3900, 4400}.
print::Rect KojinChartRect(int subject) {
    // 国語..英語 down the left column, 音楽..技家 down the right one.
    if (subject < 5) return {500, 1100 + 1100 * subject, 1900, 2200 + 1100 * subject};
    const int row = subject - 5;
    return {2500, 1100 + 1100 * row, 3900, 2200 + 1100 * row};
}

bool KojinPrintsChart(const TCalcTest &calc, int subject) {
    if (subject < 0 || subject > 8) return false;
    return subject < 5 || calc.HasScores[subject];
}

int KojinBand(const TSotenData &scores, int slot, int subject) {
    const std::uint8_t v = scores.Score[slot][subject];
    if (v > 100) return -1;
    // Examples: 100 and 95 fall in band 9, 19 in band 1, and 0 in band 0.
    return v == 100 ? 9 : v / 10;
}

void PrintKojinText(print::Canvas &canvas, const KojinSource &source, int classNo, int number) {
    // Checked before SlotOf, so that out-of-range input draws nothing.
    if (classNo < 1 || classNo > 10 || number < 1 || number > 42) return;
    const int s = SlotOf(classNo, number);
    const std::string &name = source.Names.Names[s];
    if (name.empty()) return;
    const TCalcTest &calc = source.Calc;
    const bool regular = calc.CalcTestId.TestKind == 0;

    // From here on, every coordinate is in sheet units.
    canvas.setUnitScale(kKojinUnitX, kKojinUnitY);
    print::CanvasFont font = canvas.font();
    font.Colour = print::kBlack;
    canvas.setFont(font);

    SetSize(canvas, 4);
    TextOutToTheEdge(canvas, 200, 40, source.EraText + "年度" + source.TestName + "テスト" + "個人結果");
    SetSize(canvas, 3);
    TextOutToTheEdge(canvas, 360, 85,
                     source.SchoolName + "  " + std::to_string(calc.CalcGrade) + "年" + std::to_string(classNo) + "組" +
                         std::to_string(number) + "番　" + name);
    SetSize(canvas, 2);
    canvas.textOut(100, 120, SubjectHeading());
    canvas.textOut(100, 150, "素点");
    canvas.textOut(100, 180, "平均");

    const int subjects = regular ? 9 : 5;
    for (int j = 0; j < subjects; ++j) {
        const std::uint8_t v = source.Scores.Score[s][j];
        // A score above 100 (absent or empty) leaves its place blank.
        if (v <= 100) canvas.textOut(165 + 50 * j, 150, FormatNumber("%3d", v));
        // The mean is drawn only where the grade has scores in the subject and a nonzero count, so
        // there is no division by zero.
        if (calc.HasScores[j] && calc.GradeCount[j] > 0)
            canvas.textOut(170 + 50 * j, 180,
                           FormatNumber("###", static_cast<double>(calc.GradeSum[j]) / calc.GradeCount[j]));
    }
    const std::int32_t total5 = calc.Total5[s];
    if (total5 <= TCalcTest::kMaxTotal5) {
        canvas.textOut(606, 150, FormatNumber("%3d", total5));
        // For example, a total of 412 gives 82.4.
        canvas.textOut(661, 150, FormatNumber("##.#", total5 / 5.0));
    }
    if (calc.GradeCnt5 > 0) {
        const double mean5 = static_cast<double>(calc.GradeSum5) / calc.GradeCnt5;
        canvas.textOut(606, 180, FormatNumber("###", mean5));
        canvas.textOut(661, 180, FormatNumber("##.#", mean5 / 5));
    }
    canvas.textOut(600, 1160, "※１９点以下はまとめてあります");
    TextOutToTheEdge(canvas, 600, 1200, source.SchoolName + source.SchoolSection);
    // Restores the plain device scale that the caller and the chart drawing expect.
    canvas.setUnitScale(1, 1);
}

}  // namespace dorv

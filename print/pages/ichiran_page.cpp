/*
 * Builds the class result list and draws it one class per page. Each line of the page (title,
 * header, one row per attendance number, class and grade averages) is put together as one
 * fixed-pitch string of padded numbers. A value that is missing is replaced by blanks of the same
 * width, so the later columns stay under their headings. Every position is given in screen units
 * and passes through IchiranScale, which multiplies it by the printer-over-screen ratio and adds a
 * 20-unit margin. The title line is the only one that is measured, so that the school's name never
 * lands on the title.
 */
#include "print/pages/ichiran_page.h"

#include <algorithm>
#include <cmath>

#include "print/pages/fitted_text.h"
#include "print/stats/calc_test.h"
#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/name_data.h"
#include "schooldata/numfmt.h"
#include "schooldata/settings.h"
#include "schooldata/soten_data.h"
#include "schooldata/test_names.h"

namespace dorv {
namespace {

// The count goes through a byte, so it has to stay within 0..255.
std::string Blanks(int count) { return RepeatChar(static_cast<std::uint8_t>(count), ' '); }

// sum / count in the pattern; a count of 0 has no average and leaves the
// field blank at the width the number would take.
std::string Average(std::string_view pattern, double sum, double count, double divisor = 1) {
    if (count == 0) return BlankNumber(pattern);
    return FormatNumber(pattern, sum / count / divisor);
}

// "%5.1f" of sum / count, "(", "%2d" of count, ")": an average with its count.
std::string AverageWithCount(std::string_view avgPattern, std::string_view countPattern, double sum, int count,
                             double divisor = 1) {
    // For example, a sum of 150 over a count of 2 with "%5.1f" and "%2d" gives " 75.0( 2)". With a
    // divisor of 5, a five-subject sum of 1500 over 5 students gives 60.0, the average per
    // subject.
    return Average(avgPattern, sum, count, divisor) + "(" + FormatNumber(countPattern, count) + ")";
}

// Guards every per-class array index that follows; classes are numbered from 1.
bool ClassInRange(int classNo) { return classNo >= 1 && classNo <= TCalcTest::kClasses; }

// The title in the title's font, then the school's name at size 9 in its
// place beside it. A title that reaches that place (a long test name) moves
// the name on to follow it, one full-width blank after it; only where the
// name would then run off the page does it stop at the page's edge, and the
// title is shrunk to end before it. The name is never drawn over the title.
void DrawTitleAndSchool(print::Canvas &canvas, const IchiranScale &scale, const std::string &title,
                        const std::string &school) {
    // The school's width and the full-width gap are measured in the school's font before the title
    // is placed. The title's font is then put back, because the title is measured in it.
    const print::CanvasFont titleFont = canvas.font();
    print::CanvasFont schoolFont = titleFont;
    schoolFont.Size = 9;
    canvas.setFont(schoolFont);
    const double schoolWidth = canvas.textWidth(school);
    const double gap = canvas.textWidth("　");
    canvas.setFont(titleFont);

    const int titleX = scale.printerX(100);
    const double titleEnd = titleX + canvas.textWidth(title);
    int schoolX = scale.printerX(550);
    double room = schoolX - titleX;
    // For example, with titleX 750, a title 3000 wide and a gap of 75, the name moves to 3825. The
    // room becomes 3825 - 75 - 750 = 3000, so the title is drawn at full size.
    if (titleEnd > schoolX) {
        // This is the furthest right the name can start and still end at the page's edge.
        const double lastSchoolX = std::max<double>(titleX, canvas.pageWidth() - schoolWidth);
        schoolX = static_cast<int>(std::ceil(titleEnd + gap));
        if (schoolX > lastSchoolX) schoolX = static_cast<int>(std::floor(lastSchoolX));
        room = schoolX - gap - titleX;
    }
    // The room is smaller than the title only when the name was stopped at the edge. TextOutShrunk
    // then scales the title's font down to fit that room.
    TextOutShrunk(canvas, titleX, scale.printerY(0), title, room);

    // The name sits 8 units lower than the title. Afterwards the title's font is restored for the
    // caller.
    canvas.setFont(schoolFont);
    canvas.textOut(schoolX, scale.printerY(8), school);
    canvas.setFont(titleFont);
}

}  // namespace

// At 96 ppi and 600 dpi this gives a scale of 6.25 and a margin of 125, which are the struct's
// defaults. Each value is clamped to fit its 16-bit field, and a printer dpi of 0 makes every
// position collapse onto the margin.
IchiranScale IchiranScale::forResolution(int screenPpi, int printerDpiX, int printerDpiY) {
    IchiranScale s;
    // A screen that reports no resolution is taken as the usual 96.
    const int ppi = screenPpi > 0 ? std::min(screenPpi, 65535) : 96;
    s.ScreenPpiX = s.ScreenPpiY = static_cast<std::uint16_t>(ppi);
    s.PrinterDpiX = static_cast<std::uint16_t>(std::clamp(printerDpiX, 0, 65535));
    s.PrinterDpiY = static_cast<std::uint16_t>(std::clamp(printerDpiY, 0, 65535));
    // The ratio is taken from the clamped values, so the scale and the margin both agree with the
    // stored dpi.
    const long double sx = static_cast<long double>(s.PrinterDpiX) / ppi;
    const long double sy = static_cast<long double>(s.PrinterDpiY) / ppi;
    s.DotsX20 = static_cast<std::uint16_t>(std::min(sx * 20, 65535.0L));
    s.DotsY20 = static_cast<std::uint16_t>(std::min(sy * 20, 65535.0L));
    s.ScaleX = static_cast<float>(sx);
    s.ScaleY = static_cast<float>(sy);
    return s;
}

// For example, printerX(550) = lrint(3437.5) + 125 = 3438 + 125 = 3563.
int IchiranScale::printerX(int x) const {
    return static_cast<int>(std::lrint(x * static_cast<double>(ScaleX))) + DotsX20;
}
int IchiranScale::printerY(int y) const {
    return static_cast<int>(std::lrint(y * static_cast<double>(ScaleY))) + DotsY20;
}

std::uint8_t IchiranSubjectCount(const TCalcTest &calc) { return calc.CalcTestId.TestKind == 0 ? 9 : 5; }

std::string IchiranTestName(const TCalcTest &calc, const TestNameSet *teiki, const TestNameSet *jitsu) {
    const TestNameSet *set = calc.CalcTestId.TestKind == 0 ? teiki : jitsu;
    // A grade above 3 or a test number above 5 returns "" rather than reading outside the set's
    // table.
    if (set == nullptr || calc.CalcGrade > 3 || calc.CalcTestId.TestNo > 5) return {};
    return set->TestName[calc.CalcGrade][calc.CalcTestId.TestNo];
}

std::string IchiranTitle(int grade, int classNo, const std::string &testName) {
    return "成績一覧表 (" + std::to_string(grade) + "年" + std::to_string(classNo) + "組 " + testName + "テスト)";
}

// The column widths mirror the row line's fields. A five-subject test adds the three-subject and
// rank columns; a regular test adds four more subjects.
std::string IchiranHeaderLine(std::uint8_t subjectCount) {
    std::string line = "No.　名　　　前　 ";
    for (int j = 0; j < 5; ++j) line += " " + std::string(KyokaNames[j]) + "    ";
    line += "  五科計     五平均　";
    if (subjectCount == 5) {
        line += "   三科計　    三平均   校内席次 男女別";
    } else {
        for (int j = 5; j <= 8; ++j) line += " " + std::string(KyokaNames[j]) + "    ";
    }
    return line;
}

std::string IchiranRowLine(const IchiranSource &source, std::uint8_t subjectCount, int classNo, int number) {
    std::string line = FormatNumber("%2d", number) + " ";
    // An out-of-range class or number gives only the padded number, with nothing after it.
    if (!ClassInRange(classNo) || number < 1 || number > kStudentsPerClass) return line;
    const int s = SlotOf(classNo, number);
    const std::string &name = source.Names.Names[s];
    // A free slot gets a marker and blanks, and no scores.
    if (name.empty()) return line + "*" + Blanks(13);
    line += name;

    const TCalcTest &calc = source.Calc;
    const auto &score = source.Scores.Score[s];
    float d5 = 0, d3 = 0;  // single precision, as the sums are kept
    for (int j = 0; j < 5; ++j) {
        const std::uint8_t v = score[j];
        // A score above 100 means absent. That subject adds nothing to d5 or d3, so the deviation
        // totals cover only the subjects that were sat.
        if (v > 100) {
            line += "   欠席  ";
            continue;
        }
        const float d = DeviationValue(v, calc.Mean[j], calc.StdDev[j]);
        d5 += d;
        if (IsThreeSubject(j)) d3 += d;
        line += FormatNumber("%3d", v) + "(" + FormatNumber("%3.1f", d) + ")";
    }

    const std::int32_t total5 = calc.Total5[s];
    // A total above the maximum means there is no complete total. The 22 blanks equal the width of
    // "%4d(%5.1f)%5.1f(%4.1f)": 4+1+5+1+5+1+4+1.
    if (total5 > TCalcTest::kMaxTotal5) {
        line += Blanks(22);
    } else {
        line += FormatNumber("%4d", total5) + "(" + FormatNumber("%5.1f", d5) + ")" +
                FormatNumber("%5.1f", total5 / 5.0) + "(" + FormatNumber("%4.1f", d5 / 5.0) + ")";
    }

    if (subjectCount == 5) {
        const std::int32_t total3 = calc.Total3[s];
        if (total3 > TCalcTest::kMaxTotal3) {
            line += Blanks(22);
        } else {
            line += FormatNumber("%4d", total3) + "(" + FormatNumber("%5.1f", d3) + ")" +
                    FormatNumber("%5.1f", total3 / 3.0) + "(" + FormatNumber("%4.1f", d3 / 3.0) + ")";
        }
        // A rank below 1 means the student has no rank; the blanks match the width of "%6d".
        line += calc.Rank[s] < 1 ? Blanks(6) : FormatNumber("%6d", calc.Rank[s]);
        line += calc.RankBySex[s] < 1 ? Blanks(6) : FormatNumber("%6d", calc.RankBySex[s]);
    } else {
        for (int j = 5; j <= 8; ++j) {
            // A subject the grade has no scores in is blanked at the width of "%3d" plus its six
            // trailing blanks.
            if (!calc.HasScores[j]) line += Blanks(9);
            else if (score[j] > 100) line += "   欠席   ";
            else line += FormatNumber("%3d", score[j]) + Blanks(6);
        }
    }
    return line;
}

std::string IchiranClassAverageLine(const TCalcTest &calc, std::uint8_t subjectCount, int classNo) {
    std::string line = "クラス平均(人数) ";
    // An out-of-range class gets only the label, which avoids indexing the per-class sums.
    if (!ClassInRange(classNo)) return line;
    const int c = classNo;
    for (int j = 0; j < 5; ++j) line += AverageWithCount("%5.1f", "%2d", calc.ClassSum[c][j], calc.ClassTally[c][j]);
    // The same five-subject sum is shown twice: once as the average total, and once divided by 5
    // as the average per subject.
    line += AverageWithCount("%6.1f", "%3d", calc.ClassSum5[c], calc.ClassCnt5[c]) +
            AverageWithCount("%5.1f", "%3d", calc.ClassSum5[c], calc.ClassCnt5[c], 5) + " ";
    if (subjectCount == 5) {
        line += AverageWithCount("%6.1f", "%3d", calc.ClassSum3[c], calc.ClassCnt3[c]) +
                AverageWithCount("%5.1f", "%3d", calc.ClassSum3[c], calc.ClassCnt3[c], 3) + " ";
    } else {
        for (int j = 5; j <= 8; ++j) {
            line += calc.HasScores[j] ? AverageWithCount("%5.1f", "%2d", calc.ClassSum[c][j], calc.ClassTally[c][j])
                                      : Blanks(9);
        }
    }
    return line;
}

std::string IchiranGradeAverageLine(const TCalcTest &calc, std::uint8_t subjectCount) {
    std::string line = "学年　平均(人数)  ";
    // This uses the same layout as the class line, built from the grade-wide sums and counts.
    for (int j = 0; j < 5; ++j) line += AverageWithCount("%4.1f", "%3d", calc.GradeSum[j], calc.GradeCount[j]);
    line += AverageWithCount("%5.1f", "%3d", calc.GradeSum5, calc.GradeCnt5) +
            AverageWithCount("%5.1f", "%3d", calc.GradeSum5, calc.GradeCnt5, 5) + " ";
    if (subjectCount == 5) {
        line += AverageWithCount("%6.1f", "%3d", calc.GradeSum3, calc.GradeCnt3) +
                AverageWithCount("%5.1f", "%3d", calc.GradeSum3, calc.GradeCnt3, 3) + " ";
    } else {
        line += " ";
        for (int j = 5; j <= 8; ++j)
            line +=
                calc.HasScores[j] ? AverageWithCount("%4.1f", "%3d", calc.GradeSum[j], calc.GradeCount[j]) : Blanks(9);
    }
    return line;
}

void PrintClassLists(print::Canvas &canvas, const IchiranSource &source, const IchiranScale &scale) {
    const TCalcTest &calc = source.Calc;
    const std::uint8_t subjectCount = IchiranSubjectCount(calc);
    // One bound for the classes and for the page breaks between them.
    const int classCount = std::min<int>(calc.ClassCount, TCalcTest::kClasses);
    // Each pass takes the font from the canvas, so the face stays the same. The title is set at 18
    // and the body at 9, both fixed-pitch.
    for (int c = 1; c <= classCount; ++c) {
        print::CanvasFont font = canvas.font();
        font.Size = 18;
        font.FixedPitch = true;
        canvas.setFont(font);
        DrawTitleAndSchool(canvas, scale, IchiranTitle(calc.CalcGrade, c, source.TestName), source.SchoolName);
        font.Size = 9;
        canvas.setFont(font);

        // At size 9 this is lrint(15) = 15 units. Row n sits at 15n + 30, so row 42 is at 660, the
        // class average at 690 and the grade average at 720.
        const int lineHeight = static_cast<int>(std::lrint(canvas.font().Size * 5 / 3));
        canvas.textOut(scale.printerX(0), scale.printerY(30), IchiranHeaderLine(subjectCount));
        for (int n = 1; n <= kStudentsPerClass; ++n) {
            // Odd numbers get silver and even numbers white. Row 42 is even, which is what leaves
            // the brush white after each page.
            canvas.setBrushColour(n % 2 == 1 ? print::kSilver : print::kWhite);
            canvas.textOut(scale.printerX(0), scale.printerY(n * lineHeight + 30),
                           IchiranRowLine(source, subjectCount, c, n));
        }
        canvas.textOut(scale.printerX(0), scale.printerY(46 * lineHeight),
                       IchiranClassAverageLine(calc, subjectCount, c));
        canvas.textOut(scale.printerX(0), scale.printerY(48 * lineHeight), IchiranGradeAverageLine(calc, subjectCount));
        // A new page is started only between classes, so there is no trailing empty page, and no
        // page at all when there are no classes.
        if (c < classCount) canvas.newPage();
    }
}

}  // namespace dorv

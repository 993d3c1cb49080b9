// The individual result sheet's text on a recording canvas, and where its
// charts and the student's bands go.
#include "print/pages/kojin_page.h"

#include "print/layer/recording_canvas.h"
#include "print/stats/calc_test.h"
#include "schooldata/name_data.h"
#include "schooldata/soten_data.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorv {
namespace {

// Marks a subject with no score. Band lookup turns it into -1, and the sheet prints nothing for
// it.
constexpr std::uint8_t X = 255;

// A grade of one class: 1-1 山田 80 70 90 60 50 | 音楽 - 美術 absent 保体 7
// 技家 100; 1-2 佐藤 without 社会; 1-3 free. Nobody has 音楽.
struct Grade {
    std::unique_ptr<TNameData> names = std::make_unique<TNameData>();
    std::unique_ptr<TSotenData> scores = std::make_unique<TSotenData>();
    std::unique_ptr<TCalcTest> calc = std::make_unique<TCalcTest>();

    // Every slot starts with no score. Only slots 1 and 2 (class 1, numbers 1 and 2) get students,
    // so slot 3 stays free. The statistics are computed over one class before the grade and test
    // id are set.
    explicit Grade(std::uint8_t kind) {
        for (auto &row : scores->Score)
            for (auto &v : row) v = X;
        names->Names[1] = "山田　太郎　　";
        names->Names[2] = "佐藤　花子　　";
        // Columns are 国語 社会 数学 理科 英語 音楽 美術 保体 技家, the order of the sheet's header.
        const std::uint8_t a[] = {80, 70, 90, 60, 50, X, X, 7, 100};
        // 佐藤 lacks 社会, so only 山田 counts toward the five-subject totals.
        const std::uint8_t b[] = {85, X, 61, 60, 60, X, 40, 90, 30};
        for (int j = 0; j < 9; ++j) {
            scores->Score[1][j] = a[j];
            scores->Score[2][j] = b[j];
        }
        calc->compute(1, *names, *scores);
        calc->CalcGrade = 3;
        calc->CalcTestId = {kind, 2};
    }
    KojinSource source() const {
        // The last value is the era-and-year prefix of the title, and the department follows the
        // school's name in the footer.
        return {*calc, *names, *scores, "２学期中間", "ノルベ市立中学校", "学習指導部", "令和08"};
    }
};

// (x, y) -> text of every text drawn.
std::map<std::pair<int, int>, std::string> Texts(const print::RecordingCanvas &canvas) {
    // Keyed by position, so a later text drawn at the same point replaces an earlier one.
    std::map<std::pair<int, int>, std::string> out;
    for (const auto &op : canvas.texts()) out[{op.X, op.Y}] = op.Text;
    return out;
}

TEST(IndividualSheet, RegularTestText) {
    Grade grade(0);
    print::RecordingCanvas canvas;
    PrintKojinText(canvas, grade.source(), 1, 1);
    const std::map<std::pair<int, int>, std::string> expected = {
        {{200, 40}, "令和08年度２学期中間テスト個人結果"},
        {{360, 85}, "ノルベ市立中学校  3年1組1番　山田　太郎　　"},
        {{100, 120}, "　　　　国語　社会　数学　理科　英語　音楽　美術　保体　技家　５計　５平均"},
        {{100, 150}, "素点"},
        {{100, 180}, "平均"},
        {{165, 150}, " 80"},
        {{215, 150}, " 70"},
        {{265, 150}, " 90"},
        {{315, 150}, " 60"},
        {{365, 150}, " 50"},
        {{515, 150}, "  7"},
        {{565, 150}, "100"},  // 音楽 none, 美術 absent
        // Means: 82.5 -> 83, 70, 75.5 -> 76, 60, 55; 美術 40, 保体 48.5 -> 49, 技家 65.
        {{170, 180}, "83"},
        {{220, 180}, "70"},
        {{270, 180}, "76"},
        {{320, 180}, "60"},
        {{370, 180}, "55"},
        {{470, 180}, "40"},
        {{520, 180}, "49"},
        {{570, 180}, "65"},
        {{606, 150}, "350"},
        {{661, 150}, "70"},
        {{606, 180}, "350"},
        {{661, 180}, "70"},  // only 山田 has a complete total
        {{600, 1160}, "※１９点以下はまとめてあります"},
        {{600, 1200}, "ノルベ市立中学校学習指導部"},
    };
    EXPECT_EQ(Texts(canvas), expected);

    // Only the title, name line, header and footer have their font sizes checked.
    const std::map<std::pair<int, int>, double> sizes = {
        {{200, 40}, 4}, {{360, 85}, 3}, {{100, 120}, 2}, {{600, 1200}, 2}};
    for (const auto &op : canvas.texts()) {
        // Every text op carries the same horizontal and vertical scale, whatever its position.
        EXPECT_DOUBLE_EQ(op.ScaleX, 1400.0 / 297);
        EXPECT_DOUBLE_EQ(op.ScaleY, 1100.0 / 209);
        EXPECT_EQ(op.Font.Colour, print::kBlack);
        if (auto it = sizes.find({op.X, op.Y}); it != sizes.end()) {
            EXPECT_EQ(op.Font.Size, it->second) << op.Text;
        }
    }
    // After the text, the canvas is back at unit scale.
    EXPECT_EQ(canvas.unitScaleX(), 1);  // the charts of the next sheet go to device pixels
}

// 佐藤 has no 社会, so her own total is missing while the grade's totals still print.
TEST(IndividualSheet, ProficiencyTestAndAStudentWithoutTotal) {
    Grade grade(1);
    // The grade's totals as in a larger grade: 8461 over 20 students.
    grade.calc->GradeSum5 = 8461;
    grade.calc->GradeCnt5 = 20;
    print::RecordingCanvas canvas;
    PrintKojinText(canvas, grade.source(), 1, 2);
    const auto texts = Texts(canvas);
    for (int j = 5; j < 9; ++j) {
        // Subject j's score column is at 165 + 50j and its mean column at 170 + 50j. For j = 5
        // these are 415 and 420.
        EXPECT_FALSE(texts.count({165 + 50 * j, 150})) << j;  // no other subjects on a proficiency sheet
        EXPECT_FALSE(texts.count({170 + 50 * j, 180})) << j;
    }
    EXPECT_FALSE(texts.count({215, 150}));  // no 社会 score
    EXPECT_FALSE(texts.count({606, 150}));  // and so no total
    EXPECT_FALSE(texts.count({661, 150}));
    EXPECT_EQ(texts.at({606, 180}), "423");
    EXPECT_EQ(texts.at({661, 180}), "84.6");
    EXPECT_EQ(texts.at({360, 85}), "ノルベ市立中学校  3年1組2番　佐藤　花子　　");
}

TEST(IndividualSheet, FreeSlotAndAGradeWithoutTotals) {
    Grade grade(0);
    print::RecordingCanvas canvas;
    // A free slot and class 0 both draw nothing, so the canvas is still empty for the later draw.
    PrintKojinText(canvas, grade.source(), 1, 3);
    PrintKojinText(canvas, grade.source(), 0, 1);
    EXPECT_TRUE(canvas.ops().empty());

    // With no complete total in the grade, only the grade's total and average go blank; the
    // student's own 350 stays.
    grade.calc->GradeCnt5 = 0;
    PrintKojinText(canvas, grade.source(), 1, 1);
    const auto texts = Texts(canvas);
    EXPECT_FALSE(texts.count({606, 180}));
    EXPECT_FALSE(texts.count({661, 180}));
    EXPECT_EQ(texts.at({606, 150}), "350");
}

TEST(IndividualSheet, ChartsAndBands) {
    // Subjects 0 to 4 stack in the column at x 500 and subjects 5 to 8 in the one at x 2500. Each
    // chart is 1400 by 1100. Subject 8 is third below the top of its column: 1100 + 3 × 1100 =
    // 4400.
    const std::vector<std::pair<int, print::Rect>> rects = {
        {0, {500, 1100, 1900, 2200}},  {1, {500, 2200, 1900, 3300}},  {4, {500, 5500, 1900, 6600}},
        {5, {2500, 1100, 3900, 2200}}, {8, {2500, 4400, 3900, 5500}},
    };
    for (const auto &[j, rect] : rects) EXPECT_EQ(KojinChartRect(j), rect) << j;

    Grade grade(0);
    // A chart is printed only for a subject somebody scored. Index 9 is past the nine subjects.
    for (int j = 0; j < 9; ++j) EXPECT_EQ(KojinPrintsChart(*grade.calc, j), j != 5) << j;  // nobody has 音楽
    EXPECT_FALSE(KojinPrintsChart(*grade.calc, 9));

    struct Case {
        std::uint8_t score;
        int band;
    };
    // The band is the tens digit, with 90 to 100 all in band 9 (89 → 8, 15 → 1, 9 → 0). Anything
    // above 100, the no-score mark included, gives -1.
    for (const Case c : {Case{100, 9}, Case{99, 9}, Case{90, 9}, Case{89, 8}, Case{15, 1}, Case{10, 1}, Case{9, 0},
                         Case{0, 0}, Case{101, -1}, Case{255, -1}}) {
        // Slot 3 is the free slot, so the band depends on the score alone, with no name in that
        // slot.
        grade.scores->Score[3][0] = c.score;
        EXPECT_EQ(KojinBand(*grade.scores, 3, 0), c.band) << int(c.score);
    }
}

}  // namespace
}  // namespace dorv

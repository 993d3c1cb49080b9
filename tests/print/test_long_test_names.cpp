// Every page of the three printed sheets of a grade of ten full classes,
// with the test names a real school keeps: 40 bytes (the most a name holds)
// and nine full-width characters. Laid out with the print fonts' own
// widths, every text stays inside the printable area, no text is drawn over
// another, and every score and total stands under its heading.
#include "print/pages/ichiran_page.h"
#include "print/pages/kojin_page.h"
#include "print/pages/kondan_page.h"
#include "print/pages/sheet_loop.h"
#include "print/stats/calc_test.h"
#include "schooldata/access.h"
#include "schooldata/hyotei_data.h"
#include "schooldata/kanten_data.h"
#include "schooldata/name_data.h"
#include "schooldata/numfmt.h"
#include "schooldata/settings.h"
#include "schooldata/soten_data.h"
#include "schooldata/test_names.h"
#include "tests/schooldata/large_school.h"
#include "workbook/cp932.h"

#include "kondan_globals.h"
#include "printed_page.h"
#include "sample_print_sandbox.h"
#include "statistics_globals.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dorv {
namespace {

constexpr int kGrade = 3;
constexpr int kStudents = 10 * kStudentsPerClass;
constexpr int kPortraitWidth = 4724, kPortraitHeight = 6780;  // A4 at 600 dpi inside 5 mm margins

struct Naming {
    const char *what;
    std::vector<std::string> regular, proficiency;
};

const Naming kNamings[] = {
    {"forty bytes",
     {"２０２６年度第１学期中間考査（国数英）Ａ", "2026年度 1学期期末考査 (実技4教科を含む)",
      "第２学期中間考査（国語・社会・数学）理英", "２学期期末考査　全範囲・提出物を含む総合",
      "学年末総まとめ（一年間の学習の総復習）Ｂ"},
     {"第１回校内実力テスト（国社数理英）全範囲", "第2回 校内実力考査 (入試形式・5教科)総合",
      "第３回校内実力考査（入試形式・総合）前期", "第４回校内実力考査（県立入試予想問題）Ｃ",
      "第５回校内実力考査（私立入試対策問題）Ｄ"}},
    {"nine full-width characters",
     {"１学期中間考査前半", "１学期期末考査後半", "２学期中間考査前半", "２学期期末考査後半", "学年末考査総まとめ"},
     {"第１回校内実力考査", "第２回校内実力考査", "第３回校内実力考査", "第４回校内実力考査", "第５回校内実力考査"}},
};

std::string Number(int v) { return std::to_string(v); }

// The leading whole number of a class list's cell ("85" of "85(62.3)").
std::string LeadingNumber(const std::string &word) {
    std::size_t end = 0;
    while (end < word.size() && word[end] >= '0' && word[end] <= '9') ++end;
    return end > 0 ? word.substr(0, end) : word;
}

// The words of every text of a page whose top is at `y` (a heading, a line
// of scores), left to right.
std::vector<testing::PrintedWord> RowWords(const std::vector<testing::PrintedText> &texts, int y) {
    std::vector<testing::PrintedWord> words;
    for (const auto &t : texts)
        if (t.op.Y == y) words.insert(words.end(), t.words.begin(), t.words.end());
    std::sort(words.begin(), words.end(), [](const auto &a, const auto &b) { return a.left < b.left; });
    return words;
}

// Subject j's heading of the sheets that print 国語 .. 技家.
std::string Subject(int j) { return std::string(KyokaNames[j]); }

// The school of the sample written into a fresh folder, grade 3 grown to ten
// full classes; each case names the tests anew.
class LongTestNames : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        sandbox_ = new testing::SamplePrintSandbox(QDate(2027, 2, 10));
        if (sandbox_->ready()) testing::FillGradeToTenFullClasses(sandbox_->drive(), kGrade);
    }
    static void TearDownTestSuite() {
        delete sandbox_;
        sandbox_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sandbox_->ready());
        const Naming &naming = kNamings[GetParam()];
        for (const auto *names : {&naming.regular, &naming.proficiency})
            for (const std::string &name : *names) ASSERT_LE(cp932::width(name), 40u) << name;
        testing::NameTests(sandbox_->drive(), naming.regular, naming.proficiency);
        SelectedGrade = kGrade;
        fonts_ = std::make_unique<testing::PrintFonts>();
        freshCanvas();
    }

    // A blank canvas that measures with the print fonts, for the next print.
    void freshCanvas() {
        canvas_ = print::RecordingCanvas();
        canvas_.setTextMeasure(fonts_->measure());
    }

    // Every page laid out, and `columns` for each page's texts.
    void expectEveryPage(int pages, int width, int height,
                         const std::function<void(int, const std::vector<testing::PrintedText> &)> &columns) {
        ASSERT_EQ(canvas_.pageCount(), pages);
        for (int page = 1; page <= pages; ++page) {
            const auto texts = testing::PlacedTexts(*fonts_, canvas_, page);
            const auto faults = testing::LayoutFaults(texts, width, height);
            ASSERT_TRUE(faults.empty()) << "page " << page << ":\n"
                                        << faults.front() << "\n(" << faults.size() << " faults)";
            columns(page, texts);
            if (::testing::Test::HasFailure()) FAIL() << "page " << page;
        }
    }

    // Under each heading of `heading` the word `expected` gives ("" for none).
    static void expectUnder(const std::vector<testing::PrintedWord> &heading,
                            const std::vector<testing::PrintedWord> &row,
                            const std::map<std::string, std::string> &expected, const std::string &where,
                            bool leadingNumber = false) {
        std::vector<std::string> strays;
        const auto under = testing::UnderHeadings(heading, row, strays);
        for (const auto &[column, word] : expected) {
            const auto found = under.find(column);
            ASSERT_NE(found, under.end()) << where << ": no heading " << column;
            EXPECT_EQ(leadingNumber ? LeadingNumber(found->second) : found->second, word) << where << ", " << column;
        }
    }

    static testing::SamplePrintSandbox *sandbox_;
    std::unique_ptr<testing::PrintFonts> fonts_;
    print::RecordingCanvas canvas_;
};

testing::SamplePrintSandbox *LongTestNames::sandbox_ = nullptr;

// The statistics of one test of the grade, as the main menu computes them.
class WithStatistics : public LongTestNames, protected testing::StatisticsGlobals {
protected:
    void select(TTestId id) {
        teiki_.LoadTestNames();
        jitsu_.LoadTestNames();
        SelectedTest = id.TestNo;
        TestId = id;
        CurNameData->Grade = kGrade;
        CurCalcTest->Calculate();
        ASSERT_EQ(calc_->ClassCount, 10);
        testName_ = IchiranTestName(*calc_, &teiki_, &jitsu_);
        ASSERT_EQ(testName_,
                  (id.TestKind == 0 ? kNamings[GetParam()].regular : kNamings[GetParam()].proficiency)[id.TestNo - 1]);
    }
    std::string testName_;
};

using IndividualSheet = WithStatistics;

TEST_P(IndividualSheet, EveryPageOfARegularAndAProficiencyTest) {
    for (const TTestId id : {TTestId{0, 4}, TTestId{1, 4}}) {
        SCOPED_TRACE(id.TestKind == 0 ? "regular test" : "proficiency test");
        select(id);
        freshCanvas();
        const KojinSource source{*calc_, *names_, *scores_, testName_, SchoolName, SchoolSection, "令和08"};
        PrintAllStudents(canvas_, *names_, calc_->ClassCount,
                         [&](int c, int n) { PrintKojinText(canvas_, source, c, n); });
        const int subjects = id.TestKind == 0 ? 9 : 5;
        expectEveryPage(kStudents, kPortraitWidth, kPortraitHeight, [&](int page, const auto &texts) {
            const int s = page;  // every slot holds a student
            ASSERT_NE(texts[0].op.Text.find(testName_), std::string::npos) << texts[0].op.Text;
            const auto heading = RowWords(texts, 120);
            std::map<std::string, std::string> scores;
            int total5 = 0;
            for (int j = 0; j < 9; ++j) {
                const std::uint8_t v = scores_->Score[s][j];
                scores[Subject(j)] = j < subjects && v <= 100 ? Number(v) : "";
                if (j < 5) total5 = v <= 100 && total5 >= 0 ? total5 + v : -1;
            }
            // The five-subject total and average under their own headings.
            scores["５計"] = total5 >= 0 ? Number(total5) : "";
            scores["５平均"] = total5 >= 0 ? FormatNumber("##.#", total5 / 5.0) : "";
            expectUnder(heading, RowWords(texts, 150), scores, "素点");
            // The grade's means: one under each subject of the test and
            // under each total, none under the others.
            std::vector<std::string> strays;
            const auto under = testing::UnderHeadings(heading, RowWords(texts, 180), strays);
            for (int j = 0; j < 9; ++j)
                EXPECT_EQ(under.at(Subject(j)).empty(), j >= subjects) << "平均, " << Subject(j);
            for (const char *total : {"５計", "５平均"}) EXPECT_NE(under.at(total), "") << "平均, " << total;
            EXPECT_TRUE(strays.empty()) << "平均: " << strays.front();
        });
    }
}

using ClassList = WithStatistics;

TEST_P(ClassList, EveryPageOfARegularAndAProficiencyTest) {
    for (const TTestId id : {TTestId{0, 4}, TTestId{1, 4}}) {
        SCOPED_TRACE(id.TestKind == 0 ? "regular test" : "proficiency test");
        select(id);
        freshCanvas();
        canvas_.setPageSize(kPortraitHeight, kPortraitWidth);  // landscape
        // The list's columns take every name at the seven characters the
        // roster editor stores (a shorter name moves its row's cells left,
        // whatever the test is called); the large school's are shorter.
        for (int s = 1; s <= kStudents; ++s)
            while (cp932::width(names_->Names[s]) < 14) names_->Names[s] += "　";
        const IchiranSource source{*calc_, *names_, *scores_, testName_, SchoolName};
        PrintClassLists(canvas_, source, IchiranScale::forResolution(96, 600, 600));
        const int subjects = id.TestKind == 0 ? 9 : 5;
        expectEveryPage(10, kPortraitHeight, kPortraitWidth, [&](int page, const auto &texts) {
            ASSERT_NE(texts[0].op.Text.find(testName_), std::string::npos) << texts[0].op.Text;
            const int headingY = IchiranScale::forResolution(96, 600, 600).printerY(30);
            const auto heading = RowWords(texts, headingY);
            ASSERT_FALSE(heading.empty());
            for (int n = 1; n <= kStudentsPerClass; ++n) {
                const int s = SlotOf(page, n);
                std::map<std::string, std::string> expected;
                for (int j = 0; j < subjects; ++j) {
                    const std::uint8_t v = scores_->Score[s][j];
                    expected[Subject(j)] = v <= 100 ? Number(v) : "欠席";
                }
                const auto row = std::find_if(texts.begin(), texts.end(), [&](const auto &t) {
                    return t.op.Y > headingY && t.op.Text.rfind(FormatNumber("%2d", n) + " ", 0) == 0;
                });
                ASSERT_NE(row, texts.end()) << "row " << n;
                expectUnder(heading, row->words, expected, "row " + Number(n), true);
            }
        });
    }
}

class ConferenceSheet : public LongTestNames, protected testing::KondanGlobals {};

TEST_P(ConferenceSheet, EveryPageOfTheThirdTerm) {
    SelectedTerm = 3;
    names_->Grade = kGrade;
    KondanData data;
    LoadKondanData(data);
    ASSERT_EQ(ClassCountOfGrade, 10);
    const KondanSource source{data, *names_, *kanten_, teiki_, jitsu_, SchoolName, "令和08"};
    PrintAllStudents(canvas_, *names_, ClassCountOfGrade,
                     [&](int c, int n) { PrintKondanSheet(canvas_, source, c, n); });
    int held = 0;
    for (int i = 1; i <= 5; ++i) held += data.ProficiencyTests[i]->SubjStats.Total5Count > 0;
    ASSERT_EQ(held, 5);

    // Line 1 of a test under its table's heading: the student's scores; line
    // 2: the grade's means, one under each subject that has scores.
    auto expectTest = [&](const auto &texts, const auto &heading, const TSotenData &test, int subjects, int s, int y1,
                          int y2, const std::string &where) {
        std::map<std::string, std::string> scores;
        for (int j = 0; j < subjects; ++j) scores[Subject(j)] = test.Score[s][j] <= 100 ? Number(test.Score[s][j]) : "";
        const std::int32_t total5 = test.SubjStats.Total5[s];
        scores["５計"] = total5 <= 500 ? Number(total5) : "";
        expectUnder(heading, RowWords(texts, y1), scores, where + " 素点");
        std::vector<std::string> strays;
        const auto under = testing::UnderHeadings(heading, RowWords(texts, y2), strays);
        for (int j = 0; j < subjects; ++j)
            EXPECT_EQ(under.at(Subject(j)).empty(), test.SubjStats.SubjCount[j] == 0)
                << where << " 平均, " << Subject(j);
        EXPECT_TRUE(strays.empty()) << where << ": " << strays.front();
    };

    expectEveryPage(kStudents, kPortraitWidth, kPortraitHeight, [&](int page, const auto &texts) {
        const int s = page;
        const int regularY = 3800;
        const auto regular = RowWords(texts, regularY);
        for (int t = 1; t <= 5; ++t)
            expectTest(texts, regular, *data.RegularTests[t], 9, s, regularY + 300 * t - 150, regularY + 300 * t,
                       "regular test " + Number(t));
        // The proficiency table: the heading without 技家, then two lines per test.
        std::set<int> ys;
        for (const auto &t : texts)
            if (t.op.Y > regularY + 1500) ys.insert(t.op.Y);
        ASSERT_EQ(ys.size(), 11u);
        const auto proficiency = RowWords(texts, *ys.begin());
        auto y = std::next(ys.begin());
        for (int i = 1; i <= 5; ++i, std::advance(y, 2))
            expectTest(texts, proficiency, *data.ProficiencyTests[i], 5, s, *y, *std::next(y),
                       "proficiency test " + Number(i));
    });
}

INSTANTIATE_TEST_SUITE_P(Names, IndividualSheet, ::testing::Range(0, 2));
INSTANTIATE_TEST_SUITE_P(Names, ClassList, ::testing::Range(0, 2));
INSTANTIATE_TEST_SUITE_P(Names, ConferenceSheet, ::testing::Range(0, 2));

}  // namespace
}  // namespace dorv

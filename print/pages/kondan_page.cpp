#include "print/pages/kondan_page.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "print/pages/fitted_text.h"
#include "print/pages/fullwidth.h"
#include "print/stats/calc_all_stats.h"
#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/globals.h"
#include "schooldata/hyotei_data.h"
#include "schooldata/kanten_data.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/name_data.h"
#include "schooldata/numfmt.h"
#include "schooldata/settings.h"
#include "schooldata/soten_data.h"
#include "schooldata/test_names.h"
#include "workbook/cp932.h"

namespace dorv {
namespace {

constexpr std::string_view kFullBlank = "　";
// A test line's label is its test's name in a column of ten bytes, then
// "　素点": sixteen bytes in all, as wide as the average line's "　　　　　　平均",
// so that the scores stand under their subjects.
constexpr std::size_t kNameBytes = 10;
constexpr std::size_t kLabelBytes = 16;
// A longer label is condensed into those sixteen bytes' room, to half its
// width at most: the name keeps its first 26 bytes.
constexpr std::size_t kCondensedNameBytes = 2 * kLabelBytes - (kLabelBytes - kNameBytes);

// A subject box's ratings of the terms, one column each.
constexpr int kRatingColumn = 100;

// Puts the selection back however the loading ends.
class SelectionKeeper {
public:
    SelectionKeeper() : test_(SelectedTest), id_(TestId), term_(SelectedTerm) {}
    ~SelectionKeeper() {
        SelectedTest = test_;
        TestId = id_;
        SelectedTerm = term_;
    }
    SelectionKeeper(const SelectionKeeper &) = delete;
    SelectionKeeper &operator=(const SelectionKeeper &) = delete;

private:
    std::uint8_t test_;
    TTestId id_;
    std::uint8_t term_;
};

void SelectTest(std::uint8_t kind, std::uint8_t t) {
    SelectedTest = t;
    TestId = {kind, t};
}

void LoadRegular(KondanData &data, std::uint8_t t) {
    SelectTest(0, t);
    data.RegularTests[t]->LoadTest(TestId, ClassCountOfGrade);
    CalcAllStats(*data.RegularTests[t], ClassCountOfGrade);
}

void LoadRatings(KondanData &data, std::uint8_t k) {
    SelectedTerm = k;
    data.TermRatings[k]->LoadHyotei(ClassCountOfGrade);
}

void LoadProficiency(KondanData &data, std::uint8_t i) {
    SelectTest(1, i);
    TSotenData &test = *data.ProficiencyTests[i];
    // A proficiency test not held yet has no workbook: no scores, and the
    // sheet leaves it out.
    const std::string path = TSotenData::workbookPath(1);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(std::filesystem::u8path(path), ec)) {
        for (auto &row : test.Score)
            for (auto &v : row) v = TSotenData::kEmpty;
    } else {
        test.LoadTest(TestId, ClassCountOfGrade);
    }
    CalcAllStats(test, ClassCountOfGrade);
}

std::string Blanks(int n) { return RepeatChar(static_cast<std::uint8_t>(n), ' '); }

void setFont(print::Canvas &canvas, std::string_view name, double size) {
    print::CanvasFont font = canvas.font();
    font.Name = std::string(name);
    font.Size = size;
    canvas.setFont(font);
}

void SetSize(print::Canvas &canvas, double size) { setFont(canvas, canvas.font().Name, size); }

std::string Heading(int subjects) {
    std::string line = RepeatChar(9, kFullBlank);
    for (int j = 0; j < subjects; ++j) line += std::string(KyokaNames[j]) + std::string(kFullBlank);
    return line + "５計　５平均";
}

// The box of subject b (0..8) with its top-left corner at (x, y).
void DrawSubjectBox(print::Canvas &canvas, const KondanSource &source, int x, int y, int slot, int b) {
    canvas.setPenWidth(3);
    canvas.setBrushColour(print::kWhite);
    canvas.rectangle({x, y, x + 1800, y + 520});
    canvas.line(x + 320, y, x + 320, y + 520);

    SetSize(canvas, 18);
    canvas.textOut(x + 10, y + 10, std::string(KyokaNames[b]));
    const int term = source.Data.Term;
    for (int k = 1; k <= term; ++k) {
        const THyoteiData *ratings = source.Data.TermRatings[k].get();
        if (ratings == nullptr) continue;
        const std::uint8_t r = ratings->Hyotei[slot][b + 1].Rating;
        // The terms' ratings stand a column apart, and the print face's
        // full-width digit at this size is a little wider than the column
        // (102 pixels): each is condensed into its own.
        if (r <= 10)
            TextOutCondensed(canvas, x + 10 + kRatingColumn * (k - 1), y + 210, ToFullWidth(std::to_string(r)),
                             kRatingColumn);
    }

    SetSize(canvas, 8);
    for (int i = 1; i <= 6; ++i) {
        const std::string &label = source.Kanten.Koumoku[b][i - 1];
        if (label.empty()) continue;
        const int line = y + 10 + 80 * (i - 1);
        canvas.textOut(x + 340, line, label);
        for (int k = 1; k <= term; ++k) {
            const THyoteiData *ratings = source.Data.TermRatings[k].get();
            if (ratings == nullptr) continue;
            const std::uint8_t m = ratings->Hyotei[slot][b + 1].Kanten[i];
            if (m != THyoteiData::kEmpty)
                canvas.textOut(x + 1600 + 60 * (k - 1), line, ToFullWidth(std::string(1, static_cast<char>(m))));
        }
    }
}

// Line 1 on white, line 2 on silver, the background white again after.
void DrawTestLines(print::Canvas &canvas, const std::string &label, const TSotenData &test, int slot, int subjects,
                   int y1, int y2) {
    canvas.setBrushColour(print::kWhite);
    if (cp932::width(label) <= kLabelBytes) {
        canvas.textOut(300, y1, KondanScoreLine(label, test, slot, subjects));
    } else {
        // The scores go where a label of the column's width would leave them.
        const double room = canvas.textWidth(Blanks(kLabelBytes));
        TextOutCondensed(canvas, 300, y1, label, room);
        canvas.textOut(300 + static_cast<int>(std::ceil(room)), y1, KondanScoreLine("", test, slot, subjects));
    }
    canvas.setBrushColour(print::kSilver);
    canvas.textOut(300, y2, KondanAverageLine(test, subjects));
    canvas.setBrushColour(print::kWhite);
}

}  // namespace

KondanData::KondanData() {
    for (int t = 1; t <= 5; ++t) {
        RegularTests[t] = std::make_unique<TSotenData>();
        ProficiencyTests[t] = std::make_unique<TSotenData>();
    }
    for (int k = 1; k <= 3; ++k) TermRatings[k] = std::make_unique<THyoteiData>();
}

KondanData::~KondanData() = default;

int KondanRegularTestCount(int term) { return term <= 1 ? 2 : term == 2 ? 4 : 5; }

void LoadKondanData(KondanData &data, const std::function<void(int)> &progress) {
    auto step = [&](int percent) {
        if (progress) progress(percent);
    };
    SelectionKeeper keep;
    data.Grade = SelectedGrade;
    data.Term = static_cast<std::uint8_t>(std::clamp<int>(SelectedTerm, 1, 3));
    step(0);
    CurKurasuSuData->LoadKurasuSu();
    ClassCountOfGrade = CurKurasuSuData->GradeClasses[std::clamp<int>(SelectedGrade, 0, 3)];
    CurTeikiTestName->LoadTestNames();
    CurJitsuTestName->LoadTestNames();
    CurKantenData->WorkbookName = TKantenData::kTermWorkbook;
    CurKantenData->LoadKanten();
    CurNameData->LoadMeibo(ClassCountOfGrade);
    step(33);
    step(66);
    LoadRegular(data, 1);
    LoadRegular(data, 2);
    LoadRatings(data, 1);
    if (data.Term > 1) {
        LoadRegular(data, 3);
        LoadRegular(data, 4);
        LoadRatings(data, 2);
    }
    if (data.Term > 2) {
        LoadRegular(data, 5);
        LoadRatings(data, 3);
    }
    for (std::uint8_t i = 1; i <= 5; ++i) LoadProficiency(data, i);
    step(100);
}

std::string KondanTitle(const std::string &eraText, int term) {
    return eraText + "年度" + ToFullWidth(std::to_string(term)) + "学期懇談資料";
}

std::string KondanScoreLabel(const std::string &testName, bool regularTest5) {
    if (!regularTest5 && cp932::width(testName) > kNameBytes)
        return cp932::cut(testName, kCondensedNameBytes) + "　素点";
    std::string cut = cp932::cut(testName + "　　", kNameBytes);
    cut += Blanks(static_cast<int>(kNameBytes - cp932::width(cut)));
    return cut + "　素点";
}

std::string KondanScoreLine(const std::string &label, const TSotenData &test, int slot, int subjects) {
    std::string line = label;
    for (int j = 0; j < subjects; ++j) {
        const std::uint8_t v = test.Score[slot][j];
        line += v <= 100 ? FormatNumber("   %3d", v) : Blanks(6);
    }
    const std::int32_t total5 = test.SubjStats.Total5[slot];
    if (total5 <= 500) line += FormatNumber("   %3d", total5) + FormatNumber("   %3.0f", total5 / 5.0);
    else line += Blanks(12);
    return line;
}

std::string KondanAverageLine(const TSotenData &test, int subjects) {
    const SubjectStats &st = test.SubjStats;
    std::string line = RepeatChar(6, kFullBlank) + "平均";
    for (int j = 0; j < subjects; ++j)
        line += st.SubjCount[j] > 0 ? FormatNumber("   %3.0f", static_cast<double>(st.SubjSum[j]) / st.SubjCount[j])
                                    : Blanks(6);
    // A test without any complete total has no five-subject average.
    if (st.Total5Count > 0) {
        const double mean = static_cast<double>(st.Total5Sum) / st.Total5Count;
        line += FormatNumber("   %3.0f", mean) + FormatNumber("   %3.0f", mean / 5);
    } else {
        line += Blanks(12);
    }
    return line;
}

void PrintKondanSheet(print::Canvas &canvas, const KondanSource &source, int classNo, int number) {
    if (classNo < 1 || classNo > 10 || number < 1 || number > 42) return;
    const int s = SlotOf(classNo, number);
    const std::string &name = source.Names.Names[s];
    if (name.empty()) return;
    const KondanData &data = source.Data;

    setFont(canvas, print::kMsPGothic, 24);
    canvas.textOut(1000, 200, KondanTitle(source.EraText, data.Term));
    SetSize(canvas, 14);
    canvas.textOut(1800, 425,
                   source.SchoolName + "  " + std::to_string(data.Grade) + "年" + std::to_string(classNo) + "組" +
                       std::to_string(number) + "番　" + name);

    struct Box {
        int x, y, subject;
    };
    for (const Box &box : {Box{300, 800, 0}, Box{300, 1340, 1}, Box{300, 1880, 2}, Box{300, 2420, 3}, Box{300, 2960, 5},
                           Box{2500, 800, 6}, Box{2500, 1340, 7}, Box{2500, 1880, 8}, Box{2500, 2420, 4}})
        DrawSubjectBox(canvas, source, box.x, box.y, s, box.subject);

    setFont(canvas, print::kMsGothic, 12);
    int y = 3800;
    canvas.textOut(300, y, Heading(9));
    const int regular = KondanRegularTestCount(data.Term);
    for (int t = 1; t <= regular; ++t) {
        const std::string label = KondanScoreLabel(source.Teiki.TestName[data.Grade][t], t == 5);
        DrawTestLines(canvas, label, *data.RegularTests[t], s, 9, y + 150, y + 300);
        y += 300;
    }

    const int regularEnd = y;
    y += 300;
    int held = 0;
    for (int i = 1; i <= 5; ++i) held += data.ProficiencyTests[i]->SubjStats.Total5Count > 0;
    // The table keeps its steps of 300 while its last line fits on the page.
    // Otherwise it closes up only as far as needed to fit: its steps down to
    // two lines, then the blank line above its heading.
    // A line reaches below its font's size: the print faces' ascent and
    // descent together come to about 1.08 of it.
    const int lineHeight = static_cast<int>(std::lround(canvas.font().Size * canvas.dpiY() / 72 * 1.1));
    int step = 300;
    if (held > 0 && y + held * step + lineHeight > canvas.pageHeight()) {
        step = std::max(lineHeight * 2, (canvas.pageHeight() - lineHeight - y) / held);
        y = std::max(regularEnd + lineHeight, std::min(y, canvas.pageHeight() - lineHeight - held * step));
    }
    canvas.textOut(300, y, Heading(5));
    for (int i = 1; i <= 5; ++i) {
        const TSotenData &test = *data.ProficiencyTests[i];
        if (test.SubjStats.Total5Count <= 0) continue;
        DrawTestLines(canvas, KondanScoreLabel(source.Jitsu.TestName[data.Grade][i], false), test, s, 5, y + step / 2,
                      y + step);
        y += step;
    }
}

}  // namespace dorv

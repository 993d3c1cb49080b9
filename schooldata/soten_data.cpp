/*
 * Loads, saves and summarises the raw scores of one test. The workbook comes from SelectedGrade,
 * SelectedTest and the current test-name set of the test kind; kind 0 lays out 11 subject columns
 * and kind 1 lays out 5. Loading hands LoadWorkbook a plan whose clear step empties Score and
 * whose cell handler or service reader fills it. Saving writes only the flagged slots through the
 * service and then clears every flag. CalcColumnStats works on Score alone.
 */
#include "schooldata/soten_data.h"

#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/settings.h"
#include "schooldata/test_names.h"
#include "schooldata/value_text.h"

namespace dorv {

namespace {

int ColumnsOfKind(std::uint8_t testKind) {
    return testKind == 0 ? TSotenData::kTeikiColumns : TSotenData::kJitsuColumns;
}

}  // namespace

std::string TSotenData::workbookPath(std::uint8_t testKind) {
    const TestNameSet *names = nullptr;
    if (testKind == 0) names = CurTeikiTestName;
    else if (testKind == 1) names = CurJitsuTestName;
    // Only grades 1..3 and tests 1..5 index the name table; any other value, or a kind without a
    // name set, gives "" so callers can refuse before opening a file.
    if (names == nullptr || SelectedGrade < 1 || SelectedGrade > 3 || SelectedTest < 1 || SelectedTest > 5)
        return std::string();
    return GradeFilePath(SelectedGrade, names->TestName[SelectedGrade][SelectedTest] + ".xls");
}

void TSotenData::ReadTeikiCell(unsigned, unsigned row, unsigned col, const std::string &data) {
    // Reader row r is slot r, and column c holds subject c - 1; row 0, column 0 and columns past
    // the layout are skipped.
    if (row < 1 || row > kSlots || col < 1 || col > kTeikiColumns) return;
    Score[row][col - 1] = ScoreFromText(data);
}

void TSotenData::ReadJitsuCell(unsigned, unsigned row, unsigned col, const std::string &data) {
    if (row < 1 || row > kSlots || col < 1 || col > kJitsuColumns) return;
    Score[row][col - 1] = ScoreFromText(data);
}

void TSotenData::LoadTest(TTestId id, std::uint8_t classCount) {
    if (id.TestKind > 1) return;
    load(id.TestKind, classCount);
}

void TSotenData::load(std::uint8_t testKind, std::uint8_t classCount) {
    const std::string path = workbookPath(testKind);
    // Without a selected test there is no workbook to name; an empty path
    // would otherwise be reported as a missing file "".
    if (path.empty()) throw ExcelError("試験が選択されていません");
    const int columns = ColumnsOfKind(testKind);

    LoadPlan plan;
    plan.path = path;
    plan.kind = WorkbookKind::Grade;
    plan.clear = [&] {
        for (int r = 1; r <= kSlots; ++r)
            for (int i = 0; i < kSubjects; ++i) Score[r][i] = kEmptyValue;
    };
    if (testKind == 0)
        plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
            ReadTeikiCell(s, row, col, d);
        };
    else
        plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
            ReadJitsuCell(s, row, col, d);
        };
    plan.service = [&](ServiceSession &session) { readExcel(session, classCount, columns); };
    LoadWorkbook(plan);
    ClearFlags(Modified);
}

void TSotenData::ReadTeikiExcel(ServiceSession &session, std::uint8_t classCount) {
    readExcel(session, classCount, kTeikiColumns);
}

void TSotenData::readExcel(ServiceSession &session, std::uint8_t classCount, int columns) {
    TExcelWorksheet &sheet = session.sheet("Data");
    ForEachSlot(classCount, [&](int r) {
        // Subject i of slot r is read at CellAddress(1 + i, r + 1), the same mapping that save
        // writes with.
        for (int i = 0; i < columns; ++i) Score[r][i] = ScoreFromText(sheet.readCell(CellAddress(1 + i, r + 1)));
    });
}

void TSotenData::SaveTest(TTestId id, std::uint8_t classCount) {
    if (id.TestKind > 1) return;
    // The whole layout is written: columns 0..10 for a regular test and 0..4 for a proficiency
    // test.
    save(id.TestKind, classCount, 0, ColumnsOfKind(id.TestKind) - 1);
}

void TSotenData::SaveTestColumn(TTestId id, std::uint8_t classCount, std::uint8_t column) {
    if (id.TestKind > 1) return;
    // A column outside the test's layout has no cell to go to (column M of a
    // regular test, G of a proficiency test belong to nobody).
    if (column >= ColumnsOfKind(id.TestKind)) return;
    save(id.TestKind, classCount, column, column);
}

void TSotenData::save(std::uint8_t testKind, std::uint8_t classCount, int firstColumn, int lastColumn) {
    const std::string path = workbookPath(testKind);
    if (path.empty()) throw ExcelError("試験が選択されていません");
    SaveWorkbook(path, [&](ServiceSession &session) {
        TExcelWorksheet &sheet = session.sheet("Data");
        ForEachModifiedSlot(Modified, classCount, [&](int r) {
            for (int i = firstColumn; i <= lastColumn; ++i)
                sheet.writeCell(CellAddress(1 + i, r + 1), ValueCellText(Score[r][i]));
        });
    });
    ClearFlags(Modified);
}

void TSotenData::CalcColumnStats(std::uint8_t column, std::uint8_t classCount) {
    ColStats = ColumnStats{};
    // The reset comes first, so an out-of-range column leaves every statistic at zero.
    if (column >= kSubjects) return;
    ColumnStats &st = ColStats;
    const int classes = classCount > kMaxClasses ? kMaxClasses : classCount;
    for (int c = 1; c <= classes; ++c) {
        for (int n = 1; n <= kStudentsPerClass; ++n) {
            const int s = Score[SlotOf(c, n)][column];
            // Values above 100, including the 255 empty mark, are no score and are left out of
            // counts, sums and bands.
            if (s > 100) continue;
            ++st.ColCount[c];
            ++st.ColTotalCount;
            st.ColSum[c] += s;
            st.ColTotalSum += s;
            // A score of 100 would fall into band 10, past the last band, so it joins 90..99 in
            // band 9; 47 goes to band 4.
            ++st.ColBand[s == 100 ? 9 : s / 10];
        }
        // A class without scores keeps the mean 0 from the reset, with no division by zero.
        if (st.ColCount[c] > 0) st.ColMean[c] = static_cast<float>(st.ColSum[c]) / static_cast<float>(st.ColCount[c]);
    }
    if (st.ColTotalCount > 0)
        st.ColTotalMean = static_cast<float>(st.ColTotalSum) / static_cast<float>(st.ColTotalCount);
}

}  // namespace dorv

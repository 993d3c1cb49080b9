/*
 * Loads and saves one grade's ratings workbook. workbookPath picks the term or register file.
 * LoadHyotei gives LoadWorkbook a plan whose clear step empties every slot and whose reader
 * handler and service routine both fill Hyotei. SaveHyoteiSubject writes one subject's flagged
 * slots through a service session. The Data sheet holds ratings with subject k in column B+k-1,
 * and each subject's own sheet holds its six viewpoint letters in B..G.
 */
#include "schooldata/hyotei_data.h"

#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/globals.h"
#include "schooldata/settings.h"
#include "schooldata/value_text.h"

namespace dorv {

namespace {

constexpr unsigned kViewpoints = 6;

}  // namespace

std::string THyoteiData::workbookPath() const {
    // An empty path means nothing is selected. Load and Save turn it into an ExcelError before any
    // workbook is touched.
    if (SelectedGrade < 1 || SelectedGrade > 3) return std::string();
    // The register workbook is the same for every term, so the term is checked only for the term
    // workbooks.
    if (IsYouroku != 0) return GradeFilePath(SelectedGrade, "指導要録評定.xls");
    if (SelectedTerm < 1 || SelectedTerm > 3) return std::string();
    return GradeFilePath(SelectedGrade, std::string(HyoteiFileNames[SelectedTerm]) + ".xls");
}

void THyoteiData::ReadHyoteiCell(unsigned sheetNo, unsigned row, unsigned col, const std::string &data) {
    if (row < 1 || row > kSlots) return;
    // Sheet 1 is Data, with subject k in column k. Sheets 2..10 are the viewpoint sheets, so sheet
    // 4 holds subject 3 and column 2 its second viewpoint. Any other sheet is ignored.
    if (sheetNo == 1) {
        if (col < 1 || col > kSubjects) return;
        // A text that is no whole number sends the load to the service path.
        Hyotei[row][col].Rating = StrictValueByte(data);
    } else if (sheetNo >= 2 && sheetNo <= 1 + kSubjects) {
        if (col < 1 || col > kViewpoints) return;
        Hyotei[row][sheetNo - 1].Kanten[col] = ViewpointByte(data);
    }
}

void THyoteiData::LoadHyotei(std::uint8_t classCount) {
    const std::string path = workbookPath();
    if (path.empty()) throw ExcelError("学年または学期が選択されていません");

    LoadPlan plan;
    plan.path = path;
    plan.kind = WorkbookKind::Grade;
    plan.clear = [&] {
        for (int r = 1; r <= kSlots; ++r)
            for (int k = 1; k <= kSubjects; ++k) {
                Hyotei[r][k].Rating = kEmptyValue;
                for (unsigned i = 1; i <= kViewpoints; ++i) Hyotei[r][k].Kanten[i] = kEmptyValue;
            }
    };
    plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
        ReadHyoteiCell(s, row, col, d);
    };
    plan.service = [&](ServiceSession &session) {
        TExcelWorksheet &data = session.sheet("Data");
        ForEachSlot(classCount, [&](int r) {
            for (int m = 0; m < kSubjects; ++m) {
                const std::string text = data.readCell(CellAddress(1 + m, r + 1));
                // A blank cell becomes empty, and any other text must be a whole number.
                Hyotei[r][m + 1].Rating = text.empty() ? kEmptyValue : StrictValueByte(text);
            }
        });
        for (int m = 0; m < kSubjects; ++m) {
            TExcelWorksheet &sheet = session.sheet(std::string(KyokaSheetNames[m]));
            ForEachSlot(classCount, [&](int r) {
                for (unsigned i = 1; i <= kViewpoints; ++i)
                    Hyotei[r][m + 1].Kanten[i] = ViewpointByte(sheet.readCell(CellAddress(i, r + 1)));
            });
        }
    };
    LoadWorkbook(plan);
    // Freshly loaded values are not edits. This runs only when the load returns.
    ClearFlags(Modified);
}

void THyoteiData::SaveHyoteiSubject(std::uint8_t classCount, std::uint8_t subject) {
    // Only the nine rated subjects have a column and a viewpoint sheet.
    if (subject >= kSubjects) return;
    const std::string path = workbookPath();
    if (path.empty()) throw ExcelError("学年または学期が選択されていません");
    // Only one subject's column and sheet are written, and only for flagged slots of classes
    // 1..classCount.
    SaveWorkbook(path, [&](ServiceSession &session) {
        TExcelWorksheet &data = session.sheet("Data");
        ForEachModifiedSlot(Modified, classCount, [&](int r) {
            // Slot r is at CellAddress row r+1, the same cell the reader handler receives as row
            // r.
            data.writeCell(CellAddress(1 + subject, r + 1), ValueCellText(Hyotei[r][subject + 1].Rating));
        });
        TExcelWorksheet &sheet = session.sheet(std::string(KyokaSheetNames[subject]));
        ForEachModifiedSlot(Modified, classCount, [&](int r) {
            for (unsigned i = 1; i <= kViewpoints; ++i)
                sheet.writeText(CellAddress(i, r + 1), ViewpointText(Hyotei[r][subject + 1].Kanten[i]));
        });
    });
    // This is reached only when the save returns, so a raising save keeps every flag for the next
    // try. All flags are cleared here, not only this subject's.
    ClearFlags(Modified);
}

}  // namespace dorv

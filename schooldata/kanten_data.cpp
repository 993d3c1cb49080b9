/*
 * Loads the viewpoint labels of the workbook named in WorkbookName, with one sheet per rated
 * subject and its labels down column A.
 */
#include "schooldata/kanten_data.h"

#include "schooldata/access.h"
#include "schooldata/settings.h"

namespace dorv {

std::string TKantenData::workbookPath() const { return KihonFilePath(WorkbookName); }

void TKantenData::ReadKantenCell(unsigned sheetNo, unsigned row, unsigned col, const std::string &data) {
    // Only column A, rows 0..5 of sheets 1..9, is taken. This path keeps labels that come after a
    // blank cell.
    if (sheetNo >= 1 && sheetNo <= 9 && row <= 5 && col == 0) Koumoku[sheetNo - 1][row] = data;
}

void TKantenData::LoadKanten() {
    LoadPlan plan;
    plan.path = workbookPath();
    plan.kind = WorkbookKind::Master;
    // Both viewpoint workbooks may be loaded into one object in turn: labels
    // of the other workbook must not linger.
    plan.clear = [&] {
        for (auto &subject : Koumoku)
            for (auto &label : subject) label.clear();
    };
    plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
        ReadKantenCell(s, row, col, d);
    };
    plan.service = [&](ServiceSession &session) {
        for (int s = 0; s < 9; ++s) {
            TExcelWorksheet &sheet = session.sheet(std::string(KyokaSheetNames[s]));
            // Rows 1..6 are A1..A6. The first blank item ends that subject, so later labels are
            // not read on the service path.
            for (unsigned r = 1; r <= 6; ++r) {
                std::string text = sheet.readCell(CellAddress(0, r));
                if (!text.empty()) Koumoku[s][r - 1] = text;
                if (Koumoku[s][r - 1].empty()) break;
            }
        }
    };
    LoadWorkbook(plan);
}

}  // namespace dorv

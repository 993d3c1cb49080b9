/*
 * Loads the five test names of each of three grades from one workbook in the master folder.
 * LoadWorkbook takes one of two paths: cell by cell through ReadTestNameCell, or through a service
 * session that reads one sheet per grade.
 */
#include "schooldata/test_names.h"

#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/settings.h"

namespace dorv {

std::string TestNameSet::workbookPath() const { return KihonFilePath(fileName_); }

void TestNameSet::ReadTestNameCell(unsigned sheetNo, unsigned row, unsigned col, const std::string &data) {
    // Sheets 1..3 are grades, and only column 0, rows 0..4, is kept; row r gives test r + 1.
    if (sheetNo < 1 || sheetNo > 3 || col != 0 || row > 4) return;
    TestName[sheetNo][row + 1] = CutBytes(data, kNameBytes);
}

void TestNameSet::LoadTestNames() {
    LoadPlan plan;
    plan.path = workbookPath();
    plan.kind = WorkbookKind::Master;
    plan.clear = [&] {
        for (auto &grade : TestName)
            for (auto &name : grade) name.clear();
    };
    plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
        ReadTestNameCell(s, row, col, d);
    };
    plan.service = [&](ServiceSession &session) {
        for (int g = 1; g <= 3; ++g) {
            TExcelWorksheet &sheet = session.sheet(std::string(NenSheetNames[g - 1]));
            // Row t here lands in TestName[g][t], the slot the reader fills from its row t - 1.
            for (unsigned t = 1; t <= 5; ++t) TestName[g][t] = CutBytes(sheet.readCell(CellAddress(0, t)), kNameBytes);
        }
    };
    LoadWorkbook(plan);
}

}  // namespace dorv

/*
 * Loads the class count of each grade from column B of the KurasuSu sheet, rows 2..4 for grades
 * 1..3. Every value is stored through setGradeClasses.
 */
#include "schooldata/kurasusu_data.h"

#include <algorithm>

#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/settings.h"

namespace dorv {

std::string TKurasuSuData::kurasuSuPath() { return KihonFilePath("KurasuSu.xls"); }

void TKurasuSuData::setGradeClasses(int grade, std::int64_t count) {
    if (grade < 1 || grade > 3) return;
    // With the header's range of 0..10, a count of 12 is stored as 10 and -3 as 0. A grade outside
    // 1..3 is ignored.
    GradeClasses[grade] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(count, 0, kMaxClasses));
}

void TKurasuSuData::ReadKurasuSuCell(unsigned, unsigned row, unsigned col, const std::string &data) {
    // Reader rows 1..3 are grades 1..3, and the sheet number is not checked.
    if (row >= 1 && row <= 3 && col == 1) setGradeClasses(static_cast<int>(row), StrictInt(data));
}

void TKurasuSuData::LoadKurasuSu() {
    LoadPlan plan;
    plan.path = kurasuSuPath();
    plan.kind = WorkbookKind::Master;
    plan.clear = [&] { std::fill(std::begin(GradeClasses), std::end(GradeClasses), std::uint8_t{0}); };
    plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
        ReadKurasuSuCell(s, row, col, d);
    };
    plan.service = [&](ServiceSession &session) {
        TExcelWorksheet &sheet = session.sheet("KurasuSu");
        for (int g = 1; g <= 3; ++g)
            setGradeClasses(g,
                            LeadingInteger(sheet.readCell(CellAddress(1, static_cast<unsigned>(g + 1)))).value_or(0));
    };
    LoadWorkbook(plan);
}

}  // namespace dorv

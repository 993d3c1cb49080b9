/*
 * Loads the grade roster workbook into per-slot names and sex codes. It hands LoadWorkbook a plan
 * whose clear step empties all 420 slots and whose two readers, a cell handler and a reader of
 * sheet "Data" through the service, both go through loadName and sexFromText. Exists is then set
 * from Names for classes 1..classCount, and Modified is cleared.
 */
#include "schooldata/name_data.h"

#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/settings.h"

namespace dorv {

std::uint8_t TNameData::sexFromText(std::string_view text) {
    if (text == "男") return kSexBoy;
    if (text == "女") return kSexGirl;
    return kSexNone;
}

std::string TNameData::meiboPath() const { return GradeFilePath(Grade, "名簿.xls"); }

void TNameData::loadName(int slot, std::string_view text) {
    Names[slot] = CutBytes(text, kNameBytes);
    // Cut compares byte lengths, so it is 1 exactly when CutBytes kept fewer bytes than the
    // workbook text held, and 0 when the whole name fit.
    Cut[slot] = Names[slot].size() < text.size() ? 1 : 0;
}

void TNameData::ReadMeiboCell(unsigned, unsigned row, unsigned col, const std::string &data) {
    if (row < 1 || row > kSlots) return;
    if (col == 1) loadName(static_cast<int>(row), data);
    else if (col == 2) Sex[row] = sexFromText(data);
}

void TNameData::LoadMeibo(std::uint8_t classCount) {
    LoadPlan plan;
    plan.path = meiboPath();
    plan.kind = WorkbookKind::Grade;
    plan.clear = [&] {
        for (int r = 1; r <= kSlots; ++r) {
            Names[r].clear();
            Cut[r] = 0;
            Sex[r] = kSexNone;
        }
    };
    plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
        ReadMeiboCell(s, row, col, d);
    };
    plan.service = [&](ServiceSession &session) {
        TExcelWorksheet &sheet = session.sheet("Data");
        ForEachSlot(classCount, [&](int r) {
            loadName(r, sheet.readCell(CellAddress(1, r + 1)));
            Sex[r] = sexFromText(sheet.readCell(CellAddress(2, r + 1)));
        });
    };
    LoadWorkbook(plan);
    ForEachSlot(classCount, [&](int r) { Exists[r] = Names[r].empty() ? 0 : 1; });
    ClearFlags(Modified);
}

}  // namespace dorv

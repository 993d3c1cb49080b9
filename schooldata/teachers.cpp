/*
 * Fills up to 100 staff records from the master workbook Shokuin.xls. LoadWorkbook takes one of
 * two paths: cell by cell through ReadShokuinCell, or through a service session that reads the
 * "Meibo" sheet row by row. Both paths start from clear(), which sets every record, record 0
 * included, back to the empty teacher. IndexOfStaffNo later turns a numeric login into a record
 * index.
 */
#include "schooldata/teachers.h"

#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/settings.h"

namespace dorv {

namespace {
constexpr std::size_t kStaffNoBytes = 6;
constexpr std::size_t kNameBytes = 14;
constexpr unsigned kFirstTaughtCol = 4;  // E
constexpr int kTaughtClasses = 27;       // E..AE
}  // namespace

std::string TTeachers::shokuinPath() { return KihonFilePath("Shokuin.xls"); }

void TTeachers::clear() {
    for (TTeacherRec &rec : Teacher) rec = TTeacherRec{};
}

void TTeachers::ReadShokuinCell(unsigned sheetNo, unsigned row, unsigned col, const std::string &data) {
    // Sheets past the first, row 0 (the heading) and rows past 100 are skipped, and row r fills
    // Teacher[r].
    if (row < 1 || row > kRecords || sheetNo > 1) return;
    TTeacherRec &rec = Teacher[row];
    if (col == 0) {
        // An empty cell leaves the field as clear() left it.
        if (!data.empty()) rec.StaffNo = CutBytes(data, kStaffNoBytes);
    } else if (col == 1) {
        if (!data.empty()) rec.TeacherName = CutBytes(data, kNameBytes);
    } else if (col == 2) {
        rec.Kyoka = KyokaFromText(data, true);
    } else if (col == 3) {
        // Only Grade and ClassNo are copied into the homeroom slot.
        TTeacherClass homeroom = ClassFromCell(data, true);
        rec.TeacherClass[0].Grade = homeroom.Grade;
        rec.TeacherClass[0].ClassNo = homeroom.ClassNo;
    } else if (col >= kFirstTaughtCol && col < kFirstTaughtCol + kTaughtClasses) {
        // Columns 4..30 (E..AE) fill slots 1..27: column 4 gives TeacherClass[1] and column 30
        // gives TeacherClass[27].
        rec.TeacherClass[col - kFirstTaughtCol + 1] = ClassFromCell(data, false);
    }
}

void TTeachers::LoadShokuin() {
    LoadPlan plan;
    plan.path = shokuinPath();
    plan.kind = WorkbookKind::Master;
    plan.clear = [&] { clear(); };
    plan.onReadCell = [&](unsigned s, unsigned row, unsigned col, const std::string &d) {
        ReadShokuinCell(s, row, col, d);
    };
    plan.service = [&](ServiceSession &session) {
        TExcelWorksheet &sheet = session.sheet("Meibo");
        // Rows w = 2..101 give records 1..100, the same records the reader fills from its rows w -
        // 1.
        for (unsigned w = 2; w <= kRecords + 1; ++w) {
            TTeacherRec &rec = Teacher[w - 1];
            rec.StaffNo = CutBytes(sheet.readCell(CellAddress(0, w)), kStaffNoBytes);
            rec.TeacherName = CutBytes(sheet.readCell(CellAddress(1, w)), kNameBytes);
            rec.Kyoka = KyokaFromText(sheet.readCell(CellAddress(2, w)), false);
            rec.TeacherClass[0] = ClassFromCell(sheet.readCell(CellAddress(3, w)), true);
            for (int k = 1; k <= kTaughtClasses; ++k) {
                std::string text = sheet.readCell(CellAddress(kFirstTaughtCol + k - 1, w));
                rec.TeacherClass[k] = ClassFromCell(text, false);
                // The first empty cell is still stored, and then the row's later columns are not
                // read.
                if (text.empty()) break;
            }
            // The record with an empty staff number is stored too, and the list ends there; the
            // records after it keep what clear() gave them.
            if (rec.StaffNo.empty()) break;
        }
    };
    LoadWorkbook(plan);
}

std::uint8_t TTeachers::IndexOfStaffNo(std::int32_t staffNo) const {
    // A login without digits (0) is nobody; the first record without a staff
    // number ends the list.
    if (staffNo == 0) return 0;
    for (int i = 1; i <= kRecords; ++i) {
        const std::string &no = Teacher[i].StaffNo;
        if (no.empty()) return 0;
        // Leading spaces and tabs are skipped, and a staff number whose first other character is
        // not a digit is passed over.
        std::size_t first = no.find_first_not_of(" \t");
        bool startsWithDigit = first != std::string::npos && no[first] >= '0' && no[first] <= '9';
        if (startsWithDigit && StaffNumberValue(no) == staffNo) return static_cast<std::uint8_t>(i);
    }
    return 0;
}

}  // namespace dorv

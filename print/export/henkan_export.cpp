/*
 * Writes the rating data to the conversion workbook for the selected grade and term, or for the
 * school register. HenkanWorkbookPath picks the file from the selection globals, and HenkanSlots
 * lists the slots that hold a student. ExportHenkan writes one sheet per subject: a row per listed
 * student with class and number, viewpoint marks and rating, then blanks down to kHenkanLastRow.
 * The Modified flags are cleared only after the save returns.
 */
#include "print/export/henkan_export.h"

#include <array>

#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/globals.h"
#include "schooldata/hyotei_data.h"
#include "schooldata/settings.h"

namespace dorv {

namespace {

constexpr const char *kDash = "-";
constexpr int kSubjects = THyoteiData::kSubjects;
constexpr std::uint8_t kEmpty = THyoteiData::kEmpty;

std::string MarkText(std::uint8_t mark) {
    std::string t = ViewpointText(mark);
    // A mark without text is written as a dash, so viewpoint cells are never left empty.
    return t.empty() ? kDash : t;
}

}  // namespace

std::string HenkanWorkbookPath(std::uint8_t isYouroku) {
    // Outside grade 1..3, or term 1..3 for the term ratings, the path is empty and ExportHenkan
    // refuses with an error.
    if (SelectedGrade < 1 || SelectedGrade > 3) return std::string();
    if (isYouroku != 0) return ConversionFolderPath(SelectedGrade) + "指導要録評定.xls";
    if (SelectedTerm < 1 || SelectedTerm > 3) return std::string();
    return ConversionFolderPath(SelectedGrade) + std::string(HyoteiFileNames[SelectedTerm]) + ".xls";
}

std::vector<int> HenkanSlots(const std::uint8_t (&exists)[421], std::uint8_t classCount) {
    std::vector<int> slots;
    ForEachSlot(classCount, [&](int slot) {
        if (exists[slot] != 0) slots.push_back(slot);
    });
    return slots;
}

void ExportHenkan(THyoteiData &data, std::uint8_t classCount) {
    const std::string path = HenkanWorkbookPath(data.IsYouroku);
    if (path.empty()) throw ExcelError("学年または学期が選択されていません");
    const std::vector<int> slots = HenkanSlots(data.Exists, classCount);

    bool checked = false;
    try {
        SaveWorkbook(path, [&](ServiceSession &session) {
            // Every sheet is found before the first cell is written, so a
            // workbook prepared wrongly is refused as a whole.
            std::array<TExcelWorksheet, kSubjects> sheets;
            for (int j = 0; j < kSubjects; ++j) sheets[j] = session.sheet(std::string(KyokaSheetNames[j]));
            checked = true;

            for (int j = 0; j < kSubjects; ++j) {
                TExcelWorksheet &sheet = sheets[j];
                const unsigned m = static_cast<unsigned>(HenkanViewpoints(j));
                // The row counter is raised before each write, so the first student lands in row 2
                // and row 1 is not written.
                unsigned row = 1;
                for (int slot : slots) {
                    ++row;
                    // Subject j of the sheets is stored at index j + 1 of the student's record
                    // array.
                    const THyoteiRec &rec = data.Hyotei[slot][j + 1];
                    // Column 0 holds class times 100 plus number; class 2, number 15 gives 215.
                    sheet.writeCell(CellAddress(0, row), std::to_string(ClassOfSlot(slot) * 100 + NumberOfSlot(slot)));
                    for (unsigned i = 1; i <= m; ++i) sheet.writeText(CellAddress(i, row), MarkText(rec.Kanten[i]));
                    if (rec.Rating == kEmpty) sheet.writeText(CellAddress(m + 1, row), kDash);
                    else sheet.writeCell(CellAddress(m + 1, row), std::to_string(rec.Rating));
                }
                // Students of an earlier export who are no longer listed
                // must not reach the next import.
                for (unsigned r = row + 1; r <= static_cast<unsigned>(kHenkanLastRow); ++r)
                    for (unsigned c = 0; c <= m + 1; ++c) sheet.writeText(CellAddress(c, r), "");
            }
        });
    } catch (const WorkbookBusyError &) {
        // A busy workbook is rethrown as is, without the conversion message.
        throw;
    } catch (const ExcelError &e) {
        // Once every sheet was found, an Excel error passes on unchanged. Before that point it
        // came from opening the workbook or finding a sheet, and gets the conversion prefix.
        if (checked) throw;
        throw ExcelError(std::string("C4th変換を行えません。") + e.what());
    }
    // This is reached only after a successful save, so a failed export leaves the rows marked as
    // modified.
    ClearFlags(data.Modified);
}

}  // namespace dorv

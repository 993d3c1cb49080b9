/*
 * Writes the student numbers into column A of the template's sheet Data in a single workbook save.
 * The program-wide writer pointer is owned by the main window.
 */
#include "roster/hinagata_file.h"

#include "roster/roster_paths.h"
#include "schooldata/access.h"

#include <algorithm>

namespace dorv {

THinagataFile *CurHinagataFile = nullptr;

void THinagataFile::WriteNumbers(std::uint8_t classCount) { writeNumbersTo(HinagataPath(), classCount); }

void THinagataFile::writeNumbersTo(const std::string &path, std::uint8_t classCount) {
    // The count is capped at kMaxClasses, so a larger count still writes only that many classes.
    const std::uint8_t classes = std::min<std::uint8_t>(classCount, kMaxClasses);
    SaveWorkbook(path, [&](ServiceSession &session) {
        TExcelWorksheet &sheet = session.sheet("Data");
        // Each row comes from SlotOf and sits one below its slot.
        for (int c = 1; c <= classes; ++c)
            for (int n = 1; n <= kStudentsPerClass; ++n)
                sheet.writeCell(CellAddress(0, static_cast<unsigned>(SlotOf(c, n) + 1)), std::to_string(c * 100 + n));
    });
}

}  // namespace dorv

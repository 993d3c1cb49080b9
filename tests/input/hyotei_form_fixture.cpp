/*
 * Builds, on top of EntrySchool(2), the school that the rating-form tests use. It owns the three
 * selection dialogs and points the global dialog pointers at them; the destructor clears those
 * pointers again. The constructor writes grade kGrade's roster. The helpers write viewpoint-label
 * and rating workbooks through WriteXls, make the usual dialog choices, and count clearly red
 * pixels in a painted grid cell.
 */
#include "hyotei_form_fixture.h"

#include "desktop/form.h"
#include "desktop/radio_group.h"
#include "desktop/string_grid.h"
#include "dialogs/DorvSelectGakunen.h"
#include "dialogs/DorvSelectHyotei.h"
#include "input/DorvSelectNaishin.h"
#include "schooldata/globals.h"
#include "schooldata/settings.h"

#include <QImage>
#include <QPushButton>

#include <tuple>

namespace dorv::testing {

// SelectedGrade 1 equals kGrade - 1, the same index that ChooseGrade picks in the grade dialog.
RatingSchool::RatingSchool() : EntrySchool(2) {
    selectHyotei = std::make_unique<TfrmSelectHyotei>();
    selectGakunen = std::make_unique<TfrmSelectGakunen>();
    selectNaishin = std::make_unique<TfrmSelectNaishin>();
    // The forms reach the dialogs only through these globals, while the unique_ptr members keep
    // ownership.
    frmSelectHyotei = selectHyotei.get();
    frmSelectGakunen = selectGakunen.get();
    frmSelectNaishin = selectNaishin.get();
    SelectedGrade = 1;
    SelectedTerm = 1;

    // Row 1 holds the headings. Slot n lands on row n + 1, so slot 43 fills B44 and C44. Slot 3 is
    // not listed, which leaves row 4 empty.
    SheetSpec roster{"Data", {{"A1", "番号"}, {"B1", "氏名"}, {"C1", "性別"}}};
    const std::vector<std::tuple<int, std::string, std::string>> students = {
        {1, "青木一郎", "男"}, {2, "井上花子", "女"}, {4, "上田健", "男"}, {5, "江藤由美", "女"},
        {6, "大野翔", "男"},   {43, "加藤愛", "女"},  {44, "木村拓", "男"}};
    for (const auto &[slot, name, sex] : students) {
        roster.cells.push_back({"B" + std::to_string(slot + 1), name});
        roster.cells.push_back({"C" + std::to_string(slot + 1), sex});
    }
    WriteXls(folder.grade(kGrade, "名簿.xls"), {roster});
}

// The body runs before the unique_ptr members are destroyed, so the globals are cleared while the
// dialogs still exist and never point at freed dialogs.
RatingSchool::~RatingSchool() {
    frmSelectHyotei = nullptr;
    frmSelectGakunen = nullptr;
    frmSelectNaishin = nullptr;
}

// Every one of the nine sheets is written, named from KyokaSheetNames in index order, even when
// `labels` has nothing for it. Label i goes to A(i + 1), and empty labels leave gaps. For example,
// {8, {"関心", "工夫", "技能"}} fills A1 to A3 of sheet 8.
void RatingSchool::setKanten(const std::string &workbook, const std::map<int, std::vector<std::string>> &labels) const {
    std::vector<SheetSpec> book;
    for (int s = 0; s < 9; ++s) {
        SheetSpec sheet{std::string(KyokaSheetNames[static_cast<std::size_t>(s)])};
        if (const auto it = labels.find(s); it != labels.end())
            for (std::size_t i = 0; i < it->second.size(); ++i)
                if (!it->second[i].empty()) sheet.cells.push_back({"A" + std::to_string(i + 1), it->second[i]});
        book.push_back(sheet);
    }
    WriteXls(folder.kihon(workbook), book);
}

// The Data sheet starts with its A1 heading, and the nine subject sheets start empty. Each key is
// split at its first '!'. The part before it must equal a sheet name, or the entry is written
// nowhere. For example, {"Sugaku!E3", "X"} becomes a text at E3 of the Sugaku sheet.
void RatingSchool::writeRatings(const std::filesystem::path &path,
                                const std::map<std::string, std::string> &cells) const {
    std::vector<SheetSpec> book{{"Data", {{"A1", "番号"}}}};
    for (int s = 0; s < 9; ++s) book.push_back({std::string(KyokaSheetNames[static_cast<std::size_t>(s)])});
    for (const auto &[where, text] : cells) {
        const auto bang = where.find('!');
        for (SheetSpec &sheet : book)
            if (sheet.name == where.substr(0, bang)) {
                // Marks are letters; a digit there is still a text.
                if (sheet.name == "Data") sheet.cells.push_back({where.substr(bang + 1), text});
                else sheet.texts.push_back({where.substr(bang + 1), text});
            }
    }
    WriteXls(path, book);
}

// Selects row kGrade - 1 = 1 and column kTerm = 2 of the dialog's grid, then confirms with OK.
void ChooseTerm(TfrmSelectHyotei &dialog) {
    dialog.grid->setCurrentCell(RatingSchool::kGrade - 1, RatingSchool::kTerm);
    dialog.btnOK->click();
}

// Item index kGrade - 1 = 1 of the radio group, then OK.
void ChooseGrade(TfrmSelectGakunen &dialog) {
    dialog.rgrGakunen->setItemIndex(RatingSchool::kGrade - 1);
    dialog.btnOK->click();
}

// The same cell as ChooseTerm, in the school-report dialog.
void ChooseNaishin(TfrmSelectNaishin &dialog) {
    dialog.grid->setCurrentCell(RatingSchool::kGrade - 1, RatingSchool::kTerm);
    dialog.btnOK->click();
}

// Grabs the viewport as it is painted now and scans the cell's rectangle with both edges
// inclusive. A pixel counts when its red exceeds both green and blue by more than 100. For
// example, (200, 60, 60) counts and (200, 120, 120) does not. An empty cell rectangle returns 0
// without grabbing anything.
int RedPixels(StringGrid &grid, int col, int row) {
    const QRect cell = grid.cellRect(col, row);
    if (cell.isEmpty()) return 0;
    const QImage image = grid.viewport()->grab().toImage();
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.red() - c.green() > 100 && c.red() - c.blue() > 100) ++n;
    return n;
}

}  // namespace dorv::testing

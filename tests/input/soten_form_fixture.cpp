/*
 * Prepares grade kGrade of the entry-form school for raw-score tests. It names test kTest in both
 * test-name tables, so the names match the workbook paths that regular() and proficiency() return.
 * It installs those tables and the two owned selection dialogs into the globals, and the
 * destructor clears them before the members go away. setRoster writes the roster, and the free
 * functions forward to the shared OpenWith, TypeAndEnter and GridPixel helpers with the grade and
 * test fixed.
 */
#include "soten_form_fixture.h"

#include "dialogs/DorvSelectJitsu.h"
#include "dialogs/DorvSelectTeiki.h"
#include "schooldata/globals.h"

#include <QLineEdit>
#include <QPushButton>

namespace dorv::testing {

// The names stored at [kGrade][kTest] are the file names of regular() and proficiency(), so a form
// opened for this test finds those workbooks.
SotenSchool::SotenSchool() : EntrySchool(0) {
    teikiNames.TestName[kGrade][kTest] = "１学期期末テスト";
    jitsuNames.TestName[kGrade][kTest] = "第２回実力テスト";
    CurTeikiTestName = &teikiNames;
    CurJitsuTestName = &jitsuNames;
    selectTeiki = std::make_unique<TfrmSelectTeiki>();
    selectJitsu = std::make_unique<TfrmSelectJitsu>();
    frmSelectTeiki = selectTeiki.get();
    frmSelectJitsu = selectJitsu.get();
    SelectedGrade = 1;
    SelectedTest = 1;
    TestId = {0, 1};
}

// Runs before the members are destroyed, so no global is left pointing at a freed dialog or name
// table.
SotenSchool::~SotenSchool() {
    frmSelectTeiki = nullptr;
    frmSelectJitsu = nullptr;
    CurTeikiTestName = nullptr;
    CurJitsuTestName = nullptr;
}

// Slot n is written on row n + 1, so slot 3 goes to B4. An empty `sex` leaves column C blank for
// that row.
void SotenSchool::setRoster(const std::vector<Student> &students) const {
    SheetSpec data{"Data", {{"A1", "番号"}, {"B1", "氏名"}, {"C1", "性別"}}};
    for (const Student &s : students) {
        const std::string row = std::to_string(s.slot + 1);
        data.cells.push_back({"B" + row, s.name});
        if (!s.sex.empty()) data.cells.push_back({"C" + row, s.sex});
    }
    WriteXls(folder.grade(kGrade, "名簿.xls"), {data});
}

// The dialog action selects grid cell (kGrade - 1, kTest) = (1, 2) and presses OK. The lambda
// holds `dialog` by reference, which is valid because OpenWith runs it during this call.
Opening OpenForm(DorvInputSoten &form, SelectGridDialog &dialog, const std::function<void()> &steps) {
    return OpenWith(
        form, dialog,
        [&dialog] {
            dialog.grid->setCurrentCell(SotenSchool::kGrade - 1, SotenSchool::kTest);
            dialog.btnOK->click();
        },
        steps);
}

void TypeAndEnter(DorvInputSoten &form, const QString &text) { TypeAndEnter(*form.edtInput, text); }

QColor GridPixel(DorvInputSoten &form, int col, int row, int dx, int dy) {
    return GridPixel(*form.sgrInput, col, row, dx, dy);
}

}  // namespace dorv::testing

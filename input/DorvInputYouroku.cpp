/*
 * Builds the school-register twin of the rating form. It uses a sizeable border, the register
 * viewpoint workbook and isYouroku 1, and keeps a rating of 0 typed with marks. Grade selection
 * goes through frmSelectGakunen.
 */
#include "input/DorvInputYouroku.h"

#include "dialogs/DorvSelectGakunen.h"
#include "schooldata/globals.h"
#include "schooldata/kanten_data.h"

namespace dorv {

TfrmDorvInputYouroku *frmDorvInputYouroku = nullptr;

namespace {

HyoteiFormDesign YourokuDesign() {
    HyoteiFormDesign d;
    d.objectName = "frmDorvInputYouroku";
    d.caption = "frmDorvInputYouroku";
    d.border = Form::Border::SizeableNoIcons;
    d.width = 774;
    d.height = 666;
    d.titleWidth = 215;
    d.gridName = "sgrInputYouroku";
    d.editName = "edtInputYouroku";
    d.spinName = "sbtInputYouroku";
    d.titleName = "lblYourokuName";
    d.kantenWorkbook = TKantenData::kRegisterWorkbook;
    d.isYouroku = 1;
    d.zeroWithMarks = true;
    return d;
}

}  // namespace

TfrmDorvInputYouroku::TfrmDorvInputYouroku(QWidget *parent) : DorvInputHyoteiForm(YourokuDesign(), parent) {}

// Returns false when the dialog does not exist or closes without being accepted, which the base
// reads as nothing selected.
bool TfrmDorvInputYouroku::selectGrade() { return frmSelectGakunen && frmSelectGakunen->run() == QDialog::Accepted; }

// The register title carries only the grade, because no term is selected for the register.
QString TfrmDorvInputYouroku::titleText() const { return QString::number(SelectedGrade) + "年  指導要録"; }

}  // namespace dorv

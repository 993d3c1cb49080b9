/*
 * Builds the regular-test twin of the raw-score form. It has eleven subject columns and test kind
 * 0, sums 技家 from 技術 and 家庭, and tints 保体. It uses frmSelectTeiki for the selection and
 * CurTeikiTestName for the title.
 */
#include "input/DorvInputTeiki.h"

#include "dialogs/DorvSelectTeiki.h"
#include "schooldata/globals.h"
#include "schooldata/test_names.h"

#include <QApplication>
#include <QPalette>

namespace dorv {

TfrmDorvInputTeiki *frmDorvInputTeiki = nullptr;

namespace {

SotenFormDesign TeikiDesign() {
    SotenFormDesign d;
    d.objectName = "frmDorvInputTeiki";
    d.caption = "Dorv成績処理－定期テストの素点の入力";
    // The background follows the application palette's highlight colour, not a fixed colour like
    // the proficiency form's navy.
    d.background = QApplication::palette().color(QPalette::Highlight);
    d.width = 896;
    d.height = 669;
    d.subjectColumns = 11;
    d.gridWidth = 467;
    d.gridName = "sgrInputTeiki";
    d.panelName = "pnlInputTeiki";
    d.editName = "edtInputTeiki";
    d.spinName = "sbtInputTeiki";
    d.closeText = "保存して終了";
    d.closeWidth = 131;
    d.testKind = 0;
    d.sumsTechHome = true;
    d.tintsPhysEd = true;
    return d;
}

}  // namespace

TfrmDorvInputTeiki::TfrmDorvInputTeiki(QWidget *parent) : DorvInputSoten(TeikiDesign(), parent) {}

// Runs the dialog only when it exists; without it the selection globals are left as they were.
void TfrmDorvInputTeiki::selectTest() {
    if (frmSelectTeiki) frmSelectTeiki->run();
}

const TestNameSet *TfrmDorvInputTeiki::testNames() const { return CurTeikiTestName; }

}  // namespace dorv

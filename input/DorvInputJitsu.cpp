/*
 * Builds the proficiency-test twin of the raw-score form: a design with five subject columns and
 * test kind 1, the frmSelectJitsu dialog for the selection, and CurJitsuTestName for the title.
 */
#include "input/DorvInputJitsu.h"

#include "desktop/form.h"
#include "dialogs/DorvSelectJitsu.h"
#include "schooldata/globals.h"
#include "schooldata/test_names.h"

namespace dorv {

TfrmDorvInputJitsu *frmDorvInputJitsu = nullptr;

namespace {

SotenFormDesign JitsuDesign() {
    SotenFormDesign d;
    d.objectName = "frmDorvInputJitsu";
    d.caption = "実力テストの素点の入力";
    d.background = colours::navy;
    d.width = 760;
    d.height = 673;
    d.subjectColumns = 5;
    d.gridWidth = 305;
    d.gridName = "sgrInputJitsu";
    d.panelName = "pnlInputJitsu";
    d.editName = "edtInputJitsu";
    d.spinName = "sbtINputJitsu";
    d.closeText = "終了";
    d.closeWidth = 91;
    d.testKind = 1;
    d.formDoubleClickSelects = true;
    return d;
}

}  // namespace

TfrmDorvInputJitsu::TfrmDorvInputJitsu(QWidget *parent) : DorvInputSoten(JitsuDesign(), parent) {}

// Runs the dialog only when it exists; without it the selection globals keep whatever values they
// held before load reads them.
void TfrmDorvInputJitsu::selectTest() {
    if (frmSelectJitsu) frmSelectJitsu->run();
}

const TestNameSet *TfrmDorvInputJitsu::testNames() const { return CurJitsuTestName; }

}  // namespace dorv

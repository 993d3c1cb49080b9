/*
 * Implements the raw-score entry form shared by both test twins. The constructor lays out the
 * grid, entry panel, stats panel and chart from the twin's design. formShow fixes the teacher's
 * column, runs the twin's selection, loads the grade's roster and scores into CurSotenData, and
 * fills the grid. Each grid click mirrors the current cell into the edit box and recomputes that
 * column's averages and bands. Enter stores the parsed value, marks the row modified and moves
 * down. Closing saves only the teacher's column, and formClose frees the loaded data.
 */
#include "input/DorvInputSoten.h"

#include "input/entry_dosu_chart.h"
#include "input/entry_form_common.h"
#include "input/soten_entry.h"

#include "desktop/error_box.h"
#include "desktop/fonts.h"
#include "desktop/to_qstring.h"
#include "dialogs/DorvInputWait.h"
#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/globals.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/name_data.h"
#include "schooldata/settings.h"
#include "schooldata/soten_data.h"
#include "schooldata/test_names.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <stdexcept>

namespace dorv {

namespace {

// Grid column c holds subject c - 3, so the eleven-subject form has 14 columns and the
// five-subject form has 8.
constexpr int kFixedCols = 3;
// These are indices into a score row: 技術 is 9, 家庭 is 10 and their sum 技家 is 8. They are used only
// when the design sets sumsTechHome.
constexpr int kTechSubject = 9;
constexpr int kHomeSubject = 10;
constexpr int kTechHomeSubject = 8;

}  // namespace

DorvInputSoten::DorvInputSoten(const SotenFormDesign &design, QWidget *parent) : Form(parent), design_(design) {
    setObjectName(design.objectName);
    setBorder(Border::Dialog);
    setWindowTitle(design.caption);
    setClientSize(design.width, design.height);
    setBackground(design.background);
    SetUiFont(this, kMsPGothic, 12);

    // The grid fills the client height less 8-pixel margins at top and bottom, with one column per
    // subject after the fixed ones.
    sgrInput = NewEntryGrid(this, design.gridName, QRect(8, 8, design.gridWidth, design.height - 16),
                            kFixedCols + design.subjectColumns);
    sgrInput->setDrawCellHook([this](QPainter &p, const StringGrid::DrawCellArgs &c) { drawCell(p, c); });

    // The panel starts 16 pixels right of the grid. With the regular test's grid width of 467, it
    // sits at x = 8 + 467 + 16 = 491.
    buildPanel(8 + design.gridWidth + 16);

    WireEntryForm(*this, *sgrInput, {sbtInput, sbtInputUp, sbtInputDown}, btnNoSave, edtInput, [this] { gridClick(); });
    connect(btnEnter, &QPushButton::clicked, this, Guarded([this] { btnEnterClick(); }, this));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }, this));
}

void DorvInputSoten::buildPanel(int left) {
    // The width leaves an 8-pixel right margin. For the regular test that is 896 - 491 - 8 = 397.
    const int width = design_.width - left - 8;

    lblTestName = NewTestNameLabel(this, QRect(left, 8, width, 40));

    pnlInput = NewEntryPanel(this, design_.panelName, QRect(left, 56, width, 129), 2);
    // The caption-text colour, on the form's own background.
    const QColor labelColour = QApplication::palette().color(QPalette::HighlightedText);
    lblID = EntryPanelLabel(pnlInput, "lblID", 12, 10, labelColour);
    lblName = EntryPanelLabel(pnlInput, "lblName", 96, 10, labelColour);
    lblKyoka = EntryPanelLabel(pnlInput, "lblKyoka", 12, 46, labelColour);
    edtInput = NewEntryEdit(pnlInput, design_.editName, QRect(12, 82, 113, 34));
    btnEnter = NewEnterButton(pnlInput, 12, QRect(140, 82, 121, 34));

    const SpinButton spin = NewSpinButton(pnlInput, design_.spinName, QRect(width - 44, 70, 25, 50));
    sbtInput = spin.frame;
    sbtInputUp = spin.up;
    sbtInputDown = spin.down;

    lblAttention = NewAttentionLabel(this, "未受検は空白のままにしておいてください", QRect(left, 192, width, 16));

    pnlStats = new QFrame(this);
    pnlStats->setObjectName("pnlStats");
    pnlStats->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlStats->setLineWidth(2);
    pnlStats->setGeometry(left, 214, width, 56);
    pnlStats->setAutoFillBackground(true);
    {
        QPalette p = pnlStats->palette();
        p.setColor(QPalette::Window, colours::buttonFace());
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        pnlStats->setPalette(p);
    }
    lblMeans = new QLabel("学級平均", pnlStats);
    lblMeans->setObjectName("lblMeans");
    SetUiFont(lblMeans, kMsPGothic, 16);
    lblMeans->setGeometry(12, 8, width - 24, 18);
    lblGMean = new QLabel("学年平均", pnlStats);
    lblGMean->setObjectName("lblGMean");
    SetUiFont(lblGMean, kMsPGothic, 16);
    lblGMean->setGeometry(12, 30, width - 24, 18);

    chtDosu = new EntryDosuChart(this);
    chtDosu->setObjectName("chtDosu");
    // The chart runs from y 278 to 64 pixels above the bottom, which leaves room for the buttons
    // at height - 52. For a height of 669 it is 327 pixels tall.
    chtDosu->setGeometry(left, 278, width, design_.height - 278 - 64);

    const int buttonsTop = design_.height - 52;
    btnClose = new QPushButton(design_.closeText, this);
    btnClose->setObjectName("btnClose");
    SetUiFont(btnClose, kMsPGothic, 16);
    btnClose->setGeometry(left, buttonsTop, design_.closeWidth, 41);

    btnNoSave = NewNoSaveButton(this, QRect(left + width - 131, buttonsTop, 131, 41));
}

QString DorvInputSoten::storedCellText(int row, int col) const {
    // Gives empty text when nothing is loaded or the row lies outside slots 1..kSlots. A rejected
    // entry in such a row therefore blanks the cell.
    if (!CurSotenData || row < 1 || row > TSotenData::kSlots) return {};
    return ToQString(ScoreCellText(CurSotenData->Score[row][col - kFixedCols]));
}

std::string DorvInputSoten::selectedTestName() const {
    const TestNameSet *names = testNames();
    // The name table is indexed only for grade 1..3 and test 1..5. Any other selection gives an
    // empty name, so the title shows just the grade.
    if (!names || SelectedGrade < 1 || SelectedGrade > 3 || SelectedTest < 1 || SelectedTest > 5) return {};
    return names->TestName[SelectedGrade][SelectedTest];
}

void DorvInputSoten::takeTeacherColumn() {
    // The main menu lets only teachers of a subject of this test in; a
    // subject without a column here would index past the row.
    const int kyoka = TeacherKyoka();
    // A teacher whose subject index has no column in this design is refused before anything is
    // loaded. On the five-column form, that is any index of 5 or more.
    if (kyoka >= design_.subjectColumns) throw std::runtime_error("この教科の素点は入力できません");
    teacherCol_ = kFixedCols + kyoka;
}

void DorvInputSoten::formShow() {
    move(20, 20);
    // The steps run in order: the column is fixed, then the selection dialog writes the globals,
    // then load reads them. When OpenEntryForm reports false, the grid is left unpositioned.
    const bool opened = OpenEntryForm(*this, [this] {
        takeTeacherColumn();
        selectTest();
        load();
        return true;
    });
    if (!opened) return;
    // Starting on the teacher's column means the first gridClick mirrors a score of that subject.
    sgrInput->setCol(teacherCol_);
    gridClick();
}

void DorvInputSoten::load() {
    BusyScope busy(frmWait);
    // Because load frees first, it can also run again on a form that already holds data without
    // keeping the old objects.
    formClose();  // objects a failed opening may have left
    CurSotenData = new TSotenData;
    LoadGradeRoster(busy);
    busy.progress(66);
    CurSotenData->LoadTest(TestId, ClassCountOfGrade);

    fillGrid();
    ShowTestName(*lblTestName, QString::number(SelectedGrade) + "年  " + ToQString(selectedTestName()));
    // The chart stays empty until gridClick calls showStats for the current row.
    chtDosu->clearBars();
}

void DorvInputSoten::fillGrid() {
    StringGrid &g = *sgrInput;
    g.setColCount(kFixedCols + design_.subjectColumns);
    FillStudentColumns(g, *CurNameData);
    for (int c = kFixedCols; c < g.colCount(); ++c) g.setColWidth(c, 26);
    for (int s = 0; s < design_.subjectColumns; ++s) g.setCell(kFixedCols + s, 0, ToQString(KyokaNames[s]));
    // Grid row r is slot r of the score table; row 0 is the header, which is why the loop starts
    // at 1.
    for (int slot = 1; slot < g.rowCount(); ++slot)
        for (int s = 0; s < design_.subjectColumns; ++s)
            g.setCell(kFixedCols + s, slot, ToQString(ScoreCellText(CurSotenData->Score[slot][s])));
}

void DorvInputSoten::gridClick() {
    // The column is forced back to the teacher's even after a click on another subject, so only
    // that column is ever edited.
    sgrInput->setCol(teacherCol_);
    const int r = sgrInput->row();
    MirrorCurrentCell(*sgrInput, teacherCol_, r, lblID, lblName, lblKyoka);
    edtInput->setText(sgrInput->cell(teacherCol_, r).trimmed());
    // Typing replaces the mirrored value, as a teacher expects.
    edtInput->selectAll();
    // The stats follow the current row, because the class average depends on which class that
    // row's slot belongs to.
    showStats();
    edtInput->setFocus();
}

void DorvInputSoten::btnEnterClick() {
    if (!CurSotenData) return;
    const int r = sgrInput->row();
    const int c = teacherCol_;
    // A row without a student takes no value; Enter only steps past it.
    if (!IsStudentRow(*sgrInput, r)) {
        MoveRowDown(*sgrInput);
        return;
    }
    // The text is captured before parsing so the cell can show what was typed, padded by
    // PadEntryText.
    const std::string typed = edtInput->text().toStdString();
    const std::optional<std::uint8_t> value =
        TakeWholeEntry(*edtInput, ParseScoreEntry, [&] { sgrInput->setCell(c, r, storedCellText(r, c)); });
    if (!value) return;
    CurSotenData->Score[r][c - kFixedCols] = *value;
    // kEmptyValue marks an untaken test and shows as a blank cell, which matches the notice to
    // leave untaken tests blank.
    sgrInput->setCell(c, r, *value == kEmptyValue ? QString() : ToQString(PadEntryText(typed)));
    const int subject = c - kFixedCols;
    // Only a design with sumsTechHome sums. A 技術 or 家庭 entry then rewrites 技家 in both the data and
    // its grid cell.
    if (design_.sumsTechHome && (subject == kTechSubject || subject == kHomeSubject)) sumTechHome(r);
    CurSotenData->Modified[r] = 1;
    MoveRowDown(*sgrInput);
}

void DorvInputSoten::sumTechHome(int row) {
    std::uint8_t *score = CurSotenData->Score[row];
    // SumTechHome returns both the value to store and the text to show, so the 技家 cell and its
    // score are written from one result.
    const TechHomeSum sum = SumTechHome(score[kTechSubject], score[kHomeSubject]);
    score[kTechHomeSubject] = sum.value;
    sgrInput->setCell(kFixedCols + kTechHomeSubject, row, ToQString(sum.shown));
}

void DorvInputSoten::showStats() {
    if (!CurSotenData) return;
    CurSotenData->CalcColumnStats(static_cast<std::uint8_t>(teacherCol_ - kFixedCols), ClassCountOfGrade);
    const ColumnStats &st = CurSotenData->ColStats;
    const int classNo = ClassOfSlot(sgrInput->row());
    // If a slot maps outside 1..kMaxClasses, the class average keeps its previous text while the
    // grade average is still refreshed.
    if (classNo >= 1 && classNo <= kMaxClasses)
        lblMeans->setText(ToQString(MeanLabel("学級平均：", st.ColSum[classNo], st.ColCount[classNo])));
    lblGMean->setText(ToQString(MeanLabel("学年平均：", st.ColTotalSum, st.ColTotalCount)));
    chtDosu->clearBars();
    // There are ten bands, each labelled by its middle value. Band i with count ColBand[i] becomes
    // a bar at 10i + 5, so band 0 is at 5 and band 9 at 95.
    for (int i = 0; i < 10; ++i) chtDosu->addBar(10 * i + 5, st.ColBand[i]);
}

void DorvInputSoten::btnCloseClick() {
    if (!CurSotenData) return;
    // Only the teacher's column: a colleague may have saved his subject
    // into the same workbook since this form loaded it.
    const bool saved = SaveEntries(this, [this] {
        CurSotenData->SaveTestColumn(TestId, ClassCountOfGrade, static_cast<std::uint8_t>(teacherCol_ - kFixedCols));
    });
    // The dialog closes only after SaveEntries reports success; otherwise it stays open with the
    // entries kept.
    if (saved) done(QDialog::Accepted);
}

void DorvInputSoten::formClose() {
    // Deleting a null pointer does nothing, so formClose may run before any load. Resetting to
    // null keeps later checks of CurSotenData from seeing freed data.
    delete CurSotenData;
    CurSotenData = nullptr;
    ReleaseGradeRoster();
}

bool DorvInputSoten::eventFilter(QObject *watched, QEvent *event) {
    // Keys in the edit box go to EntryEditKey first, and a true result consumes the event.
    if (watched == edtInput && EntryEditKey(event, btnEnter, *sgrInput, this)) return true;
    return Form::eventFilter(watched, event);
}

void DorvInputSoten::mouseDoubleClickEvent(QMouseEvent *event) {
    // Only a design with formDoubleClickSelects turns a form double-click into a grid click; the
    // others pass the event to Form.
    if (design_.formDoubleClickSelects) {
        RunGuarded([this] { gridClick(); }, this);
        return;
    }
    Form::mouseDoubleClickEvent(event);
}

void DorvInputSoten::drawCell(QPainter &painter, const StringGrid::DrawCellArgs &cell) const {
    DrawSubjectColumnCell(painter, *sgrInput, cell, design_.tintsPhysEd);
}

}  // namespace dorv

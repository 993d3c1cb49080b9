/*
 * Runs the rating entry form, with a HyoteiFormDesign and the selectGrade and titleText hooks
 * supplied by a subclass. On show, the form takes the subject and has a grade chosen. load() then
 * reads the roster, the viewpoint items and the ratings into the global data objects. The left
 * grid shows one row per student slot, with the rating in column 3 and up to six viewpoint marks
 * beside it. Each entry is parsed from the edit box, applied to the stored record and redrawn from
 * it, and the row is marked modified. Closing saves only this subject.
 */
#include "input/DorvInputHyoteiForm.h"

#include "input/entry_form_common.h"
#include "input/hyotei_entry.h"

#include "desktop/error_box.h"
#include "desktop/fonts.h"
#include "desktop/to_qstring.h"
#include "dialogs/DorvInputWait.h"
#include "schooldata/access.h"
#include "schooldata/convert.h"
#include "schooldata/globals.h"
#include "schooldata/hyotei_data.h"
#include "schooldata/kanten_data.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/name_data.h"
#include "schooldata/settings.h"
#include "schooldata/teachers.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace dorv {

namespace {

constexpr int kFixedCols = 3;
constexpr int kRatingCol = 3;
// The kyoka_ value at which drawCell tints rows by sex.
constexpr int kPhysEd = 7;

const QColor kDisagreeText(255, 0, 0);

QLabel *HintLabel(QWidget *parent, const char *name, int top, int px, bool italic) {
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    SetUiFont(l, kMsPGothic, px);
    if (italic) {
        QFont f = l->font();
        f.setItalic(true);
        l->setFont(f);
    }
    SetTextColour(l, colours::yellow);
    l->setGeometry(424, top, 340, px + 6);
    return l;
}

struct Hints {
    const char *first, *second, *third;
};

// Column 3 and the columns left of it take a rating with its marks. Column 4 takes a run of marks
// or a single one, and any column beyond takes a single mark.
Hints HintsForColumn(int col) {
    if (col <= kRatingCol)
        return {"評定と観点をまとめて入力してください", "例： 3BBAB ( 3bbab でもかまいません)",
                "評定のみの入力もできます"};
    if (col == kRatingCol + 1)
        return {"観点をまとめて、または１つ入力してください", "例：　BBAB  (bbab でもかまいません)", ""};
    return {"観点を１つ入力してください", "例：　B  (b でもかまいません)", ""};
}

}  // namespace

DorvInputHyoteiForm::DorvInputHyoteiForm(const HyoteiFormDesign &design, QWidget *parent)
    : Form(parent), design_(design) {
    setObjectName(design.objectName);
    setBorder(design.border);
    setWindowTitle(design.caption);
    setClientSize(design.width, design.height);
    setBackground(colours::navy);
    SetUiFont(this, kMsPGothic, 12);

    // Starts with room for all six viewpoints; fillGrid cuts the column count down to the
    // subject's.
    sgrInput = NewEntryGrid(this, design.gridName, QRect(16, 16, 361, 641), kFixedCols + 7);
    sgrInput->setDefaultColWidth(26);
    sgrInput->setDrawCellHook([this](QPainter &p, const StringGrid::DrawCellArgs &c) { drawCell(p, c); });

    buildPanel();

    WireEntryForm(*this, *sgrInput, {sbtInput, sbtInputUp, sbtInputDown}, btnNoSave, edtInput, [this] { gridClick(); });
    connect(btnEnter, &QPushButton::clicked, this, Guarded([this] { btnEnterClick(); }, this));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }, this));
}

void DorvInputHyoteiForm::buildPanel() {
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(design_.titleName);
    SetUiFont(lblTitle, kMsPGothic, 32);
    SetTextColour(lblTitle, Qt::white);
    // The title spans titleWidth or the width right of x 392 less an 8-pixel margin, whichever is
    // wider; for width 767 that is 367.
    lblTitle->setGeometry(392, 24, std::max(design_.titleWidth, design_.width - 392 - 8), 40);

    pnlInputHyotei = NewEntryPanel(this, "pnlInputHyotei", QRect(392, 80, 361, 153), 3);
    SetEntryPanelFace(pnlInputHyotei);
    lblID = EntryPanelLabel(pnlInputHyotei, "lblID", 24, 24);
    lblName = EntryPanelLabel(pnlInputHyotei, "lblName", 104, 24);
    lblKyoka = EntryPanelLabel(pnlInputHyotei, "lblKyoka", 16, 88);
    edtInput = NewEntryEdit(pnlInputHyotei, design_.editName, QRect(112, 89, 89, 32));
    btnEnter = NewEnterButton(pnlInputHyotei, 16, QRect(224, 88, 121, 33));

    const Hints h = HintsForColumn(kRatingCol);
    lblSetumei1 = HintLabel(this, "lblSetumei1", 248, 13, true);
    lblSetumei2 = HintLabel(this, "lblSetumei2", 272, 13, false);
    lblSetumei3 = HintLabel(this, "lblSetumei3", 296, 12, false);
    lblSetumei1->setText(h.first);
    lblSetumei2->setText(h.second);
    lblSetumei3->setText(h.third);

    sgrKantenKoumoku = new StringGrid(this);
    sgrKantenKoumoku->setObjectName("sgrKantenKoumoku");
    sgrKantenKoumoku->setGeometry(416, 336, 313, 121);
    sgrKantenKoumoku->setColCount(2);
    sgrKantenKoumoku->setRowCount(7);
    sgrKantenKoumoku->setFixedCols(1);
    sgrKantenKoumoku->setFixedRows(1);
    sgrKantenKoumoku->setDefaultRowHeight(16);
    sgrKantenKoumoku->setScrollBars(false, false);
    // Display only: gridClick sets the row of the viewpoint in use.
    sgrKantenKoumoku->setEnabled(false);

    const SpinButton spin = NewSpinButton(this, design_.spinName, QRect(392, 472, 33, 89));
    sbtInput = spin.frame;
    sbtInputUp = spin.up;
    sbtInputDown = spin.down;

    btnNoSave = NewNoSaveButton(this, QRect(408, 608, 73, 33));

    btnClose = new QPushButton("保存して終了", this);
    btnClose->setObjectName("btnClose");
    SetUiFont(btnClose, kMsPGothic, 16);
    btnClose->setGeometry(592, 600, 131, 41);
}

void DorvInputHyoteiForm::takeSubject() {
    subject_ = TeacherRatedSubject("この教科の評定は入力できません");
    kyoka_ = TeacherKyoka();
}

void DorvInputHyoteiForm::formShow() {
    move(20, 20);
    // The lambda runs inside OpenEntryForm; when the grade selection is refused it returns false
    // and load() never runs.
    const bool opened = OpenEntryForm(*this, [this] {
        takeSubject();
        if (!selectGrade()) return false;
        load();
        return true;
    });
    if (!opened) return;
    // The grid keeps its current cell from the last opening; it is back
    // inside the new grid now, and the panel must name the student the
    // next entry goes to.
    sgrInput->setCurrentCell(std::min(sgrInput->col(), kRatingCol + kantenCount_), sgrInput->row());
    gridClick();
}

void DorvInputHyoteiForm::load() {
    BusyScope busy(frmWait);
    // Deleting the null pointers of a first load does nothing, so this call is harmless then too.
    formClose();  // objects a failed opening may have left
    CurHyoteiData = new THyoteiData;
    CurKantenData = new TKantenData;
    LoadGradeRoster(busy);
    CurKantenData->WorkbookName = design_.kantenWorkbook;
    CurKantenData->LoadKanten();
    busy.progress(66);
    CurHyoteiData->IsYouroku = design_.isYouroku;
    CurHyoteiData->LoadHyotei(ClassCountOfGrade);

    // The count is the highest item slot from 1 to 6 that holds text for this subject, so empty
    // slots below it still count. With none, it stays 0 and only the rating column can be entered.
    kantenCount_ = 0;
    for (int i = 6; i >= 1; --i)
        if (!CurKantenData->Koumoku[subject_][i - 1].empty()) {
            kantenCount_ = i;
            break;
        }
    fillSideGrid();
    fillGrid();
    lblTitle->setText(titleText() + "　" + ToQString(KyokaNames[static_cast<std::size_t>(subject_)]));
}

void DorvInputHyoteiForm::fillSideGrid() {
    StringGrid &g = *sgrKantenKoumoku;
    // The heading row plus one row per viewpoint.
    g.setRowCount(kantenCount_ + 1);
    g.setColWidth(0, 28);
    g.setColWidth(1, 280);
    g.setCell(0, 0, "番号");
    g.setCell(1, 0, "観点項目");
    static const char *const kLabels[] = {"観①", "観②", "観③", "観④", "観⑤", "観⑥"};
    for (int i = 1; i <= 6; ++i) g.setCell(0, i, kLabels[i - 1]);
    for (int i = 1; i <= kantenCount_; ++i) g.setCell(1, i, ToQString(CurKantenData->Koumoku[subject_][i - 1]));
}

void DorvInputHyoteiForm::fillGrid() {
    StringGrid &g = *sgrInput;
    // One row per slot of every class of the grade, plus the heading row; slot 1 is row 1.
    g.setRowCount(ClassCountOfGrade * kStudentsPerClass + 1);
    g.setColWidth(0, 28);
    g.setColWidth(1, 90);
    g.setColWidth(2, 28);
    static const char *const kHeadings[] = {"番号", "名前", "性別", "評定", "観①", "観②", "観③", "観④", "観⑤", "観⑥"};
    // Three fixed columns, the rating, then kantenCount_ viewpoint columns; with 6 viewpoints that
    // makes 10 columns, one per heading.
    g.setColCount(kantenCount_ + 4);
    for (int c = 0; c < g.colCount(); ++c) g.setCell(c, 0, kHeadings[c]);

    for (int slot = 1; slot < g.rowCount(); ++slot) {
        // Shows the class times 100 plus the number, so class 2, number 7 reads 207.
        g.setCell(0, slot, QString::number(ClassOfSlot(slot) * 100 + NumberOfSlot(slot)));
        g.setCell(1, slot, ToQString(CurNameData->Names[slot]));
        const std::uint8_t sex = CurNameData->Sex[slot];
        // A sex code outside SexNames leaves the cell empty.
        g.setCell(2, slot, sex < SexNames.size() ? ToQString(SexNames[sex]) : QString());
        showStoredRow(slot);
    }
}

void DorvInputHyoteiForm::showStoredRow(int row) {
    // Rows outside 1..kSlots, and any row of a form with no data loaded, are left untouched.
    if (!CurHyoteiData || row < 1 || row > THyoteiData::kSlots) return;
    // Subjects are stored one column past subject_, so subject_ 0 uses Hyotei[row][1].
    const THyoteiRec &rec = CurHyoteiData->Hyotei[row][subject_ + 1];
    sgrInput->setCell(kRatingCol, row, RatingCellText(rec.Rating));
    for (int j = 1; j <= kantenCount_; ++j) sgrInput->setCell(kRatingCol + j, row, MarkCellText(rec.Kanten[j]));
}

void DorvInputHyoteiForm::gridClick() {
    const int r = sgrInput->row();
    const int c = sgrInput->col();
    MirrorCurrentCell(*sgrInput, c, r, lblID, lblName, lblKyoka);
    // Column 4 highlights viewpoint row 1 of the side grid.
    if (c > kRatingCol) sgrKantenKoumoku->setRow(c - kRatingCol);
    // Only the first character goes to the edit box, so a longer cell shows just its head.
    edtInput->setText(sgrInput->cell(c, r).left(1));
    edtInput->selectAll();
    const Hints h = HintsForColumn(c);
    lblSetumei1->setText(h.first);
    lblSetumei2->setText(h.second);
    lblSetumei3->setText(h.third);
    edtInput->setFocus();
}

void DorvInputHyoteiForm::btnEnterClick() {
    if (!CurHyoteiData) return;
    const int r = sgrInput->row();
    if (r < 1 || r >= sgrInput->rowCount()) return;
    // A row with no name is an empty slot: nothing is stored and the cursor moves on.
    if (sgrInput->cell(1, r).isEmpty()) {
        edtInput->clear();
        MoveRowDown(*sgrInput);
        return;
    }
    HyoteiEntry entry;
    try {
        // The text is read for the current column, using the viewpoint count and the design's zero
        // rule.
        entry = ParseHyoteiEntry(edtInput->text(), sgrInput->col(), {kantenCount_, design_.zeroWithMarks});
    } catch (const ConvertError &) {
        // Nothing was stored: the row keeps showing its stored values.
        showStoredRow(r);
        // Rethrown after the redraw, so the conversion error still reaches the caller.
        throw;
    }
    ApplyHyoteiEntry(entry, CurHyoteiData->Hyotei[r][subject_ + 1]);
    // The row is redrawn from the stored record, not from the typed text, so the grid shows what
    // was kept.
    showStoredRow(r);
    MoveRowDown(*sgrInput);
    // Marks the slot for the save.
    CurHyoteiData->Modified[r] = 1;
    // A full viewport update refreshes the disagreement colours.
    sgrInput->viewport()->update();
}

void DorvInputHyoteiForm::moveColLeft() {
    // Left stops at the rating column, so the fixed columns are never reached.
    if (sgrInput->col() > kRatingCol) sgrInput->setCol(sgrInput->col() - 1);
}

void DorvInputHyoteiForm::moveColRight() {
    // Right stops at the last viewpoint column, for example column 5 with two viewpoints.
    if (sgrInput->col() < kantenCount_ + kRatingCol) sgrInput->setCol(sgrInput->col() + 1);
}

void DorvInputHyoteiForm::btnCloseClick() {
    if (!CurHyoteiData) return;
    // Only this subject's column and sheet: colleagues fill the same
    // workbook with theirs.
    const bool saved = SaveEntries(
        this, [this] { CurHyoteiData->SaveHyoteiSubject(ClassCountOfGrade, static_cast<std::uint8_t>(subject_)); });
    // A failed save leaves the form open with its data.
    if (saved) done(QDialog::Accepted);
}

void DorvInputHyoteiForm::formClose() {
    delete CurHyoteiData;
    CurHyoteiData = nullptr;
    delete CurKantenData;
    CurKantenData = nullptr;
    ReleaseGradeRoster();
}

bool DorvInputHyoteiForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edtInput && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        // In the edit box, the arrow keys move between the rating and viewpoint columns instead of
        // the text cursor; returning true keeps the keys from the line edit.
        case Qt::Key_Left: RunGuarded([this] { moveColLeft(); }, this); return true;
        case Qt::Key_Right: RunGuarded([this] { moveColRight(); }, this); return true;
        default: break;
        }
        if (EntryEditKey(event, btnEnter, *sgrInput, this)) return true;
    }
    return Form::eventFilter(watched, event);
}

void DorvInputHyoteiForm::drawCell(QPainter &painter, const StringGrid::DrawCellArgs &cell) const {
    const StringGrid &g = *sgrInput;
    QColor background = g.defaultBackground(cell.state);
    // Physical education rows are tinted by sex, except in fixed and selected cells.
    if (kyoka_ == kPhysEd && !cell.state.fixed && !cell.state.selected) background = SexTint(g, cell.row, background);
    painter.fillRect(cell.rect, background);
    DrawFifthStudentLine(painter, g, cell);

    QColor text = Qt::black;
    if (!cell.state.fixed) {
        std::array<QString, 6> marks;
        for (int j = 1; j <= kantenCount_; ++j)
            marks[static_cast<std::size_t>(j - 1)] = g.cell(kRatingCol + j, cell.row);
        // Each non-fixed cell of a row whose rating disagrees with its marks has its text drawn in
        // red.
        if (RatingDisagrees(g.cell(kRatingCol, cell.row), marks, kantenCount_)) text = kDisagreeText;
    }
    painter.setFont(g.font());
    painter.setPen(text);
    StringGrid::drawCellText(painter, cell.rect, cell.text);
}

}  // namespace dorv

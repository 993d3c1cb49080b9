/*
 * A dialog that shows one student's subject ratings and viewpoint marks at a time, for the grade
 * in SelectedGrade. DispHyoteiForm builds every widget in its constructor from the Twin it is
 * given, which supplies the object name, caption, background, viewpoint workbook and isYouroku
 * flag; TfrmDispTutihyo is one such configuration. On show, load() reads the class counts,
 * viewpoint labels, roster and ratings into fresh objects and copies them into the shared Cur*
 * objects. fillFixedTexts() then writes the headings and ShowStudent() the current student. The
 * spin buttons move curClass_ and curNumber_ within ClassCountOfGrade and kNumbers and redraw the
 * view.
 */
#include "print/views/DorvDispTutihyo.h"

#include "desktop/error_box.h"
#include "desktop/fonts.h"
#include "desktop/string_grid.h"
#include "desktop/to_qstring.h"
#include "dialogs/DorvInputWait.h"
#include "print/pages/fullwidth.h"
#include "schooldata/access.h"
#include "schooldata/globals.h"
#include "schooldata/hyotei_data.h"
#include "schooldata/kanten_data.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/name_data.h"
#include "schooldata/settings.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace dorv {

TfrmDispTutihyo *frmDispTutihyo = nullptr;

namespace {

// Rows 1..9 of the ratings grid: 英語 last.
constexpr int kRowSubjects[DispHyoteiForm::kSubjects] = {0, 1, 2, 3, 5, 6, 7, 8, 4};

// Gives where one subject's viewpoint grid and label sit inside the group box and the object names
// they get; subject indexes the per-subject arrays.
struct KantenPlace {
    const char *grid;
    const char *label;
    int subject;
    int gridLeft, gridTop;
    int labelLeft, labelTop;
};

// In the order of the keyboard.
constexpr KantenPlace kKantenPlaces[DispHyoteiForm::kSubjects] = {
    {"sgrKokugo", "lblKokugo", 0, 48, 16, 8, 88},      {"sgrSugaku", "lblSugaku", 2, 48, 352, 8, 424},
    {"sgrShakai", "lblShakai", 1, 48, 184, 8, 256},    {"sgrRika", "lblRika", 3, 288, 16, 248, 88},
    {"sgrOngaku", "lblOngaku", 5, 288, 184, 248, 256}, {"sgrBijutsu", "lblBijutsu", 6, 288, 352, 248, 424},
    {"sgrHotai", "lblHotai", 7, 528, 16, 488, 88},     {"sgrGika", "lblGika", 8, 528, 184, 488, 256},
    {"sgrEigo", "lblEigo", 4, 528, 352, 488, 424},
};

// The labels have no layout, so adjustSize fits each one to its text; callers that change the text
// later call it again.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int px) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    SetUiFont(label, kMsPGothic, px);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The two arrow buttons stack with no margin or gap and expand to split the 33 by 73 box between
// them.
SpinButtons MakeSpin(QWidget *parent, const char *name, int left, int top) {
    SpinButtons spin;
    spin.box = new QWidget(parent);
    spin.box->setObjectName(name);
    spin.box->setGeometry(left, top, 33, 73);
    auto *layout = new QVBoxLayout(spin.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    spin.up = new QToolButton(spin.box);
    spin.up->setObjectName(QString(name) + "Up");
    spin.up->setArrowType(Qt::UpArrow);
    spin.down = new QToolButton(spin.box);
    spin.down->setObjectName(QString(name) + "Down");
    spin.down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {spin.up, spin.down}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    return spin;
}

// Every cell paints itself: heading cells in the button face, the rest
// white, black text, and no highlight for the current cell.
void PaintCell(QPainter &painter, const StringGrid::DrawCellArgs &args) {
    painter.fillRect(args.rect, args.state.fixed ? colours::buttonFace() : QColor(Qt::white));
    painter.setPen(Qt::black);
    StringGrid::drawCellText(painter, args.rect, args.text);
}

// Column 0 and row 0 are fixed heading cells; with default drawing turned off, PaintCell paints
// every cell.
StringGrid *MakeGrid(QWidget *parent, const char *name, int rows, int rowHeight, int fontPx) {
    auto *grid = new StringGrid(parent);
    grid->setObjectName(name);
    grid->setColCount(2);
    grid->setRowCount(rows);
    grid->setFixedCols(1);
    grid->setFixedRows(1);
    grid->setDefaultRowHeight(rowHeight);
    grid->setGridLines(true);
    SetUiFont(grid, kMsPGothic, fontPx);
    grid->setDefaultDrawing(false);
    grid->setDrawCellHook(PaintCell);
    return grid;
}

// A rating or a viewpoint letter in full width; the empty byte shows nothing.
QString FullWidthOf(const std::string &text) { return ToQString(ToFullWidth(text)); }

}  // namespace

DispHyoteiForm::DispHyoteiForm(const Twin &twin, QWidget *parent) : Form(parent), twin_(twin) {
    setObjectName(twin.objectName);
    setBorder(Border::Dialog);
    setWindowTitle(twin.caption);
    setClientSize(1011, 656);
    setBackground(twin.background);
    SetUiFont(this, kMsPGothic, 12);

    lblTitle = MakeLabel(this, "lblTitle", {}, 40, 32, 32);

    pnlName = new QFrame(this);
    pnlName->setObjectName("pnlName");
    pnlName->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlName->setLineWidth(2);
    pnlName->setGeometry(296, 16, 289, 89);
    pnlName->setFocusPolicy(Qt::TabFocus);
    lblNo = MakeLabel(pnlName, "lblNo", {}, 8, 8, 21);
    lblName = MakeLabel(pnlName, "lblName", {}, 24, 40, 32);

    lblNumber = MakeLabel(this, "lblNumber", "番号", 624, 8, 16);
    lblClass = MakeLabel(this, "lblClass", "組", 696, 8, 16);
    sbtNumber = MakeSpin(this, "sbtNumber", 624, 32);
    sbtClass = MakeSpin(this, "sbtClass", 688, 32);
    lblBack = MakeLabel(this, "lblBack", "前", 728, 40, 16);
    lblNext = MakeLabel(this, "lblNext", "次", 728, 80, 16);

    // Ten rows of 40 pixels: the heading and the nine subjects in kRowSubjects order.
    sgrHyotei = MakeGrid(this, "sgrHyotei", 10, 40, 40);
    sgrHyotei->setDefaultColWidth(82);
    sgrHyotei->setGeometry(8, 128, 169, 413);

    gbxKanten = new QGroupBox("観点", this);
    gbxKanten->setObjectName("gbxKanten");
    SetUiFont(gbxKanten, kMsPGothic, 19);
    gbxKanten->setGeometry(192, 120, 729, 521);

    // Both arrays are ordered by subject index 0..8 because the loop below stores through them by
    // place.subject; reordering them would hand a grid to the wrong member.
    StringGrid **grids[kSubjects] = {&sgrKokugo, &sgrShakai,  &sgrSugaku, &sgrRika, &sgrEigo,
                                     &sgrOngaku, &sgrBijutsu, &sgrHotai,  &sgrGika};
    QLabel **labels[kSubjects] = {&lblKokugo, &lblShakai,  &lblSugaku, &lblRika, &lblEigo,
                                  &lblOngaku, &lblBijutsu, &lblHotai,  &lblGika};
    for (const KantenPlace &place : kKantenPlaces) {
        StringGrid *grid = MakeGrid(gbxKanten, place.grid, 7, 22, 19);
        grid->setScrollBars(false, false);
        // Two pixels wider than 193: the columns of 150 and 40 and the line
        // between them fill 191 pixels, which the frame must hold.
        grid->setGeometry(place.gridLeft, place.gridTop, 195, 165);
        // kantenGrids_, indexed by subject, is what fillFixedTexts and ShowStudent use.
        kantenGrids_[place.subject] = grid;
        *grids[place.subject] = grid;
        *labels[place.subject] = MakeLabel(gbxKanten, place.label, ToQString(KyokaNames[place.subject]),
                                           place.labelLeft, place.labelTop, 19);
    }

    btnClose = new QPushButton("終了", this);
    btnClose->setObjectName("btnClose");
    SetUiFont(btnClose, kMsPGothic, 12);
    btnClose->setGeometry(928, 536, 73, 33);

    // Tab order runs: ratings grid, name panel, close button, group box, the nine viewpoint grids
    // in kKantenPlaces order, then the number and class arrows.
    QWidget *order[] = {sgrHyotei, pnlName, btnClose, gbxKanten};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    QWidget *previous = gbxKanten;
    for (const KantenPlace &place : kKantenPlaces) {
        setTabOrder(previous, kantenGrids_[place.subject]);
        previous = kantenGrids_[place.subject];
    }
    for (QWidget *w : {sbtNumber.up, sbtNumber.down, sbtClass.up, sbtClass.down}) {
        setTabOrder(previous, w);
        previous = w;
    }

    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { accept(); }, this));
    connect(sbtNumber.up, &QToolButton::clicked, this, Guarded([this] { sbtNumberUpClick(); }, this));
    connect(sbtNumber.down, &QToolButton::clicked, this, Guarded([this] { sbtNumberDownClick(); }, this));
    connect(sbtClass.up, &QToolButton::clicked, this, Guarded([this] { sbtClassUpClick(); }, this));
    connect(sbtClass.down, &QToolButton::clicked, this, Guarded([this] { sbtClassDownClick(); }, this));
}

// An index at or past the end of its name table falls back to entry 0 instead of reading past the
// table; with isYouroku the term is not used.
QString DispHyoteiForm::titleText() const {
    const std::size_t grade = SelectedGrade < GakunenFolders.size() ? SelectedGrade : 0;
    if (twin_.isYouroku) return ToQString(GakunenFolders[grade]) + "指導要録";
    const std::size_t term = SelectedTerm < HyoteiFileNames.size() ? SelectedTerm : 0;
    return ToQString(GakunenFolders[grade]) + ToQString(HyoteiFileNames[term]);
}

void DispHyoteiForm::formShow() {
    move(20, 20);
    // If a load fails, the error is shown and the dialog closes as rejected before any text is
    // filled.
    try {
        load();
    } catch (...) {
        // The view never opens on what an earlier opening left.
        ShowCurrentError(this);
        done(QDialog::Rejected);
        return;
    }
    lblTitle->setText(titleText());
    lblTitle->adjustSize();
    // The headings read CurKantenData, so they are filled only after load has succeeded.
    fillFixedTexts();
    // Each opening starts again at class 1, number 1.
    curClass_ = 1;
    curNumber_ = 1;
    ShowStudent();
}

void DispHyoteiForm::load() {
    BusyScope busy(frmWait);
    busy.progress(0);
    // Loaded aside and put in place only when every load succeeded, so a
    // failure leaves the shared objects as they were.
    auto kurasu = std::make_unique<TKurasuSuData>();
    kurasu->LoadKurasuSu();
    // A grade outside 1..3 gives a class count of 0.
    const std::uint8_t classCount = SelectedGrade >= 1 && SelectedGrade <= 3 ? kurasu->GradeClasses[SelectedGrade] : 0;

    auto kanten = std::make_unique<TKantenData>();
    kanten->WorkbookName = twin_.kantenWorkbook;
    kanten->LoadKanten();

    auto names = std::make_unique<TNameData>();
    // The roster keeps the grade of the already shared roster and uses SelectedGrade only when
    // there is none.
    names->Grade = CurNameData ? CurNameData->Grade : SelectedGrade;
    names->LoadMeibo(classCount);
    // 33 and 66 are reported together after the roster; loading the ratings is the last step.
    busy.progress(33);
    busy.progress(66);

    auto ratings = std::make_unique<THyoteiData>();
    ratings->IsYouroku = twin_.isYouroku;
    ratings->LoadHyotei(classCount);
    busy.progress(100);

    // This check runs only after every load, and it throws before any assignment, so a missing
    // shared object leaves the others unchanged.
    if (!CurKurasuSuData || !CurKantenData || !CurNameData || !CurHyoteiData)
        throw std::logic_error("表示するデータがありません");
    *CurKurasuSuData = *kurasu;
    *CurKantenData = *kanten;
    *CurNameData = *names;
    *CurHyoteiData = *ratings;
    // ClassCountOfGrade bounds the class arrows, so it changes together with the data it counts.
    ClassCountOfGrade = classCount;
}

// setCell takes the column first: column 0 holds the headings and subject names, and column 1
// holds the values ShowStudent writes.
void DispHyoteiForm::fillFixedTexts() {
    sgrHyotei->setCell(0, 0, "教科");
    sgrHyotei->setCell(1, 0, "評定");
    for (int row = 1; row <= kSubjects; ++row) sgrHyotei->setCell(0, row, ToQString(KyokaNames[kRowSubjects[row - 1]]));
    for (int s = 0; s < kSubjects; ++s) {
        StringGrid *grid = kantenGrids_[s];
        grid->setColWidth(0, 150);
        grid->setColWidth(1, 40);
        grid->setCell(0, 0, "観点項目");
        grid->setCell(1, 0, "評価");
        // Rows 1..6 of each viewpoint grid carry the six item labels Koumoku[s][0..5].
        for (int item = 0; item < 6; ++item) grid->setCell(0, item + 1, ToQString(CurKantenData->Koumoku[s][item]));
    }
}

void DispHyoteiForm::ShowStudent() {
    // A slot without a name is shown too, with whatever the roster and ratings hold for it.
    const int slot = SlotOf(curClass_, curNumber_);
    lblNo->setText(QString::number(SelectedGrade) + "年" + QString::number(curClass_) + "組" +
                   QString::number(curNumber_) + "番");
    lblNo->adjustSize();
    lblName->setText(ToQString(CurNameData->Names[slot]));
    lblName->adjustSize();

    const THyoteiRec *h = CurHyoteiData->Hyotei[slot];
    for (int row = 1; row <= kSubjects; ++row) {
        const int j = kRowSubjects[row - 1];
        // Hyotei records are indexed from 1, so subject j is at j + 1. A rating of 4 becomes "4"
        // and then goes through ToFullWidth; kEmpty leaves the cell empty.
        const std::uint8_t rating = h[j + 1].Rating;
        sgrHyotei->setCell(1, row, rating == THyoteiData::kEmpty ? QString() : FullWidthOf(std::to_string(rating)));
    }
    for (int j = 0; j < kSubjects; ++j)
        for (int item = 1; item <= 6; ++item) {
            // Kanten marks are indexed 1..6 and hold one character byte each, shown in full width.
            const std::uint8_t mark = h[j + 1].Kanten[item];
            kantenGrids_[j]->setCell(
                1, item,
                mark == THyoteiData::kEmpty ? QString() : FullWidthOf(std::string(1, static_cast<char>(mark))));
        }
}

// Steps forward: after kNumbers comes number 1 of the next class, and in the last class the step
// stops at kNumbers. With ClassCountOfGrade 0, neither branch runs and the view stays where it is.
void DispHyoteiForm::sbtNumberDownClick() {
    if (curClass_ < ClassCountOfGrade) {
        if (curNumber_ < kNumbers) {
            ++curNumber_;
        } else {
            ++curClass_;
            curNumber_ = 1;
        }
    } else if (curClass_ == ClassCountOfGrade && curNumber_ < kNumbers) {
        ++curNumber_;
    }
    ShowStudent();
}

// Steps back: number 1 of class 3 goes to kNumbers of class 2, while class 1, number 1 stays put.
void DispHyoteiForm::sbtNumberUpClick() {
    if (curClass_ > 1) {
        if (curNumber_ > 1) {
            --curNumber_;
        } else {
            --curClass_;
            curNumber_ = kNumbers;
        }
    } else if (curClass_ == 1 && curNumber_ > 1) {
        --curNumber_;
    }
    ShowStudent();
}

// The number is kept while the class changes; the class stops at ClassCountOfGrade.
void DispHyoteiForm::sbtClassDownClick() {
    if (curClass_ < ClassCountOfGrade) ++curClass_;
    ShowStudent();
}

void DispHyoteiForm::sbtClassUpClick() {
    if (curClass_ > 1) --curClass_;
    ShowStudent();
}

// The term configuration, with the term viewpoint workbook and a white background.
TfrmDispTutihyo::TfrmDispTutihyo(QWidget *parent)
    : DispHyoteiForm({"frmDispTutihyo", "通知票（評定・観点）", Qt::white, TKantenData::kTermWorkbook, 0}, parent) {}

}  // namespace dorv

/*
 * Runs the roster program's main window. Each grade button records the grade, passes it to the
 * editor and calls OpenGrade, which prepares that grade's roster with the program-wide class-count
 * data and template writer, then runs the editor. Those two objects are created with the window,
 * freed by each close and made again by the next show. The destructor frees whatever is still
 * held.
 */
#include "roster/DorvNameMain.h"

#include "desktop/error_box.h"
#include "desktop/fonts.h"
#include "roster/DorvNameEdit.h"
#include "roster/hinagata_file.h"
#include "roster/roster_creation.h"
#include "roster/roster_widgets.h"
#include "schooldata/globals.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/settings.h"

#include <QLabel>
#include <QPushButton>

namespace dorv {

TfrmDorvName::TfrmDorvName(QWidget *parent) : Form(parent) {
    setObjectName("frmDorvName");
    setWindowTitle(QStringLiteral("名簿管理"));
    setBorder(Border::DialogMinimise);
    setClientSize(595, 313);
    setBackground(colours::green);
    SetUiFont(this, kMsPGothic, 12);

    lblTitle = new QLabel(QStringLiteral("成績処理Dorv名簿管理"), this);
    SetUiFont(lblTitle, kMsPGothic, 27);
    // Sized to its text: the substitute font runs wider than the original.
    lblTitle->move(48, 40);
    lblTitle->adjustSize();
    SetTextColour(lblTitle, colours::window());

    lblShow = new QLabel(this);
    lblShow->move(272, 144);
    // lblShow starts with no width; OpenGrade sizes it to its waiting message with adjustSize.
    lblShow->resize(0, 19);
    SetUiFont(lblShow, kMsPGothic, 19, true, true);
    SetTextColour(lblShow, Qt::white);

    btnG1 = RosterButton(this, QStringLiteral("１年名簿編集"), {56, 104, 145, 33}, 21);
    btnG2 = RosterButton(this, QStringLiteral("２年名簿編集"), {56, 168, 145, 33}, 21);
    btnG3 = RosterButton(this, QStringLiteral("３年名簿編集"), {56, 232, 145, 33}, 21);
    btnVersion = RosterButton(this, QStringLiteral("本ソフトについて"), {456, 176, 75, 25}, 8);
    btnClose = RosterButton(this, QStringLiteral("終了"), {456, 240, 75, 25}, 12);

    // Tab runs from 終了 through the three grade buttons to 本ソフトについて.
    setTabOrder(btnClose, btnG1);
    setTabOrder(btnG1, btnG2);
    setTabOrder(btnG2, btnG3);
    setTabOrder(btnG3, btnVersion);

    connect(btnG1, &QPushButton::clicked, this, Guarded([this] { btnGradeClick(1); }, this));
    connect(btnG2, &QPushButton::clicked, this, Guarded([this] { btnGradeClick(2); }, this));
    connect(btnG3, &QPushButton::clicked, this, Guarded([this] { btnGradeClick(3); }, this));
    // The version form may not be set yet, since setForms comes after construction, so a press
    // before then does nothing.
    connect(btnVersion, &QPushButton::clicked, this,
            Guarded(
                [this] {
                    if (version_) version_->run();
                },
                this));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { accept(); }, this));

    // These are the shared objects PrepareRoster works on. The window owns them, not Qt's parent
    // tree.
    CurKurasuSuData = new TKurasuSuData;
    CurHinagataFile = new THinagataFile;
}

TfrmDorvName::~TfrmDorvName() {
    // Freed by the close already, unless the window never closed.
    delete CurHinagataFile;
    CurHinagataFile = nullptr;
    delete CurKurasuSuData;
    CurKurasuSuData = nullptr;
}

void TfrmDorvName::setForms(TfrmNameEdit *editor, Form *version) {
    editor_ = editor;
    version_ = version;
}

// The objects are recreated here only when an earlier close has freed them, so the first show
// keeps those made by the constructor.
void TfrmDorvName::formShow() {
    // A window shown again after a close gets its objects back.
    if (!CurKurasuSuData) CurKurasuSuData = new TKurasuSuData;
    if (!CurHinagataFile) CurHinagataFile = new THinagataFile;
    ReadSchoolInfo();
    ReadWorkDrive();
    setWindowTitle(QStringLiteral("Dorv成績処理－名簿管理－　") + QString::fromStdString(SchoolName));
}

void TfrmDorvName::btnGradeClick(std::uint8_t grade) {
    // Waiting for a busy roster keeps the events flowing; a second press
    // meanwhile must not start a second creation.
    if (opening_) return;
    // Grade is stored before OpenGrade, which hands it to PrepareRoster, and the editor gets the
    // same grade for its own loading.
    Grade = grade;
    if (editor_) editor_->setGrade(grade);
    OpenGrade();
}

void TfrmDorvName::OpenGrade() {
    opening_ = true;
    // Reset clears opening_ whenever OpenGrade is left, even when PrepareRoster or the editor
    // throws, so the grade buttons work again after a failure.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{opening_};

    lblShow->setText(QStringLiteral("しばらくお待ちください"));
    lblShow->adjustSize();
    // repaint draws the waiting message at once, before PrepareRoster holds the thread.
    repaint();
    PrepareRoster(*CurKurasuSuData, *CurHinagataFile, Grade);
    lblShow->setText(QString());
    if (editor_) editor_->run();
    repaint();
}

void TfrmDorvName::formClose() {
    // Setting each pointer to null after delete lets formShow and the destructor see that the
    // object is gone, with no double free.
    delete CurHinagataFile;
    CurHinagataFile = nullptr;
    delete CurKurasuSuData;
    CurKurasuSuData = nullptr;
}

}  // namespace dorv

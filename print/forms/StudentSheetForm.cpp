/*
 * Builds the shared dialog of per-student sheets from a FormLayout and gives subclasses the checks
 * they run before printing. The two print buttons call the subclass's pure virtual handlers
 * through Guarded; the close button rejects directly. typedClassNumber parses and range-checks the
 * class and number boxes, and hasStudent and hasStudents check the roster. Each shows its message
 * before returning a negative result, so a caller only needs to return.
 */
#include "print/forms/StudentSheetForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/error_box.h"
#include "desktop/fonts.h"
#include "desktop/services.h"
#include "print/pages/sheet_loop.h"
#include "schooldata/access.h"
#include "schooldata/name_data.h"

namespace dorv {

StudentSheetForm::StudentSheetForm(const FormLayout &layout, QWidget *parent) : Form(parent) {
    setObjectName(layout.objectName);
    setBorder(Border::Dialog);
    // The layout's caption is read as UTF-8.
    setWindowTitle(QString::fromUtf8(layout.caption));
    setClientSize(layout.width, layout.height);
    setBackground(QColor(128, 0, 0));
    SetUiFont(this, kMsPGothic, 12);

    btnPrintOut = new QPushButton("すべて印刷実行", this);
    btnPrintOut->setObjectName("btnPrintOut");
    // Only the two widths and the client size differ between the subclasses; all other positions
    // are fixed.
    btnPrintOut->setGeometry(24, 16, layout.printOutWidth, 49);
    connect(btnPrintOut, &QPushButton::clicked, this, Guarded([this] { btnPrintOutClick(); }, this));

    gbxPrintOne = new QGroupBox("１枚印刷", this);
    gbxPrintOne->setObjectName("gbxPrintOne");
    gbxPrintOne->setGeometry(24, 80, layout.groupWidth, 113);
    SetUiFont(gbxPrintOne, kMsPGothic, 16);
    SetCaptionColour(gbxPrintOne, Qt::white);

    edtClass = new QLineEdit(gbxPrintOne);
    edtClass->setObjectName("edtClass");
    edtClass->setGeometry(16, 32, 25, 24);
    lblClass = new QLabel("組", gbxPrintOne);
    lblClass->setObjectName("lblClass");
    lblClass->move(48, 40);
    edtNumber = new QLineEdit(gbxPrintOne);
    edtNumber->setObjectName("edtNumber");
    edtNumber->setGeometry(72, 32, 33, 24);
    lblNumber = new QLabel("番", gbxPrintOne);
    lblNumber->setObjectName("lblNumber");
    lblNumber->move(112, 40);
    for (QWidget *w : {static_cast<QWidget *>(edtClass), static_cast<QWidget *>(lblClass),
                       static_cast<QWidget *>(edtNumber), static_cast<QWidget *>(lblNumber)})
        SetUiFont(w, kMsPGothic, 12);

    btnPrintOne = new QPushButton("印刷実行", gbxPrintOne);
    btnPrintOne->setObjectName("btnPrintOne");
    btnPrintOne->setGeometry(80, 72, 75, 25);
    SetUiFont(btnPrintOne, kMsPGothic, 12);
    connect(btnPrintOne, &QPushButton::clicked, this, Guarded([this] { btnPrintOneClick(); }, this));

    btnClose = new QPushButton("終了", this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(160, 216, 75, 25);
    // 終了 calls reject directly, without Guarded.
    connect(btnClose, &QPushButton::clicked, this, &StudentSheetForm::reject);
    setCancelButton(btnClose);
}

std::optional<std::pair<int, int>> StudentSheetForm::typedClassNumber(int classCount) {
    // Parsing and both range checks are done by OneSheetClassNumber; a conversion error raised
    // there passes through here uncaught.
    const auto classNumber =
        OneSheetClassNumber(edtClass->text().toStdString(), edtNumber->text().toStdString(), classCount);
    if (!classNumber)
        Services().showMessage(this, QString::fromUtf8(kBadClassNumberMessage.data(),
                                                       static_cast<qsizetype>(kBadClassNumberMessage.size())));
    return classNumber;
}

bool StudentSheetForm::hasStudent(const TNameData &names, int classNo, int number) {
    // A non-empty name at SlotOf(classNo, number) counts as a student. For example, class 2 number
    // 5 with an empty name shows "2組5番…" and returns false.
    if (!names.Names[SlotOf(classNo, number)].empty()) return true;
    Services().showMessage(
        this, QStringLiteral("%1組%2番には生徒がいないため、印刷するものがありません").arg(classNo).arg(number));
    return false;
}

bool StudentSheetForm::hasStudents(const TNameData &names, int classCount, int grade) {
    // AnyStudent scans classes 1..classCount; with classCount 0 it finds none here, so the grade's
    // message is shown.
    if (AnyStudent(names, classCount)) return true;
    Services().showMessage(this, QStringLiteral("%1年には生徒がいないため、印刷するものがありません").arg(grade));
    return false;
}

}  // namespace dorv

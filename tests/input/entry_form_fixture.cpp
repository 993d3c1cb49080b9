/*
 * Sets up a one-teacher school for the entry-form tests and opens forms modally while scripted
 * steps run inside them. EntrySchool points the globals CurTeachers, TeacherIndex and frmWait at
 * its own objects and writes the class-count workbook; its destructor clears those globals.
 * OpenWith polls until the chooser dialog and then the form are the active modal window, runs
 * `choose` and `steps` there, and ends the form if it is still showing. A shared `alive` flag
 * stops every pending poll once the form's run returns.
 */
#include "entry_form_fixture.h"

#include "desktop/form.h"
#include "desktop/string_grid.h"
#include "dialogs/DorvInputWait.h"
#include "schooldata/globals.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace dorv::testing {

namespace {

// Runs `fn` once `form` is the open modal window, polling from the event
// loop while `alive` holds (a form that never opens leaves no poller behind).
void WhenUp(Form &form, std::function<void()> fn, std::shared_ptr<bool> alive) {
    // With `form` as the timer's context, the poll is dropped if the form is destroyed; otherwise
    // it re-queues itself each pass until the form is running, visible and the active modal
    // widget.
    QTimer::singleShot(0, &form, [&form, fn = std::move(fn), alive]() mutable {
        if (!*alive) return;
        if (form.isRunning() && form.isVisible() && QApplication::activeModalWidget() == &form) {
            fn();
            return;
        }
        WhenUp(form, std::move(fn), std::move(alive));
    });
}

}  // namespace

EntrySchool::EntrySchool(int kyoka) {
    teachers.Teacher[1].StaffNo = "1001";
    teachers.Teacher[1].TeacherName = "山田太郎";
    CurTeachers = &teachers;
    TeacherIndex = 1;
    setTeacher(kyoka);
    // The destructor nulls frmWait before the `wait` member is destroyed, so the global never
    // outlives the window.
    wait = std::make_unique<TfrmWait>();
    frmWait = wait.get();
    setClassCounts(3, 2, 1);
}

EntrySchool::~EntrySchool() {
    frmWait = nullptr;
    CurTeachers = nullptr;
    TeacherIndex = 0;
}

void EntrySchool::setClassCounts(int grade1, int grade2, int grade3) const {
    WriteClassCountsXls(folder.kihon("KurasuSu.xls"), grade1, grade2, grade3);
}

void EntrySchool::setTeacher(int kyoka) { teachers.Teacher[1].Kyoka = static_cast<std::uint8_t>(kyoka); }

Opening OpenWith(Form &form, Form &dialog, const std::function<void()> &choose, const std::function<void()> &steps) {
    Opening opening;
    auto alive = std::make_shared<bool>(true);
    WhenUp(dialog, choose, alive);
    WhenUp(
        form,
        [&] {
            opening.opened = true;
            steps();
            // Queued rather than called at once, so done(0) ends run() with result 0 only after
            // `steps` has returned.
            if (form.isVisible())
                QTimer::singleShot(0, &form, [&form, alive] {
                    if (*alive) form.done(0);
                });
        },
        alive);
    opening.result = form.run();
    *alive = false;
    return opening;
}

void ExpectRefusedOpening(const Opening &opening, const Form &form, const RecordingServices &boxes,
                          const QString &error) {
    EXPECT_FALSE(opening.opened);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(frmWait->isVisible());
    ASSERT_EQ(boxes.errors.size(), 1);
    // An empty `error` skips the text check, but exactly one error box is still required.
    if (!error.isEmpty()) {
        EXPECT_EQ(boxes.errors[0], error);
    }
}

void TypeAndEnter(QLineEdit &edit, const QString &text) {
    edit.selectAll();
    // With empty text, del() removes the selected text, so Enter is pressed on a cleared field.
    if (text.isEmpty()) edit.del();
    else QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
}

QColor GridPixel(StringGrid &grid, int col, int row, int dx, int dy) {
    const QRect cell = grid.cellRect(col, row);
    // A cell scrolled out of view has an empty rect and yields an invalid QColor.
    if (cell.isEmpty()) return {};
    return grid.viewport()->grab().toImage().pixelColor(cell.left() + dx, cell.top() + dy);
}

}  // namespace dorv::testing

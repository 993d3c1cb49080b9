/*
 * Test helpers that act on a form the way a user might while a save waits for a workbook lock that
 * another writer holds. UserActionsOn lists every such action under a name, ActionNames builds the
 * names a test expects in the same order, and Prefixed tags a list. SaveThroughAWait runs a save;
 * once the wait notice shows, it records what the screen offers, runs the test's action, and lets
 * the lock go 100 ms later. It also reports which widgets changed their enabled state over the
 * whole run.
 */
#include "save_wait.h"

#include "desktop/string_grid.h"
#include "dialogs/DorvInputWait.h"
#include "held_lock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace dorv::testing {

namespace {

// Only a visible, enabled button with exactly this caption counts, so ClickButton returns false
// rather than click a button the user could not press.
QAbstractButton *buttonOf(QWidget &form, const QString &caption) {
    for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
        if (b->text() == caption && b->isVisible() && b->isEnabled()) return b;
    return nullptr;
}

// The button as a tool finds it, whether or not it takes a press now.
QAbstractButton *shownButtonOf(QWidget &form, const QString &caption) {
    for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
        if (b->text() == caption && b->isVisible()) return b;
    return nullptr;
}

// Keys go to the focused widget when it lies inside the form, and otherwise to the form itself.
QWidget *focusOf(QWidget &form) {
    QWidget *focus = QApplication::focusWidget();
    return focus && form.isAncestorOf(focus) ? focus : &form;
}

// An animated press comes up after 100 ms: it must have had its chance
// while the save still waits.
void letAnimationsEnd() { QTest::qWait(150); }

void pressAccessibly(QAbstractButton &b) {
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&b);
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    // Without an accessible action interface the press is recorded as a test failure, so it does
    // not go unnoticed.
    if (!actions) {
        ADD_FAILURE() << "no accessible press on " << b.text().toStdString();
        return;
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// The ways a button is pressed; each finds the button by its caption.
const struct {
    // Each name ends in a space because the caption is appended to it, as in "click() OK".
    const char *name;
    void (*press)(QAbstractButton &);
} kPresses[] = {
    {"button ", [](QAbstractButton &b) { QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center()); }},
    {"click() ", [](QAbstractButton &b) { b.click(); }},
    {"animateClick() ",
     [](QAbstractButton &b) {
         b.animateClick();
         letAnimationsEnd();
     }},
    {"accessible press ",
     [](QAbstractButton &b) {
         pressAccessibly(b);
         letAnimationsEnd();
     }},
    {"clicked signal ", [](QAbstractButton &b) { emit b.clicked(false); }},
};

const struct {
    const char *name;
    void (*end)(QDialog &);
} kEnds[] = {
    {"close()", [](QDialog &d) { d.close(); }},
    {"reject()", [](QDialog &d) { d.reject(); }},
    {"accept()", [](QDialog &d) { d.accept(); }},
};

QString windowName(const QWidget &w) { return w.windowTitle().isEmpty() ? w.objectName() : w.windowTitle(); }

using EnabledStates = std::vector<std::pair<QPointer<QWidget>, bool>>;

// A QPointer becomes null when its widget is deleted during the run, so changedSince skips that
// widget rather than touch it.
EnabledStates enabledStates() {
    EnabledStates states;
    for (QWidget *w : QApplication::allWidgets()) states.emplace_back(w, w->isEnabled());
    return states;
}

QStringList changedSince(const EnabledStates &before) {
    QStringList changed;
    for (const auto &[w, enabled] : before)
        if (w && w->isEnabled() != enabled) changed << windowName(*w->window()) + "/" + w->objectName();
    return changed;
}

}  // namespace

bool ClickButton(QWidget &form, const QString &caption) {
    QAbstractButton *b = buttonOf(form, caption);
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    return true;
}

std::vector<UserAction> UserActionsOn(QWidget &form) {
    std::vector<UserAction> actions;
    // Actions are grouped by way of pressing, and each group covers the visible, enabled,
    // captioned buttons in findChildren order. Then come Escape, Enter, typing, grid clicks,
    // window manager close and, for a dialog, its three ends.
    for (const auto &way : kPresses) {
        for (QAbstractButton *b : form.findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || !b->isEnabled() || b->text().isEmpty()) continue;
            const QString caption = b->text();
            // The action keeps the caption, not the button, and looks the button up again when it
            // runs. It does so through shownButtonOf, so a button disabled since the list was made
            // still gets the press.
            actions.push_back({way.name + caption.toStdString(), [caption, press = way.press](QWidget &f) {
                                   if (QAbstractButton *shown = shownButtonOf(f, caption)) press(*shown);
                                   else ADD_FAILURE() << "no button " << caption.toStdString();
                               }});
        }
    }
    actions.push_back({"Escape", [](QWidget &f) { QTest::keyClick(focusOf(f), Qt::Key_Escape); }});
    actions.push_back({"Enter", [](QWidget &f) { QTest::keyClick(focusOf(f), Qt::Key_Return); }});
    actions.push_back({"typing", [](QWidget &f) {
                           QTest::keyClicks(focusOf(f), "9A");
                           QTest::keyClick(focusOf(f), Qt::Key_Return);
                       }});
    const auto grids = form.findChildren<StringGrid *>();
    for (int i = 0; i < grids.size(); ++i) {
        if (!grids[i]->isVisible()) continue;
        const QString name = grids[i]->objectName();
        actions.push_back(
            {"click into " + (name.isEmpty() ? "grid " + std::to_string(i + 1) : name.toStdString()), [i](QWidget &f) {
                 const auto all = f.findChildren<StringGrid *>();
                 // The grid is found again by index when the action runs; if fewer grids exist by
                 // then, nothing is done.
                 if (i >= all.size()) return;
                 StringGrid *g = all[i];
                 // The cell in the first unfixed column and the second unfixed row is clicked and
                 // then double-clicked at its centre.
                 const QRect cell = g->cellRect(g->fixedCols(), g->fixedRows() + 1);
                 QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
                 QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
             }});
    }
    actions.push_back({"window manager close", [](QWidget &f) {
                           // Closes the native window as a window manager would; nothing happens
                           // when the window has no handle.
                           if (QWindow *w = f.window()->windowHandle()) w->close();
                       }});
    if (qobject_cast<QDialog *>(&form))
        for (const auto &way : kEnds)
            actions.push_back({way.name, [end = way.end](QWidget &f) { end(*qobject_cast<QDialog *>(&f)); }});
    return actions;
}

std::vector<std::string> NamesOf(const std::vector<UserAction> &actions) {
    std::vector<std::string> names;
    for (const UserAction &a : actions) names.push_back(a.name);
    return names;
}

// The three dialog ends are always appended, so this list lines up with UserActionsOn's only for a
// QDialog form whose fixed and grid actions are given in others.
std::vector<std::string> ActionNames(const std::vector<std::string> &captions, const std::vector<std::string> &others) {
    std::vector<std::string> names;
    for (const auto &way : kPresses)
        for (const std::string &caption : captions) names.push_back(way.name + caption);
    names.insert(names.end(), others.begin(), others.end());
    for (const auto &way : kEnds) names.push_back(way.name);
    return names;
}

std::vector<UserAction> Prefixed(const std::string &prefix, std::vector<UserAction> actions) {
    for (UserAction &a : actions) a.name = prefix + a.name;
    return actions;
}

WaitRun SaveThroughAWait(TfrmWait &wait, LockHeldElsewhere &lock, const std::function<void()> &save,
                         const std::function<void()> &during) {
    WaitRun run;
    // Taken before the save starts, so the report covers whatever the save and the action leave
    // changed.
    const EnabledStates before = enabledStates();
    QObject pressWatch;  // its connections end with the run
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // run.waited makes the body run once even though the timer keeps firing, and nothing
        // happens until the wait dialog and its notice are both shown.
        if (run.waited || !wait.isVisible() || !wait.lblWaitFor->isVisible()) return;
        run.waited = true;
        run.notice = wait.lblWaitFor->text();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &wait && w->isVisible() && w->isEnabled()) run.enabledInside << windowName(*w);
        for (QWidget *w : QApplication::allWidgets())
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                QObject::connect(b, &QAbstractButton::pressed, &pressWatch, [&] {
                    // A press counts only while the notice is still shown.
                    if (wait.lblWaitFor->isVisible()) ++run.buttonsPressed;
                });
        during();
        // Records whether the action left the save still waiting.
        run.actedInside = wait.lblWaitFor->isVisible();
        // Whatever the action queued has had its chance before the other
        // writer lets go.
        QTimer::singleShot(100, [&lock] { lock.release(); });
    });
    poll.start(5);
    // A save that never waits must not wait for ever either.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&lock] { lock.release(); });
    giveUp.start(5000);
    // The timers fire only while save() runs an event loop, as its wait does; a save that returns
    // without one is over before poll looks.
    save();
    poll.stop();
    giveUp.stop();
    // Released here too for a run in which neither timer fired first.
    lock.release();
    run.enabledChanged = changedSince(before);
    return run;
}

}  // namespace dorv::testing

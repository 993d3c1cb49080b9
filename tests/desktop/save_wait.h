// Saving through a wait for another writer while the teacher keeps
// clicking: the actions a teacher can take on an open form, and a save run
// with its workbook's lock held by another process until an action has been
// tried inside the wait.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace dorv {
class TfrmWait;
}

namespace dorv::testing {

class LockHeldElsewhere;

struct UserAction {
    std::string name;
    std::function<void(QWidget &form)> act;
};

// Every action a teacher, an assistive tool or the program can take on
// `form` as it is now. Each visible, enabled button (found again by its
// caption when acted, enabled or not) is pressed five ways: a real click,
// click(), animateClick(), the press action of the accessibility interface
// (which a screen reader or voice control sends), and its clicked signal
// emitted as a click already under way would emit it. Then Escape, Enter,
// typing digits and letters with Enter into the focused widget, a click
// into every grid, the window manager's close, and the form's own ends:
// close(), reject(), accept().
std::vector<UserAction> UserActionsOn(QWidget &form);

// The names of the actions, in their order.
std::vector<std::string> NamesOf(const std::vector<UserAction> &actions);

// The names UserActionsOn gives the actions on a dialog with buttons of
// these captions and these other actions (keys, grids, the window
// manager's close).
std::vector<std::string> ActionNames(const std::vector<std::string> &captions, const std::vector<std::string> &others);

// UserActionsOn's actions with `prefix` before each name.
std::vector<UserAction> Prefixed(const std::string &prefix, std::vector<UserAction> actions);

struct WaitRun {
    bool waited = false;  // the busy window named the file while the save waited
    QString notice;       // the line it showed
    bool actedInside = false;
    // Buttons of the program that went down from when the action began to
    // the end of the wait; a clicked signal by itself presses none.
    int buttonsPressed = 0;
    // Titles (or object names) of the visible windows but the busy window
    // that were enabled while the save waited.
    QStringList enabledInside;
    // Widgets (by object name in their window) enabled before the save and
    // not after it, or the other way round.
    QStringList enabledChanged;
};

// Runs `save` (the teacher's click that saves) with `lock` held; once the
// busy window names the file, runs `during`, lets events flow for a while
// and releases the lock, so that the save goes on.
WaitRun SaveThroughAWait(TfrmWait &wait, LockHeldElsewhere &lock, const std::function<void()> &save,
                         const std::function<void()> &during);

// A real click (press and release through the application) on the button
// of `form` with this caption; false when there is none.
bool ClickButton(QWidget &form, const QString &caption);

}  // namespace dorv::testing

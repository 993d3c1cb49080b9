// While a workbook operation waits, the windows keep painting but nothing
// the teacher does reaches a form: a click, a key, the wheel or the window
// manager's close would otherwise run a form's handlers in the middle of
// the save that the form's data is being written from. A button can also be
// pressed without any input event (a screen reader's or voice control's
// press through the accessibility interface, click() from a timer); a
// disabled window takes none of those.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace dorv {

// Holds the user's input away from every window of the application for as
// long as it lives; holds nest.
class UserInputHold : public QObject {
public:
    UserInputHold();
    ~UserInputHold() override;
    UserInputHold(const UserInputHold &) = delete;
    UserInputHold &operator=(const UserInputHold &) = delete;

    // True for the events of the user's input and for the window
    // manager's close, which a hold swallows.
    static bool isUserInput(const QEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Disables every top-level window but `keep` (and the windows it lies in)
// for as long as it lives, and then gives each window back its own enabled
// state and the widget that had its focus, and the active window its
// activation; holds nest.
class WindowHold {
public:
    explicit WindowHold(const QWidget *keep);
    ~WindowHold();
    WindowHold(const WindowHold &) = delete;
    WindowHold &operator=(const WindowHold &) = delete;

private:
    struct Held {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    QList<Held> held_;  // only the windows this hold disabled
    QPointer<QWidget> active_;
    QPointer<QWidget> appFocus_;
};

}  // namespace dorv

#include "desktop/input_hold.h"

#include <QApplication>
#include <QEvent>

namespace dorv {

UserInputHold::UserInputHold() {
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
}

UserInputHold::~UserInputHold() {
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool UserInputHold::isUserInput(const QEvent &event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    // The window manager's close; the program's own close() (which a
    // form's done() sends too) goes through to the form, which refuses to
    // end while a workbook operation waits.
    case QEvent::Close: return event.spontaneous();
    default: return false;
    }
}

bool UserInputHold::eventFilter(QObject *, QEvent *event) {
    if (!isUserInput(*event)) return false;
    // An accepted close event would still close the window it was meant for.
    event->ignore();
    return true;
}

namespace {

// Disabling a widget disables its children, windows among them.
bool holds(const QWidget *window, const QWidget *keep) {
    for (const QWidget *w = keep; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

}  // namespace

WindowHold::WindowHold(const QWidget *keep)
    : active_(QApplication::activeWindow()), appFocus_(QApplication::focusWidget()) {
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // A window already disabled keeps that state of its own.
        if (!window->isEnabled() || holds(window, keep)) continue;
        held_.append(Held{window, window->focusWidget()});
    }
    for (const Held &h : held_) h.window->setEnabled(false);
}

WindowHold::~WindowHold() {
    for (const Held &h : held_)
        if (h.window) h.window->setEnabled(true);
    // Disabling took the focus away and may have passed the activation on;
    // each window gets back its own focus, the application's last so that
    // the teacher's keys go where they went.
    for (const Held &h : held_)
        if (h.focus && h.focus->isEnabled()) h.focus->setFocus(Qt::OtherFocusReason);
    if (active_ && active_->isVisible() && QApplication::activeWindow() != active_) active_->activateWindow();
    if (appFocus_ && appFocus_->isEnabled()) appFocus_->setFocus(Qt::OtherFocusReason);
}

}  // namespace dorv

#include "roster/name_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>

namespace dorv {
namespace {

// Qt asks for the input panel itself only on a mouse click into a box; the
// keyboard's way in (Tab, as the form's order leads there) asks here too.
class InputMethodOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::FocusIn) QGuiApplication::inputMethod()->show();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QLineEdit *NewNameBox(QWidget *parent) {
    // A line edit takes an input method as it is made. It keeps no hint: one
    // of digits, Latin letters or hidden text would send the input method
    // aside.
    auto *box = new QLineEdit(parent);
    box->installEventFilter(new InputMethodOnEntry(box));
    return box;
}

}  // namespace dorv

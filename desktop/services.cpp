/*
 * Every desktop request goes through Services(). It returns the object put in by SetServices or,
 * when there is none, a function-local static DesktopServices whose methods call Qt and the
 * settings helpers.
 */
#include "desktop/services.h"

#include "schooldata/settings.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace dorv {

namespace {

DesktopServices &systemServices() {
    static DesktopServices services;
    return services;
}

// Not owned; null means the system services are in use.
DesktopServices *current = nullptr;

void oneButtonBox(QWidget *parent, QMessageBox::Icon icon, const QString &text) {
    // The message and error boxes share this modal box, which has an OK button only and blocks in
    // exec() until it is closed.
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

void DesktopServices::showMessage(QWidget *parent, const QString &text) {
    oneButtonBox(parent, QMessageBox::NoIcon, text);
}

void DesktopServices::showError(QWidget *parent, const QString &text) {
    oneButtonBox(parent, QMessageBox::Critical, text);
}

void DesktopServices::beep() { QApplication::beep(); }

QDate DesktopServices::today() { return QDate::currentDate(); }

std::string DesktopServices::loginName() { return DefaultLoginName(); }

std::string DesktopServices::hostName() { return DefaultHostName(); }

bool DesktopServices::isExcelRunning() { return IsExcelRunning(); }

DesktopServices &Services() { return current ? *current : systemServices(); }

// std::exchange stores the new pointer and hands back the old one, so a test can put back whatever
// it replaced.
DesktopServices *SetServices(DesktopServices *services) { return std::exchange(current, services); }

}  // namespace dorv

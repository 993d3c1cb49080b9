// Services for the form and print tests: messages and errors are recorded
// instead of shown, beeps are counted, "today", the login and host names and
// the spreadsheet check are set by the test. Installed for the object's
// lifetime; the services before them come back after it.
#pragma once

#include "desktop/services.h"
#include "tests/scoped_seam.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <string>

namespace dorv::testing {

class RecordingServices : public DesktopServices {
public:
    RecordingServices() = default;
    explicit RecordingServices(QDate today) : date(today) {}

    void showMessage(QWidget *, const QString &text) override { messages << text; }
    void showError(QWidget *, const QString &text) override { errors << text; }
    void beep() override { ++beeps; }
    QDate today() override { return date; }
    std::string loginName() override { return login; }
    std::string hostName() override { return host; }
    bool isExcelRunning() override { return excelRunning; }

    QStringList messages;
    QStringList errors;
    int beeps = 0;
    QDate date{2026, 9, 1};
    std::string login = "1001";
    std::string host = "school-pc";
    bool excelRunning = false;

private:
    // Last, so that the services are whole once they are in place.
    ScopedSeam<&SetServices> installed_{this};
};

}  // namespace dorv::testing

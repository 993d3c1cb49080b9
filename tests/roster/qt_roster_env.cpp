/*
 * These helpers drive the roster's forms under test. OpenAndRun queues the test's steps on a
 * zero-delay single-shot timer, so they run inside the form's modal loop. NameProgram writes a
 * settings file into a program folder, builds the main form with the editor and version forms
 * given the main form, and on destruction releases them in reverse order before removing the file.
 */
#include "qt_roster_env.h"

#include "dialogs/DorvVersion.h"
#include "roster/DorvNameEdit.h"
#include "roster/DorvNameMain.h"
#include "roster_fixture.h"
#include "schooldata/settings.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace rostertest {

int OpenAndRun(dorv::Form &form, const std::function<void()> &steps) {
    bool ran = false;  // a form whose show step fails never runs the steps
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ran = true;
        steps();
        // Closing with -1 a form the steps left open lets run() return instead of blocking the
        // test.
        if (form.isVisible()) form.done(-1);
    });
    timer.start(0);
    const int result = form.run();
    // If run() returned before the timeout fired, stopping the timer discards the pending steps.
    timer.stop();
    (void)ran;
    return result;
}

NameProgram::NameProgram(const std::filesystem::path &root)
    : exeDir_(root.string() + "/"), exeDirSource_([dir = exeDir_] { return dir; }) {
    WriteBytes(exeDir_ + "Dorv.INI", "[Work]\ndrive=" + root.string() + "\n[School]\nName=テスト市立第二中学校\n");
    main = std::make_unique<dorv::TfrmDorvName>();
    editor = std::make_unique<dorv::TfrmNameEdit>(main.get());
    version = std::make_unique<dorv::TfrmVersion>(main.get());
    main->setForms(editor.get(), version.get());
}

NameProgram::~NameProgram() {
    // The editor and version forms were built with the main form, so they are released before it.
    version.reset();
    editor.reset();
    main.reset();
    std::filesystem::remove(exeDir_ + "Dorv.INI");
}

}  // namespace rostertest

// The C4th conversion form opened from the main menu of the display
// program on the sample school, with the selection dialogs and the busy
// window the program has, for the tests that drive the export end to end.
#pragma once

#include "recording_services.h"
#include "test_env.h"
#include "tests/scoped_seam.h"

#include "desktop/string_grid.h"
#include "dialogs/DorvInputWait.h"
#include "dialogs/DorvSelectGakunen.h"
#include "dialogs/DorvSelectHyotei.h"
#include "dialogs/DorvVersion.h"
#include "print/forms/DorvPrintMain.h"
#include "print/forms/DorvTransfer.h"
#include "schooldata/globals.h"
#include "schooldata/settings.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace dorv::testing {

// Presses `button` and, once `dialog` is open and shown, runs `act`.
inline bool PressAndAct(QPushButton *button, Form &dialog, const std::function<void()> &act) {
    // The zero-interval timer fires only while an event loop runs inside click(), such as the
    // dialog's own. act must close the dialog so click() returns. If the dialog never ran, opened
    // stays false.
    bool opened = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!dialog.isRunning() || !dialog.isVisible()) return;
        poll.stop();
        opened = true;
        act();
    });
    poll.start();
    button->click();
    // Stops a timer that never reached a visible dialog, so it cannot fire later.
    poll.stop();
    return opened;
}

class ExportForm : public ::testing::Test {
protected:
    // Dorv.INI goes in a per-process folder that the exeDirSource seam reports as the program
    // folder; its Work drive points at the sample school.
    void SetUp() override {
        school = MakeSampleSchool("dorv-export-form-school");
        dir = std::filesystem::temp_directory_path() / ("dorv-export-form-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "Dorv.INI") << "[School]\nName=ノルベ第二中学校\n[Work]\ndrive=" << school.string() << "\n";
        TfrmDorvPrint::OutputForms outputs;
        outputs.henkan = &henkan;
        menu.setOutputForms(outputs);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(school);
    }

    // grade is 1-based and becomes row grade-1; term is used as the column unchanged.
    void selectTerm(int grade, int term) {
        EXPECT_TRUE(PressAndAct(menu.btnSelectHyotei, hyotei, [&] {
            hyotei.sgrHyoteiName->setCurrentCell(grade - 1, term);
            hyotei.btnOK->click();
        }));
    }
    void selectRegister(int grade) {
        EXPECT_TRUE(PressAndAct(menu.btnSelectYouroku, gakunen, [&] {
            gakunen.rgrGakunen->button(grade - 1)->click();
            gakunen.btnOK->click();
        }));
    }
    // GakunenFolders is indexed by grade as given, not grade-1.
    std::filesystem::path gradeFile(int grade, const std::string &name) const {
        return school / "Dorv/Data" / std::string(GakunenFolders[grade]) / name;
    }

    std::filesystem::path school, dir;
    // dir is read when the seam is called, so it sees the value SetUp assigned. The trailing slash
    // is part of the returned folder.
    const ScopedSeam<&SetExeDirSource> exeDirSource{[this] { return dir.string() + "/"; }};
    RecordingServices services;
    TfrmWait wait;
    TfrmSelectHyotei hyotei;
    TfrmSelectGakunen gakunen;
    TfrmVersion version;
    TfrmDorvPrint menu;
    TfrmHenkan henkan;

    // Points the program-wide form pointers at this fixture's forms. It is declared last, so it is
    // destroyed first and clears them before the forms die.
    struct Globals {
        explicit Globals(ExportForm *t) {
            frmWait = &t->wait;
            frmSelectHyotei = &t->hyotei;
            frmSelectGakunen = &t->gakunen;
            frmVersion = &t->version;
            frmHenkan = &t->henkan;
        }
        ~Globals() {
            frmWait = nullptr;
            frmSelectHyotei = nullptr;
            frmSelectGakunen = nullptr;
            frmVersion = nullptr;
            frmHenkan = nullptr;
        }
    } globals{this};
};

}  // namespace dorv::testing

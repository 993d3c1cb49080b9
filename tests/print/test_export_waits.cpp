// The C4th export run while another process holds the conversion workbook,
// with each action a teacher, an assistive tool or a timer can take during
// the wait on the conversion form and on the main menu behind it (each
// button pressed by a click, click(), animateClick(), the accessibility
// interface or its clicked signal, Escape, Enter, typing, the window
// manager's close, the form's close(), reject() and accept()): nothing of
// it reaches a form, the workbook holds exactly what an undisturbed export
// writes, the conversion form ends as it would have and the menu stays.
#include "export_form_fixture.h"
#include "held_lock.h"
#include "modal.h"
#include "save_wait.h"

#include "../workbook/biff8_test_support.h"
#include "schooldata/access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dorv {
namespace {

using testing::PressAndAct;
using testing::RunModal;

class ExportWaits : public testing::ExportForm {
protected:
    const testing::ScopedSeam<&SetRetryTiming> timing_{
        {std::chrono::milliseconds(10), std::chrono::milliseconds(10000)}};

    // One export of term 1 of grade 1 from the main menu: `inForm` runs in
    // the open conversion form and presses C4th用に変換 itself.
    struct Outcome {
        bool opened = false;
        bool closed = false;
        int result = -1;
        bool menuOpen = false;  // after the export
    };
    Outcome exportTerm(const std::function<void()> &inForm) {
        Outcome o;
        RunModal(menu, [&] {
            selectTerm(1, 1);
            o.opened = PressAndAct(menu.btnHenkan, henkan, [&] {
                inForm();
                o.closed = !henkan.isVisible();
            });
            o.result = henkan.result();
            o.menuOpen = menu.isVisible();
        });
        return o;
    }
};

TEST_F(ExportWaits, TheExportWritesWhateverTheTeacherDoesDuringTheWait) {
    const std::filesystem::path out = gradeFile(1, "変換/１学期評定.xls");
    const std::string original = testing::ReadBytes(out);

    std::vector<testing::UserAction> actions;
    std::vector<testing::UserAction> menuActions;
    const Outcome undisturbed = exportTerm([&] {
        actions = testing::UserActionsOn(henkan);
        menuActions = testing::Prefixed("menu ", testing::UserActionsOn(menu));
        ASSERT_TRUE(testing::ClickButton(henkan, "C4th用に変換"));
    });
    ASSERT_TRUE(undisturbed.opened);
    ASSERT_TRUE(undisturbed.closed);
    ASSERT_EQ(undisturbed.result, QDialog::Accepted);
    ASSERT_TRUE(services.errors.isEmpty()) << services.errors.join("|").toStdString();
    const QStringList successMessages = services.messages;
    const std::string exported = testing::ReadBytes(out);
    ASSERT_NE(exported, original);
    ASSERT_TRUE(undisturbed.menuOpen);
    ASSERT_EQ(testing::NamesOf(actions),
              testing::ActionNames({"C4th用に変換", "閉じる"}, {"Escape", "Enter", "typing", "window manager close"}));
    // The menu's 終了 among them, which frees the data the export writes.
    const std::vector<std::string> menuNames = testing::NamesOf(menuActions);
    ASSERT_NE(std::find(menuNames.begin(), menuNames.end(), "menu accessible press 終了"), menuNames.end());

    std::vector<std::pair<testing::UserAction, QWidget *>> table;
    for (const testing::UserAction &action : actions) table.emplace_back(action, &henkan);
    for (const testing::UserAction &action : menuActions) table.emplace_back(action, &menu);
    for (const auto &[action, target] : table) {
        SCOPED_TRACE(action.name);
        testing::WriteBytes(out, original);
        services.errors.clear();
        services.messages.clear();
        testing::WaitRun run;
        bool openInWait = false;
        const Outcome o = exportTerm([&] {
            testing::LockHeldElsewhere lock(out.string());
            run = testing::SaveThroughAWait(
                wait, lock, [&] { testing::ClickButton(henkan, "C4th用に変換"); },
                [&, &action = action, target = target] {
                    action.act(*target);
                    openInWait = henkan.isVisible();
                });
        });
        ASSERT_TRUE(o.opened);
        EXPECT_TRUE(run.waited);
        EXPECT_TRUE(run.actedInside);
        EXPECT_EQ(run.notice, QString("１学期評定.xls が空くのを待っています"));
        EXPECT_TRUE(run.enabledInside.isEmpty()) << run.enabledInside.join("|").toStdString();
        EXPECT_EQ(run.buttonsPressed, 0);
        EXPECT_TRUE(run.enabledChanged.isEmpty()) << run.enabledChanged.join("|").toStdString();
        EXPECT_TRUE(openInWait);
        EXPECT_TRUE(o.closed);
        EXPECT_EQ(o.result, QDialog::Accepted);
        EXPECT_TRUE(o.menuOpen);
        EXPECT_TRUE(services.errors.isEmpty()) << services.errors.join("|").toStdString();
        EXPECT_EQ(services.messages, successMessages);
        EXPECT_FALSE(wait.isVisible());
        EXPECT_TRUE(testing::ReadBytes(out) == exported);
    }
}

}  // namespace
}  // namespace dorv

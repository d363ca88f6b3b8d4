// The sheets through their widgets: the preferences sheet's address and
// port fields with their checks, the application-port sheet's choice,
// field and search, each sent to the driver only by OK.
#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/QtDialogs.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLUpdateOnKeyDownTextField.h"
#include "editor/app/VYR7kFramoraGrouping.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "platform/app/Dialogs.h"
#include "platform/app/RecordingDialogs.h"
#include "platform/events/EventPoster.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using editor::ui::QtDialogs;

class SheetViewsTest : public tests::MainWindowWithQtDialogsFixture {
protected:
    // Looked up anew at each call, so it follows the selection. The reference cast throws if the
    // selected keyset is of another type, and the pointer must not be null.
    editor::VYR7100Keyset& keyset() const
    {
        return dynamic_cast<editor::VYR7100Keyset&>(*controller->modelData()->selectedKeyset());
    }

    // Serves Qt's loop until the window's sheet has this object name and is visible. Returns null
    // when there is no sheet or one of another name.
    QDialog* shownSheet(const char* name)
    {
        QDialog* sheet = nullptr;
        waitForQt([&] {
            sheet = dialogs->sheetOfWindow(&controller->mainWindow());
            return sheet && sheet->objectName() == name && sheet->isVisible();
        });
        // The wait may have timed out with some other sheet in hand, so the name is checked again.
        return sheet && sheet->objectName() == name ? sheet : nullptr;
    }

    // Replaces the text by key events, as a user would, so that the field's key handling and
    // textEdited signal take part; setText would bypass both. An empty text leaves the field
    // cleared.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
    }
};

TEST_F(SheetViewsTest, ThePreferencesSheetChecksItsFieldsAndOnlyOkSendsTheAddress)
{
    startMainWindow();
    controller->userEvent([&] { controller->sheets().showPreferencePanel(); });
    QDialog* sheet = shownSheet("preferencePanel");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    QLineEdit* fields[4];
    for (int part = 0; part < 4; ++part) {
        fields[part] = sheet->findChild<QLineEdit*>(QString("ipAddress%1Field").arg(part));
        ASSERT_TRUE(fields[part]);
    }
    EXPECT_EQ(fields[0]->text() + "." + fields[1]->text() + "." + fields[2]->text() + "." + fields[3]->text(),
              "127.0.0.1");
    QLineEdit* port = sheet->findChild<QLineEdit*>("ethernetPortField");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->text().toUInt(), controller->ethernetPort());
    // Each unit's statuses are named, on a row under the unit's name.
    const struct {
        int tag;
        const char* unit;
        QStringList statuses;
    } units[] = {
        { 10, "Irisyne", { "Absent", "Standalone", "Via Console" } },
        { 11, "Wayvern", { "Absent", "Standalone", "Via Console", "Via Irisyne" } },
        { 12, "Framora", { "Absent", "Standalone", "Via Console" } },
    };
    auto* form = sheet->findChild<QFormLayout*>();
    ASSERT_TRUE(form);
    for (const auto& unit : units) {
        auto* matrix = sheet->findChild<editor::ui::Matrix*>(QString("statusMatrix%1").arg(unit.tag));
        ASSERT_TRUE(matrix) << unit.tag;
        QStringList titles;
        for (const auto& cell : matrix->cells())
            titles << cell.title;
        EXPECT_EQ(titles, unit.statuses) << unit.unit;
        // The form layout pairs the matrix with the label of its row, which ties the unit's name
        // to its statuses.
        auto* label = qobject_cast<QLabel*>(form->labelForField(matrix));
        ASSERT_TRUE(label) << unit.unit;
        EXPECT_EQ(label->text(), unit.unit);
    }
    EXPECT_EQ(sheet->windowTitle(), "Surface Address");

    // Part 2 is emptied and the focus moved to part 0, so the focus seen on part 2 later must come
    // from the check behind OK.
    retype(fields[2], "");
    fields[0]->setFocus();
    ASSERT_TRUE(tests::clickButton(sheet, "OK"));
    EXPECT_EQ(dialogs->beeps(), 1);
    EXPECT_TRUE(waitForQt([&] { return fields[2]->hasFocus(); })) << "the empty field takes the focus";
    EXPECT_TRUE(sheet->isVisible()) << "and the sheet stays";

    retype(fields[2], "0");
    ASSERT_TRUE(tests::clickButton(sheet, "OK"));
    EXPECT_TRUE(driverStandIn->waitForPrefix("RSoc", kEditorPatience).has_value());
    EXPECT_FALSE(sheet->isVisible());

    // The pointer is fetched again, so the test does not depend on whether the dialog object is
    // reused.
    controller->userEvent([&] { controller->sheets().showPreferencePanel(); });
    sheet = shownSheet("preferencePanel");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(tests::clickButton(sheet, "Cancel"));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SheetViewsTest, TypingInTheApplicationPortFieldChoosesToConnectAndTheSearchFillsIt)
{
    startMainWindow();
    controller->userEvent([&] { controller->sheets().showAppPortPanel(); });
    QDialog* sheet = shownSheet("appPortPanel");
    ASSERT_TRUE(sheet);
    auto* choices = sheet->findChild<editor::ui::Matrix*>("appPortMatrix");
    auto* field = sheet->findChild<editor::views::QNLUpdateOnKeyDownTextField*>("appPortField");
    ASSERT_TRUE(choices && field);
    ASSERT_EQ(choices->cells().size(), 2u);
    EXPECT_TRUE(choices->cells()[0].title.contains("will connect"));

    // Not connecting first, then one key typed.
    tests::clickAt(choices, choices->cellFrame(1).center());
    // The choice lives both in the sheets object and in the widget. One typed key must move both
    // from tag 1 to tag 0.
    EXPECT_EQ(controller->sheets().appPortMatrix().selectedTag(), 1);
    QTest::keyClick(field, Qt::Key_5);
    EXPECT_EQ(controller->sheets().appPortMatrix().selectedTag(), 0);
    EXPECT_EQ(choices->selectedTag(), 0);

    ASSERT_TRUE(tests::clickButton(sheet, "Find Available Port"));
    // The search replaces whatever the typing left in the field.
    EXPECT_EQ(field->text(), "65534");
    ASSERT_TRUE(tests::clickButton(sheet, "OK"));
    EXPECT_TRUE(driverStandIn->waitForPrefix("ApEP", kEditorPatience).has_value());
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SheetViewsTest, TheGroupNameSheetNamesANewGroupOfTheMarkedPanelButtons)
{
    startMainWindow();
    auto& grouping = controller->grouping();
    // Shift lets the second press add to the first: buttons 4 and 7 both stay marked, and the new
    // group is made of them.
    for (int button : {4, 7})
        controller->userEvent([&] {
            controller->handleQNLControlGroupWithModifiers(button, editor::VYR7100Controller::kFramoraLCDButtonsOnscreenGroup,
                                                           platform::events::kFlagShift);
        });
    ASSERT_EQ(grouping.framoraSelection().size(), 2u);

    // Cancel goes first, while the group count is still 0; it must leave the count there and the
    // buttons marked, so that OK can then raise it to 1.
    for (const char* button : {"Cancel", "OK"}) {
        controller->userEvent([&] { grouping.handleFramoraMenuItems(editor::VYR7kFramoraGrouping::kNewGroupTag); });
        QDialog* sheet = nullptr;
        // This panel is found by its identity instead of as the window's sheet. The widget can
        // exist before it is shown, hence both conditions.
        ASSERT_TRUE(waitForQt([&] {
            sheet = qobject_cast<QDialog*>(QtDialogs::widgetForIdentity(grouping.groupNamePanel()));
            return sheet && sheet->isVisible();
        }));
        auto* field = sheet->findChild<QLineEdit*>("groupNameField");
        ASSERT_TRUE(field);
        retype(field, "G1");
        // The grouping reads its own field object, so text typed in the widget has to be there
        // before OK is clicked.
        EXPECT_EQ(grouping.groupNameField().text(), "G1");
        ASSERT_TRUE(tests::clickButton(sheet, button));
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(keyset().numberOfFramoraGroups(), std::string(button) == "OK" ? 1 : 0) << button;
    }
    EXPECT_TRUE(driverStandIn->waitForPrefix("CrCG", kEditorPatience).has_value()) << "OK sends the group";
}

} // namespace

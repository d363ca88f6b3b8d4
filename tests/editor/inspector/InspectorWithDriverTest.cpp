// The inspector inside the console's controller with `vyr7k-port` as the
// driver: what a user does in it reaches the driver as the controller's
// messages, the saved model holds it after Quit (read back by
// `vyr7k-model dump`), one undo restores an edit copied to every layer,
// and an edit after the driver moved the selection from a display to a
// button goes to the button. Also the pictures of the inspector's button,
// trackball and LCD-line pages.
#include "editor/inspector/InspectorController.h"

#include "editor/inspector/InspectorPanel.h"
#include "editor/inspector/QNLActionEditorView.h"
#include "editor/inspector/QNLKeySequenceActionEditorView.h"
#include "editor/inspector/QNLKeystrokeEntryView.h"
#include "editor/inspector/QNLMIDIActionEditorView.h"
#include "editor/inspector/QNLSpecialActionEditorView.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "editor/ui/TabView.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/QNLMatrix.h"
#include "platform/events/VirtualKeyTable.h"
#include "tests/editor/app/ControllerTestSupport.h"
#include "tests/editor/ui/MainWindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>

namespace editor::inspector {
namespace {

using editor::testing::DriverMessage;
using editor::testing::driverMessageFromLine;
namespace keys = archive_keys;

// Packed into one integer, the form in which the keyset's signature is passed to the model.
constexpr std::uint32_t kK2Signature = platform::fourCC("ABCD");

// Mac key codes of the keys typed.
constexpr std::uint16_t kF5 = 0x60;
// kX and kY, like kF5, name keys in Mac terms. typeMacKey translates them to X keycodes, so they
// are not to be passed to sendNativeKey directly.
constexpr std::uint16_t kX = 0x07;
constexpr std::uint16_t kY = 0x10;

class InspectorWithDriverTest : public tests::MainWindowFixture {
protected:
    // The constructor runs before the test body, so the preferences hold the model by the time
    // startInK1 starts the controller.
    InspectorWithDriverTest() { storeModel(); }

    // Default, K1 (no signature, a bundle id, no emulation) and K2 ('ABCD',
    // emulation 1) in the editor's preferences.
    static void storeModel()
    {
        // The keysets added here follow Default at index 0, so K1 is keyset 1 and K2 is keyset 2.
        // The paths and dump lines in the tests depend on this order.
        auto model = VYR7100ModelData::create();
        model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1")->setEmulationMode(0);
        model->addKeysetWithNameAndSignature("K2", kK2Signature)->setEmulationMode(1);
        platform::PlistDictionary archive;
        model->writeTo(archive);
        // ASSERT needs a function returning void, which a constructor is not; hence storeModel. A
        // fatal failure here also keeps googletest from running the test body.
        ASSERT_TRUE(platform::Preferences::setValue(keys::preferences::kModelData, platform::Plist(std::move(archive)),
                                                    QNL_EditorPreferencesDomain));
        QNLModelData::resetDefaultModelData();
    }

    // The main window with the inspector shown, the driver having named
    // K1's layer 0 and F1's neighbour (5, 3) as the current control.
    InspectorController& startInK1()
    {
        driverStandIn.reset();
        startDriverStandIn({{"RqCC", "01000000" "00000000" "05000000" "03000000"}, {"Cnct", kConnected}});
        startController();
        window = dynamic_cast<views::MainWindow*>(&controller->mainWindow());
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(&window->widget()));
        // The selection arrives from the driver after the start. Waiting for both keyset 1 and
        // control 3 keeps it from arriving later and overriding a cell that the test has clicked.
        EXPECT_TRUE(waitForQt([&] { return controller->selectedKeyset() == 1 && controller->modelDataControlIndex() == 3; }))
            << "the driver's current control is selected";
        controller->showInspector();
        auto* inspector = dynamic_cast<InspectorController*>(controller->inspectorWindow());
        // The method returns a reference, so it can neither return null nor use ASSERT, which
        // returns no value. The exception ends the test, and googletest reports it as a failure.
        if (!inspector)
            throw std::runtime_error("the window factory made no inspector");
        return *inspector;
    }

    // A click on the main window's cell (group, cell).
    void clickCell(int group, int cell) { tests::clickCell(*window->matrixWithTag(group), cell); }

    // The key-sequence editor of the page shown, on its tab.
    static QNLKeySequenceActionEditorView& keysTab(InspectorController& inspector, std::int32_t type)
    {
        const InspectorPageView& page = inspector.page(type);
        EXPECT_TRUE(page.editorTabs->selectTabWithIdentifier("KEYS"));
        // The search goes through all depths below this one page, not the whole panel, so the
        // editor found belongs to the page of `type`.
        auto* keys = page.page->findChild<QNLKeySequenceActionEditorView*>();
        if (!keys)
            throw std::runtime_error("the page has no key-sequence editor");
        return *keys;
    }
    static void typeMacKey(QNLKeySequenceActionEditorView& keys, Qt::Key key, const QString& text, std::uint16_t code)
    {
        // The translation is dereferenced unchecked, so `code` must be a Mac key that has an X
        // keycode. The test of a key without one calls sendNativeKey itself with keycode 0.
        tests::sendNativeKey(keys.keystrokeField(), key, text, Qt::NoModifier,
                             *platform::events::xKeycodeForMacKeyCode(code));
    }

    // The user clicks into the name field and types `name` over its text,
    // then Return.
    static void typeName(InspectorController& inspector, const QString& name)
    {
        // The field needs the focus before the text is entered, because leaving the field is
        // itself a way to send a name.
        focus(inspector.userNameField());
        tests::enterText(inspector.userNameField(), name);
    }
    static void focus(QWidget* widget)
    {
        // The class name in the failure tells which widget refused the focus, as this helper
        // serves several kinds.
        EXPECT_TRUE(tests::giveFocus(widget, kEditorPatience)) << widget->metaObject()->className();
    }

    // The next message with `id` that the driver's stand-in printed.
    DriverMessage nextToDriver(const std::string& id)
    {
        // The space after the id makes the whole id match, not just the start of a longer word. If
        // no line comes, the failure is recorded and the caller gets an empty message to go on
        // with.
        const auto line = driverStandIn->waitForPrefix(id + " ", kEditorPatience);
        EXPECT_TRUE(line) << id << " reaches the driver";
        return line ? driverMessageFromLine(*line) : DriverMessage {};
    }
    // Every message the stand-in printed up to the marker that this sends.
    std::vector<DriverMessage> toDriverUntilMarker()
    {
        // The marker makes an empty result mean that nothing was sent, not that nothing came in
        // time. Messages returned once are not returned again, so tests call this and drop the
        // result just before the step they check.
        return editor::testing::driverMessagesUntilMarker(*driverStandIn, kEditorPatience);
    }

    // The control's path in a message to the driver.
    static std::vector<std::int64_t> path(const DriverMessage& m)
    {
        // The order is keyset, layer, group, control, the same as controlIn's parameters: {1, 0,
        // 5, 0} is control 0 of group 5 in layer 0 of K1.
        return {m.integer(keys::message::kKeysetIndex), m.integer(keys::common::kLayerIndex),
                m.integer(keys::common::kGroupID), m.integer(keys::common::kControlIndex)};
    }
    static std::unique_ptr<QNLAction> actionIn(const DriverMessage& m)
    {
        // The dictionary is kept in a local because `archive` points into it; a temporary would be
        // gone before the action is created. A message without an action object gives null.
        const platform::PlistDictionary fields = m.dictionary();
        const platform::PlistDictionary* archive = fields.dictionary(keys::message::kActionObject);
        return archive ? QNLStandardActionTypes::createActionFromArchiveAndControl(*archive, nullptr) : nullptr;
    }
    QNLControl* controlIn(std::int32_t keyset, std::int32_t layer, std::int32_t group, std::int32_t index)
    {
        // This looks in the controller's live model, so a test can compare what the editor holds
        // with what the driver was told.
        return controller->modelData()->controlForKeysetLayerGroupAtIndex(keyset, layer, group, index);
    }

    // Null until startInK1 sets it. The controller owns the window; this only points to it.
    views::MainWindow* window = nullptr;
};

TEST_F(InspectorWithDriverTest, AKeyTypedOnF1ReachesTheDriverAndTheModelSavedAtQuit)
{
    InspectorController& inspector = startInK1();
    // Matrix tags and group ids are separate numberings: cell 0 of the matrix with tag 8 is F1,
    // which the model and the messages call group 5, control 0.
    clickCell(8, 0);
    // The driver's selection had index 3, so 0 shows that the click took effect.
    ASSERT_EQ(controller->modelDataControlIndex(), 0);
    // The title counts layers from 1, so layer 0 reads "Layer 1".
    EXPECT_EQ(inspector.panel().windowTitle(), "Inspector: F1 (K1 Layer 1)");
    EXPECT_EQ(inspector.page(0).actionDescriptorField->text(), "No Action Assigned");

    // A key without an X keycode beeps and sends nothing.
    (void)toDriverUntilMarker();
    auto recording = std::make_unique<platform::app::RecordingDialogs>();
    // The reference is taken before the move, which leaves `recording` empty. The object itself
    // stays in place under its new owner, so its beeps can still be counted.
    const platform::app::RecordingDialogs& dialogs = *recording;
    platform::app::Dialogs::setCurrent(std::move(recording));
    tests::sendNativeKey(keysTab(inspector, 0).keystrokeField(), Qt::Key_Y, "y", Qt::NoModifier, 0);
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(toDriverUntilMarker().empty()) << "nothing reaches the driver";

    typeMacKey(keysTab(inspector, 0), Qt::Key_F5, "", kF5);
    const DriverMessage insert = nextToDriver("InAc");
    EXPECT_EQ(path(insert), (std::vector<std::int64_t> {1, 0, 5, 0})) << "keyset 1, layer 0, group 5, control 0";
    const auto sent = actionIn(insert);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->actionType(), 0x102);
    // Each key in the descriptor is followed by a space, the last one too.
    EXPECT_EQ(sent->actionDescriptor(), "Key Sequence: F5 ");

    // This has to come before the dump starts: the child process reads the preferences file and
    // knows nothing of the model in this process.
    platform::app::NotificationCenter::defaultCenter().post(notification::kApplicationWillTerminate);
    tests::ChildProcess dump({tests::binDir() + "/vyr7k-model", "dump",
                              platform::Preferences::pathForDomain(QNL_EditorPreferencesDomain)});
    // K2 follows K1: once its line is there, K1's lines are read.
    ASSERT_TRUE(dump.waitForPrefix("keyset 2 ", kEditorPatience));
    // F1's line in each layer of K1.
    std::vector<std::string> f1;
    // Other keysets may have a control 5/0 as well, so each "keyset" line switches this on or off
    // and only lines below K1's are collected.
    bool inK1 = false;
    for (const std::string& line : dump.lines()) {
        if (line.starts_with("keyset "))
            inK1 = line.starts_with("keyset 1 \"K1\"");
        else if (inK1 && line.starts_with("  control 5/0 "))
            f1.push_back(line);
    }
    // The lines come in layer order. Only the first has the action, since the copy box was not
    // ticked.
    EXPECT_EQ(f1, (std::vector<std::string> {
                      "  control 5/0 type 0 \"F1\" user \"\" action 0x102 \"Key Sequence: F5 \"",
                      "  control 5/0 type 0 \"F1\" user \"\" action none",
                      "  control 5/0 type 0 \"F1\" user \"\" action none",
                      "  control 5/0 type 0 \"F1\" user \"\" action none",
                  }));
}

TEST_F(InspectorWithDriverTest, AKeyCopiedToAllLayersIsOneUndoStepForTheDriverToo)
{
    InspectorController& inspector = startInK1();
    clickCell(8, 0);
    QNLKeySequenceActionEditorView& keys = keysTab(inspector, 0);
    // This gives layer 0 an action that the other layers lack, so the undo must bring back each
    // layer's own earlier state; clearing all four would not pass.
    typeMacKey(keys, Qt::Key_F5, "", kF5); // layer 0 only: the box is not ticked
    (void)toDriverUntilMarker();

    inspector.allLayersCopyCheckbox()->setChecked(true);
    // Without a click on "Next" the new key replaces the one shown, so the sequence becomes "x "
    // and not "F5 x ".
    typeMacKey(keys, Qt::Key_X, "x", kX);
    std::vector<std::vector<std::int64_t>> paths;
    for (const DriverMessage& m : toDriverUntilMarker()) {
        if (m.idText() == "InAc") {
            paths.push_back(path(m));
            EXPECT_EQ(actionIn(m)->actionDescriptor(), "Key Sequence: x ");
        }
    }
    // One message for each layer, in order: only the second number changes, from 0 to 3.
    EXPECT_EQ(paths, (std::vector<std::vector<std::int64_t>> {{1, 0, 5, 0}, {1, 1, 5, 0}, {1, 2, 5, 0}, {1, 3, 5, 0}}));

    QNLMenu& edit = controller->menus().editMenu();
    QNLMenuItem& undo = *edit.itemWithAction(QNLMenuAction::Undo);
    // The title names the step to be undone and so depends on the last edit; the menu is updated
    // before it is read.
    edit.update();
    EXPECT_EQ(undo.title, "Undo Edit Control Action");
    ASSERT_TRUE(edit.perform(undo));
    const QNLAction* layer0 = controlIn(1, 0, 5, 0)->action();
    ASSERT_TRUE(layer0);
    EXPECT_EQ(layer0->actionDescriptor(), "Key Sequence: F5 ") << "layer 0 has its earlier action back";
    for (std::int32_t layer = 1; layer < 4; ++layer)
        EXPECT_EQ(controlIn(1, layer, 5, 0)->action(), nullptr) << "layer " << layer << " has no action again";
    std::int64_t restored = 0;
    // The comparison adds 1 for each match. Layers that return to no action are reported with
    // "InAc" too, so the count is 4 and not 1.
    for (const DriverMessage& m : toDriverUntilMarker())
        restored += m.idText() == "InAc";
    EXPECT_EQ(restored, 4) << "the undo tells the driver of each layer";
}

TEST_F(InspectorWithDriverTest, ANameTypedAfterTheDriverSelectedAButtonFromADisplayGoesToTheButton)
{
    InspectorController& inspector = startInK1();
    QWidget* line = viewIn(*window, "QNLDisplayPlace", 0);
    ASSERT_TRUE(line);
    tests::clickAt(line, {5, 5});
    ASSERT_TRUE(controller->displaySelected());
    // The test proves something only if a display is inspected before the driver moves the
    // selection.
    ASSERT_TRUE(inspector.model().inspectedControl() && inspector.model().inspectedControl()->isDisplay());
    (void)toDriverUntilMarker();

    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(5, 1, 0, 1)));
    // The message is handled some time after it is sent. A name typed before the inspector has
    // changed over would belong to the display.
    ASSERT_TRUE(waitForQt([&] { return inspector.model().inspectedControl() == controlIn(1, 0, 5, 1); }));
    typeName(inspector, "Go");
    const DriverMessage name = nextToDriver("ChUN");
    EXPECT_EQ(path(name), (std::vector<std::int64_t> {1, 0, 5, 1})) << "the button's path, not the display's";
    const platform::PlistDictionary fields = name.dictionary();
    // The pointer leads into `fields`, which must outlive it.
    const std::string* sentName = fields.string(keys::control::kUserName);
    EXPECT_TRUE(sentName && *sentName == "Go");
    EXPECT_EQ(controlIn(1, 0, 5, 1)->userName(), "Go");
}

TEST_F(InspectorWithDriverTest, ANameIsSentOncePerEditNeverForANameTheFieldWasGiven)
{
    InspectorController& inspector = startInK1();
    clickCell(8, 0);
    QLineEdit* field = inspector.userNameField();
    QWidget* elsewhere = inspector.allLayersCopyCheckbox();
    // Each call takes the messages since the previous one and keeps the names in the order sent. A
    // message without a name yields "(none)", so it cannot pass for an empty name.
    const auto namesSent = [&] {
        std::vector<std::string> names;
        for (const DriverMessage& m : toDriverUntilMarker()) {
            if (m.idText() != "ChUN")
                continue;
            const platform::PlistDictionary fields = m.dictionary();
            const std::string* name = fields.string(keys::control::kUserName);
            names.push_back(name ? *name : "(none)");
        }
        return names;
    };
    (void)toDriverUntilMarker();

    typeName(inspector, "Go");
    focus(elsewhere);
    EXPECT_EQ(namesSent(), (std::vector<std::string> {"Go"})) << "Return sends the name; leaving the field, nothing more";
    focus(field);
    // The key is added to the text already there, turning "Go" into "Go!". There is no Return, so
    // leaving the field is what sends it.
    QTest::keyClicks(field, "!");
    focus(elsewhere);
    EXPECT_EQ(namesSent(), (std::vector<std::string> {"Go!"})) << "leaving the field after typing sends the name";

    // Texts the field is given while the user is in it are not the user's.
    const struct {
        const char* what;
        std::function<void()> give;
        // `shown` is the field's text right after `give`; `sent` lists the names sent by then,
        // before the field is left.
        const char* shown;
        std::vector<std::string> sent; // by what gave the text
    } cases[] = {
        {"a built-in command's name", [&] { inspector.model().changeUserName("Undo All"); }, "Undo All", {"Undo All"}},
        {"the name of a control the driver selects", [&] {
             ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(5, 1, 0, 1)));
             ASSERT_TRUE(waitForQt([&] { return inspector.model().inspectedControl() == controlIn(1, 0, 5, 1); }));
         }, "", {}},
    };
    // The order of the cases matters: the first renames F1, the second moves the selection to
    // control 1, and the checks after the loop rely on both.
    for (const auto& c : cases) {
        focus(field);
        c.give();
        EXPECT_EQ(field->text(), c.shown) << c.what;
        EXPECT_EQ(namesSent(), c.sent) << c.what;
        focus(elsewhere);
        // Messages were already taken once after `give`, so a name found here could only come from
        // leaving the field.
        EXPECT_TRUE(namesSent().empty()) << "leaving the field after " << c.what << " sends no name";
    }
    // "Undo All" replaced F1's "Go!", and control 1 kept its empty name although the field had
    // shown F1's name just before.
    EXPECT_EQ(controlIn(1, 0, 5, 0)->userName(), "Undo All");
    EXPECT_EQ(controlIn(1, 0, 5, 1)->userName(), "");
}

TEST_F(InspectorWithDriverTest, TheMainWindowsLockButtonLocksEveryEditorAtEveryDepth)
{
    InspectorController& inspector = startInK1();
    clickCell(8, 0);
    QNLKeySequenceActionEditorView& keys = keysTab(inspector, 0);
    // The widgets are looked up anew on each call, and findChildren goes through all levels, so
    // controls nested inside other widgets are included.
    const auto editorControls = [&] {
        std::vector<QWidget*> controls;
        for (QNLActionEditorView* editor : inspector.panel().findChildren<QNLActionEditorView*>())
            for (QWidget* control : editor->findChildren<QWidget*>())
                controls.push_back(control);
        return controls;
    };
    // With an empty list the loop after locking would pass without checking anything.
    ASSERT_FALSE(editorControls().empty());
    (void)toDriverUntilMarker();

    window->lockButton()->click();
    ASSERT_TRUE(controlIn(1, 0, 5, 0)->keyset()->locked()) << "K1 is locked";
    for (QWidget* control : editorControls())
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_FALSE(inspector.userNameField()->isEnabled());
    // The focus is asked for directly, because the helper focus() would count the refusal as a
    // failure.
    keys.keystrokeField()->setFocus();
    EXPECT_FALSE(keys.keystrokeField()->hasFocus()) << "the locked field takes no focus";
    typeMacKey(keys, Qt::Key_F5, "", kF5);
    EXPECT_EQ(controlIn(1, 0, 5, 0)->action(), nullptr);

    window->lockButton()->click();
    EXPECT_TRUE(inspector.userNameField()->isEnabled());
    EXPECT_TRUE(keys.keystrokeField()->isEnabled());
    typeMacKey(keys, Qt::Key_F5, "", kF5);
    std::vector<std::string> sent;
    for (const DriverMessage& m : toDriverUntilMarker())
        sent.push_back(m.idText());
    // These messages reach back to before the lock, so they cover both F5 keystrokes; a count of 1
    // means the locked one sent nothing.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "InAc"), 1) << "only the key typed after unlocking";
}

TEST_F(InspectorWithDriverTest, PicturesOfTheButtonTrackballAndLCDLinePages)
{
    InspectorController& inspector = startInK1();
    const QDir folder(pictures->folder());
    const auto picture = [&](const char* name) {
        // Pending events are handled first, so the picture shows the layout and contents after the
        // last step.
        QCoreApplication::processEvents();
        const QString file = folder.filePath(QString("QNLInsPos-") + name + ".png");
        EXPECT_TRUE(inspector.panel().grab().save(file)) << file.toStdString();
    };

    clickCell(8, 0);
    QNLKeySequenceActionEditorView& keys = keysTab(inspector, 0);
    typeMacKey(keys, Qt::Key_F5, "", kF5);
    QPushButton* next = nullptr;
    // The button is found by its label; `next` stays null if no button has it.
    for (QPushButton* button : keys.findChildren<QPushButton*>())
        next = button->text() == "Next" ? button : next;
    ASSERT_TRUE(next);
    // "Next" is clicked before each key so that the key is appended: F5, then x, then y gives "F5
    // x y ".
    for (const auto& [key, text, code] : {std::tuple {Qt::Key_X, "x", kX}, std::tuple {Qt::Key_Y, "y", kY}}) {
        next->click();
        typeMacKey(keys, key, text, code);
    }
    ASSERT_EQ(inspector.page(0).actionDescriptorField->text(), "Key Sequence: F5 x y ");
    picture("button-keys");

    const InspectorPageView& button = inspector.page(0);
    ASSERT_TRUE(button.editorTabs->selectTabWithIdentifier("MIDI"));
    auto* midi = button.page->findChild<QNLMIDIActionEditorView*>();
    ASSERT_TRUE(midi);
    tests::clickCell(*midi->findChildren<ui::Matrix*>().front(), 2); // custom
    // The state is checked before each picture, so that a picture is not saved under the name of a
    // page or mode that did not come up.
    ASSERT_TRUE(midi->editing().controls().customShown);
    picture("button-midi");

    ASSERT_TRUE(button.editorTabs->selectTabWithIdentifier("SPEC"));
    auto* special = button.page->findChild<QNLSpecialActionEditorView*>();
    ASSERT_TRUE(special);
    tests::clickCell(*special->modeRadios(), 5);
    ASSERT_EQ(special->actionType(), 0x105);
    picture("button-special");

    const auto trackball = editor::testing::firstControlOfTypeIn(
        *controller->modelData()->keysetAtIndex(1)->layerAtIndex(0), control_type::kFourWay);
    ASSERT_TRUE(trackball);
    // The trackball is looked up in K1's layer 0 by its type and selected by group and index, so
    // no matrix tag or cell is needed here.
    controller->selectionChangedInSummaryWindowToGroupAndControl(trackball->group, trackball->index);
    ASSERT_EQ(inspector.model().selectedEditor(), control_type::kFourWay);
    picture("trackball");

    QWidget* line = viewIn(*window, "QNLDisplayPlace", 0);
    ASSERT_TRUE(line);
    tests::clickAt(line, {5, 5});
    ASSERT_EQ(inspector.model().selectedEditor(), control_type::kLCDLine);
    picture("lcd-line");
}

} // namespace
} // namespace editor::inspector

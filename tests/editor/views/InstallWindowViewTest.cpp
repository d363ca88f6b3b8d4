// The install window and its setup page on Qt: the installer on the build
// tree's editor bundle, copying into the test's own folders, with its
// processes and login items answered in the test; the window runs
// application-modally through the Qt dialogs, and the test clicks and
// types into its widgets while it runs.
#include "editor/views/InstallWindowView.h"
#include "editor/views/SetupPageView.h"

#include "editor/app/QNLInstallWindow.h"
#include "editor/app/QNLInstaller.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/QtDialogs.h"
#include "editor/ui/WindowPictures.h"
#include "ipc/ArchiveKeys.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

#include <array>
#include <filesystem>

namespace editor::views {
namespace {

// Each test drives the installer through its real window: a script queued on the Qt event loop
// clicks and types while startInstall is held in the modal run, and once that run ends the test
// checks the stage, the login items and the preferences left behind. The fixture makes its Qt
// dialogs current and hands over the Qt window maker before it builds the installer, since view()
// finds the window through both. Within a script one button serves in turn as Continue, Finish and
// Apply, so the meaning of a click depends on the clicks before it.
constexpr const char* kDomain = "com.quarnell.vyr7100-ethernet";
// Compared whole with the message view's plain text, so a change to one word or space of the
// installer's message fails the first test.
constexpr const char* kFirstMessage = "VYR-7100 Ethernet needs to install its MIDI driver, support files, background "
                                      "application and uninstaller. Click Continue to install them.";

// Googletest builds a new fixture for each test, so the list of login items and the install stage
// start afresh. The parent window is declared before the installer that is given its address, and
// so outlives it.
class InstallWindowViewTest : public tests::EditorTest {
protected:
    InstallWindowViewTest()
    {
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        // From then on the platform's Dialogs owns the object and the fixture only looks at it.
        auto qtDialogs = std::make_unique<ui::QtDialogs>();
        dialogs = qtDialogs.get();
        platform::app::Dialogs::setCurrent(std::move(qtDialogs));
        QNLInstallerServices services;
        services.mainBundle = &editorBundle();
        // With an empty process list the installer sees none of its applications running, whatever
        // runs on the test machine. The empty signal function below keeps a run from signalling a
        // real process.
        services.processes = [] { return std::vector<platform::process::ProcessInfo>(); };
        services.signalProcess = [](pid_t, int) {};
        // Only the file name is recorded, so the expectations do not depend on the folder the test
        // installs into. Returning true reports the registration as successful.
        services.enableLoginItem = [this](const std::string& path) {
            registered.push_back(std::filesystem::path(path).filename().string());
            return true;
        };
        services.makeWindowView = makeInstallWindowView;
        installer = std::make_unique<QNLInstaller>(&parent, services);
    }

    // Gives null while the installer has no window or when the window's widget is of another
    // class. Callers also ask isVisible(), because a window that was closed may still exist.
    InstallWindowView* view() const
    {
        QNLInstallWindow* window = installer->installerWindow();
        return window ? qobject_cast<InstallWindowView*>(ui::QtDialogs::widgetForIdentity(window)) : nullptr;
    }

    // Runs the installer (the setup page wanted) while `script` works its
    // window; a script that stops early ends the run so that none hangs.
    void runInstaller(std::function<void(InstallWindowView&)> script)
    {
        // The zero timer fires only when an event loop runs, here the modal loop inside
        // startInstall. It must therefore be set before that call.
        QTimer::singleShot(0, [this, script] {
            ASSERT_TRUE(waitForQt([&] { return view() && view()->isVisible(); })) << "the window is shown";
            script(*view());
            // A failed ASSERT returns from the script alone, so control still arrives here and the
            // modal run can be ended. The view is looked up again because the script may have
            // closed the window.
            if (view() && view()->isVisible())
                dialogs->stopModal(-1);
        });
        installer->startInstall(names, false, true);
    }

    // Selecting the old text first makes the keys replace it: without that, 5123 typed over 65535
    // would be added to it. Real key events also pass through any validator or limit of the field,
    // which setText would not do.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The entries go to IP fields 0 to 3 in order, so the array must hold exactly four parts.
    static void enterSurface(SetupPageView& page, const std::array<const char*, 4>& address, const char* port)
    {
        for (int part = 0; part < 4; ++part)
            typeInto(page.ipField(part), QString::fromUtf8(address[std::size_t(part)]));
        typeInto(page.portField(), QString::fromUtf8(port));
    }

    static void clickCell(ui::Matrix* matrix, int cellTag) { tests::clickCell(*matrix, cellTag); }

    // Not owned; used to count beeps and to stop the modal run.
    ui::QtDialogs* dialogs = nullptr;
    QNLWindow parent { "MainMenu" };
    QNLInstallerNames names { "vyr7kEthernet", "VYR7kEtherMidiDriver.plugin", "VYR7kBackground.app",
                              "com.quarnell.VYR7kBackground", "VYR-7100 Ethernet uninstaller.app" };
    std::unique_ptr<QNLInstaller> installer;
    // File names in the order in which the installer enabled them as login items.
    std::vector<std::string> registered;
};

TEST_F(InstallWindowViewTest, ContinueInstallsFinishShowsThePageInTheMessagesPlaceAndApplyWritesAValidSurface)
{
    runInstaller([&](InstallWindowView& w) {
        EXPECT_EQ(w.messageView()->toPlainText(), kFirstMessage);
        EXPECT_EQ(w.messageView()->parentWidget(), w.containerView());
        for (auto [button, title] : { std::pair { w.cancelButton(), "Cancel" }, { w.continueButton(), "Continue" } }) {
            EXPECT_EQ(button->text(), title);
            EXPECT_TRUE(button->isVisible()) << title;
        }
        EXPECT_TRUE(savePicture(w, "installWindow-first"));

        // The text is read right after the click with no wait, so the test relies on the whole
        // installation being over when the click returns.
        tests::clickAt(w.continueButton(), w.continueButton()->rect().center());
        const QString text = w.messageView()->toPlainText();
        EXPECT_TRUE(text.startsWith("installing midi driver")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("*** Click Finish to continue ***")) << text.toStdString();
        EXPECT_FALSE(w.cancelButton()->isVisible());
        EXPECT_EQ(w.continueButton()->text(), "Finish");
        EXPECT_TRUE(w.continueButton()->isVisible());
        EXPECT_TRUE(savePicture(w, "installWindow-finish"));

        // Both rectangles are taken before the click, because opening the page changes the
        // window's height and hides the message view.
        const QRect before = w.geometry();
        const QRect message = w.messageView()->geometry();
        tests::clickAt(w.continueButton(), w.continueButton()->rect().center());
        SetupPageView* page = w.setupView();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parentWidget(), w.containerView());
        EXPECT_EQ(page->y(), message.y()) << "the page takes the message view's place";
        EXPECT_FALSE(w.messageView()->isVisible());
        EXPECT_EQ(w.geometry().top(), before.top()) << "the top edge stays";
        // The window changes by the difference between the two views: a page 100 pixels taller
        // than the message makes it 100 pixels taller, and as the top edge stays, the growth is at
        // the bottom.
        EXPECT_EQ(w.height(), before.height() + page->height() - message.height());
        EXPECT_EQ(w.cancelButton()->text(), "Setup Later");
        EXPECT_EQ(w.continueButton()->text(), "Apply");
        EXPECT_TRUE(w.cancelButton()->isVisible());
        EXPECT_TRUE(savePicture(w, "installWindow-setup"));

        // The address is valid, so the port alone is the reason for the refusal.
        enterSurface(*page, { "127", "0", "0", "1" }, "65535");
        // Beeps are counted from here, so that earlier ones do not matter.
        const int beeps = dialogs->beeps();
        tests::clickAt(w.continueButton(), w.continueButton()->rect().center());
        EXPECT_EQ(dialogs->beeps(), beeps + 1) << "65535 is no port";
        EXPECT_TRUE(w.isVisible()) << "the page stays";
        EXPECT_NE(platform::Preferences::readDomain(kDomain).number<std::int64_t>(
                      archive_keys::preferences::kEthernetPort),
                  65535)
            << "nothing is written";

        // Only the port is typed again. The address checked at the end is the one entered before
        // the refusal, which shows that the page kept it.
        typeInto(page->portField(), "5123");
        tests::clickAt(w.continueButton(), w.continueButton()->rect().center());
    });
    EXPECT_EQ(installer->installStage(), QNLInstaller::Done);
    EXPECT_FALSE(view() && view()->isVisible()) << "the window closed";
    // Comparing whole vectors checks the order too, and that neither item was registered twice.
    // The second name is not among the fixture's names: the installer supplies it.
    EXPECT_EQ(registered, (std::vector<std::string> { "VYR7kBackground.app", "vyr7k-midiserver.app" }));
    auto domain = platform::Preferences::readDomain(kDomain);
    EXPECT_EQ(*domain.string(archive_keys::preferences::kAddress), "127.0.0.1");
    EXPECT_EQ(domain.number<std::int64_t>(archive_keys::preferences::kEthernetPort), 5123);
}

TEST_F(InstallWindowViewTest, StatusCellsFollowThePagesRulesAndTheHelpIndexShowsItsPage)
{
    runInstaller([&](InstallWindowView& w) {
        // The first click installs and the second, on Finish, opens the setup page.
        tests::clickAt(w.continueButton(), w.continueButton()->rect().center());
        tests::clickAt(w.continueButton(), w.continueButton()->rect().center());
        SetupPageView* page = w.setupView();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->helpDisplay()->toPlainText().contains("The surface on the network")) << "page 0 at first";

        // Cell 3 of matrix 11 depends on matrix 10. While matrix 10 is at 0 the click leaves
        // matrix 11 at 0; once cell 1 of matrix 10 is chosen, the same click selects 3.
        clickCell(page->statusMatrix(11), 3);
        EXPECT_EQ(page->statusMatrix(11)->selectedTag(), 0) << "through an absent Irisyne: a disabled cell";
        clickCell(page->statusMatrix(10), 1);
        clickCell(page->statusMatrix(11), 3);
        EXPECT_EQ(page->statusMatrix(11)->selectedTag(), 3);
        EXPECT_EQ(page->statusMatrix(10)->selectedTag(), 1);
        EXPECT_EQ(page->statusMatrix(12)->selectedTag(), 0);
        for (int tag : { 1, 2 })
            EXPECT_FALSE(page->statusMatrix(12)->cellWithTag(tag)->enabled) << "Framora cell " << tag;
        EXPECT_EQ(page->statusMatrix(10)->cellWithTag(1)->state, 1);

        clickCell(page->helpIndex(), 1);
        EXPECT_TRUE(page->helpDisplay()->toPlainText().contains("Peripheral units"));
        EXPECT_TRUE(savePicture(w, "installWindow-setup-statuses"));
        // The button that cancels at the first message ends a finished installation here, so the
        // stage is Done and not Cancelled.
        tests::clickAt(w.cancelButton(), w.cancelButton()->rect().center());
    });
    EXPECT_EQ(installer->installStage(), QNLInstaller::Done) << "Setup Later ends the installation";
}

TEST_F(InstallWindowViewTest, ClosingTheWindowAtTheFirstMessageCancels)
{
    // By its close box, or by Escape.
    const std::function<void(InstallWindowView&)> closings[] = {
        [](InstallWindowView& w) { w.close(); },
        [](InstallWindowView& w) { QTest::keyClick(&w, Qt::Key_Escape); },
    };
    // Both passes use the same installer, so the second also shows that an installation can be
    // started again after a cancelled one.
    for (const auto& closing : closings) {
        // Proves that the script ran: without it, a run that never showed its window could pass as
        // a cancelled one.
        bool shown = false;
        runInstaller([&](InstallWindowView& w) {
            shown = true;
            closing(w);
        });
        EXPECT_TRUE(shown);
        EXPECT_EQ(installer->installStage(), QNLInstaller::Cancelled);
        EXPECT_FALSE(view() && view()->isVisible());
    }
    // Checked after both passes: leaving before Continue registers no login item.
    EXPECT_TRUE(registered.empty());
}

} // namespace
} // namespace editor::views

// The Qt backends of the editor's services: the pasteboard on the
// clipboard, alerts, panels and sheets as Qt dialogs.
#include "editor/ui/ClipboardPasteboard.h"
#include "editor/ui/QtDialogs.h"

#include "platform/plist/PlistIO.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMimeData>
#include <QTest>
#include <QTimer>

namespace {

using editor::ui::ClipboardPasteboard;
using editor::ui::QtDialogs;
using platform::Plist;

// Runs the clipboard pasteboard and the Qt dialogs directly, without a controller. The pasteboard
// tests write on one side and read on the other, through Qt's clipboard or through the board. The
// dialog tests link plain addresses to Qt widgets in a registry and pass those addresses to
// QtDialogs. Calls that block until an answer comes need that answer queued on a timer beforehand.
class QtServicesTest : public ::testing::Test {
protected:
    // Qt needs its application object before a widget is made or the clipboard is used, so it is
    // set up ahead of each test body.
    QtServicesTest() { tests::qtApplication(); }
};

// A small dictionary made afresh on each call; equal content is what the comparisons below rely
// on.
Plist keysetArchive()
{
    platform::PlistDictionary archive;
    archive.set("QNLName", Plist::string("K1"));
    archive.set("QNLSig", Plist::string("????"));
    return Plist(std::move(archive));
}

TEST_F(QtServicesTest, AKeysetGoesOnTheClipboardAsItsPrivateMimeTypeCarryingXml)
{
    ClipboardPasteboard board;
    const int before = board.changeCount();
    // Types have to be declared before data is set, and declaring alone already counts as a
    // change.
    EXPECT_GT(board.declareTypes({"QNLKeysetPbType"}, this), before);
    ASSERT_TRUE(board.setPropertyListForType(keysetArchive(), "QNLKeysetPbType"));
    EXPECT_FALSE(board.setPropertyListForType(keysetArchive(), "OtherType")) << "an undeclared type is refused";

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("application/x-vyr7k-keyset+plist"));
    EXPECT_EQ(data->data("application/x-vyr7k-keyset+plist").toStdString(), platform::plist::toXml(keysetArchive()));
    EXPECT_EQ(board.types(), std::vector<std::string>({"QNLKeysetPbType"}));
    EXPECT_EQ(board.propertyListForType("QNLKeysetPbType"), keysetArchive());
}

TEST_F(QtServicesTest, WhatOtherProgramsPutOnTheClipboardReadsAsNoKeyset)
{
    ClipboardPasteboard board;
    const int before = board.changeCount();
    QGuiApplication::clipboard()->setText("<plist>not mine</plist>");
    EXPECT_GT(board.changeCount(), before) << "another program's copy counts as a change";
    // The text looks like a property list, but only the private MIME type counts.
    EXPECT_TRUE(board.types().empty());
    EXPECT_FALSE(board.propertyListForType("QNLKeysetPbType"));

    // Made with new because the clipboard takes ownership of the data.
    auto* broken = new QMimeData;
    broken->setData("application/x-vyr7k-keyset+plist", "<?xml version=\"1.0\"?><plist><dict><key>");
    QGuiApplication::clipboard()->setMimeData(broken);
    // The type is listed because its format is present; the bytes are parsed only when the list is
    // asked for, and that is where the broken XML fails.
    EXPECT_EQ(board.types(), std::vector<std::string>({"QNLKeysetPbType"}));
    EXPECT_FALSE(board.propertyListForType("QNLKeysetPbType")) << "bytes that do not parse";
}

// Answers the next application-modal window by clicking its button.
void clickWhenModal(const QString& title, bool& clicked)
{
    // Call this before the blocking call. The timer then fires inside the alert's own event loop
    // and tries until a modal window has the button. The flag is held by reference, so it must
    // outlive the timer.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title, &clicked] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && tests::clickButton(modal, title)) {
            clicked = true;
            // Deleted later, as the timer is still running this handler.
            poll->deleteLater();
        }
    });
    poll->start(0);
}

TEST_F(QtServicesTest, AnAlertIsApplicationModalAndAnswersThePressedButton)
{
    QtDialogs dialogs;
    bool clicked = false;
    clickWhenModal("Don't Delete", clicked);
    const int pressed = dialogs.runAlert({"Delete Keyset?", "Really?", {"Delete", "Don't Delete"}});
    EXPECT_TRUE(clicked);
    // The answer is the button's place in the list: "Delete" is 0 and "Don't Delete" is 1.
    EXPECT_EQ(pressed, 1);
}

TEST_F(QtServicesTest, ASheetIsWindowModalOverItsWindowAndEndsOnceWithItsCode)
{
    QtDialogs dialogs;
    QWidget window;
    window.resize(300, 200);
    // Declared after the window and so destroyed before it. The sheet becomes the window's child,
    // and a Qt parent that goes first would delete this stack object.
    QDialog sheet;
    // Only the addresses of these two matter, as keys in the registry; their values are never
    // read.
    char sheetIdentity = 0;
    char windowIdentity = 0;
    QtDialogs::registerWidget(&sheetIdentity, &sheet);
    QtDialogs::registerWidget(&windowIdentity, &window);
    window.show();

    std::vector<int> codes;
    // The second round shows that an ended sheet can be shown again.
    for (int round = 0; round < 2; ++round) {
        dialogs.beginSheet(&sheetIdentity, &windowIdentity, [&](int code) { codes.push_back(code); });
        ASSERT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet.parentWidget(), &window);
        EXPECT_EQ(dialogs.sheetOfWindow(&windowIdentity), &sheet);
        if (round == 0)
            dialogs.endSheet(&sheetIdentity, 1);
        else
            QTest::keyClick(&sheet, Qt::Key_Escape); // as Cancel
        dialogs.endSheet(&sheetIdentity, 5);         // no longer shown: nothing
        EXPECT_FALSE(sheet.isVisible());
    }
    // The first round ended with the code given to endSheet, the second with 0 from Escape. The
    // late calls with 5 left no trace.
    EXPECT_EQ(codes, std::vector<int>({1, 0}));
    EXPECT_EQ(dialogs.sheetOfWindow(&windowIdentity), nullptr);

    char unknown = 0;
    dialogs.beginSheet(&unknown, &windowIdentity, [&](int code) { codes.push_back(code); });
    EXPECT_EQ(codes.size(), 2u) << "a sheet without a dialog is not shown";
    EXPECT_EQ(dialogs.runModal(&unknown), QtDialogs::kAbortResponse);
    // The registry is static and outlives this test, so the entries are cleared before the widgets
    // they point to are gone.
    QtDialogs::registerWidget(&sheetIdentity, nullptr);
    QtDialogs::registerWidget(&windowIdentity, nullptr);
}

TEST_F(QtServicesTest, AModalRunEndsWithTheCodeOfStopModal)
{
    QtDialogs dialogs;
    QDialog window;
    char identity = 0;
    QtDialogs::registerWidget(&identity, &window);
    // Queued first, because runModal does not return until something inside its event loop stops
    // it.
    QTimer::singleShot(0, &window, [&] { dialogs.stopModal(3); });
    EXPECT_EQ(dialogs.runModal(&identity), 3);
    QtDialogs::registerWidget(&identity, nullptr);
}

} // namespace

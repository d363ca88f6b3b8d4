// The watch on the video editor: clip names and the playhead's timecode
// read from the editor's elements on each tick and sent to the driver.
#include "background/NewEditorObservers.h"
#include "ipc/EditorPreferences.h"
#include "platform/prefs/Preferences.h"
#include "tests/background/AssistantFixtures.h"
#include "tests/background/AssistantServiceTestSupport.h"

namespace {

using namespace assistant_tests;
namespace ax = platform::ax;

// Puts the service in the state after its first tick, so that each test sees just the texts its
// own requests cause. driver_ is initialized before the constructor's body runs, so the driver's
// port is already there when the service first sends.
class NewEditorObserving : public AssistantServiceTest {
protected:
    NewEditorObserving()
    {
        // Names the fixture's front application as the video editor. It is set before service()
        // creates the service.
        EXPECT_TRUE(platform::Preferences::setValue(QNL_VideoEditorBundleIDKey, platform::Plist::string("org.example.cut"),
                                                    QNL_EditorPreferencesDomain));
        desktop().addApplication({ platform::fourCC("Othr"), "org.example.other", 503, "Other" });
        // The first tick sends the language; the texts come after it.
        service();
        tick();
        EXPECT_TRUE(deliver(driver_, 1));
        // Messages up to here belong to the start and are skipped by tickAndCollect().
        seen_ = driver_.messages.size();
    }

    // Ticks once and returns the texts that reached the driver since the
    // last call, as "QFSC:text" lines.
    std::vector<std::string> tickAndCollect(std::size_t expected)
    {
        tick();
        // deliver() counts from the creation of the port, hence the messages already seen plus the
        // new ones. It stops as soon as the count is reached, so the extra pass after it lets a
        // surplus message arrive and show up in the result.
        EXPECT_TRUE(deliver(driver_, seen_ + expected));
        loop_.runOnce();
        std::vector<std::string> texts;
        for (; seen_ < driver_.messages.size(); ++seen_) {
            const auto& [id, bytes] = driver_.messages[seen_];
            EXPECT_TRUE(!bytes.empty() && bytes.back() == 0) << "sent as a C string with its NUL";
            // The message ID is a four-character code held in an integer. On a little-endian
            // machine its bytes lie in memory as "CSFQ", and reading them backwards gives "QFSC".
            const std::string kind(reinterpret_cast<const char*>(&id), 4);
            // Leaves out the closing NUL; the check for empty data keeps the end iterator from
            // stepping before the beginning.
            texts.push_back(std::string(kind.rbegin(), kind.rend()) + ":"
                            + std::string(bytes.begin(), bytes.end() - (bytes.empty() ? 0 : 1)));
        }
        return texts;
    }
    void setValue(const std::string& identifier, const char* attribute, ax::Value value)
    {
        tree().set(element(identifier), attribute, std::move(value));
    }
    void showIndex(bool shown) { setValue("toggle", "AXValue", ax::Value::integer(shown ? 1 : 0)); }
    void selectRow(std::optional<int> index)
    {
        // Writes AXSelected on each row, so choosing one also clears the row chosen before.
        // Without an index every row becomes unselected; `index &&` comes first so that an empty
        // optional is not read.
        auto rows = axRows();
        for (std::size_t at = 0; at < rows.size(); ++at)
            tree().set(rows[at], "AXSelected", ax::Value::boolean(index && at == static_cast<std::size_t>(*index)));
    }
    std::vector<ax::Element> axRows()
    {
        ax::Value children;
        // The rows are the children of _NS:49, in tree order, which is why selectRow() can address
        // them by a zero-based position.
        EXPECT_EQ(tree().copyAttributeValue(element("_NS:49"), "AXChildren", children), ax::AXError::Success);
        std::vector<ax::Element> rows;
        if (const auto* items = children.asArray()) {
            for (const auto& item : *items)
                rows.push_back(*item.asElement());
        }
        return rows;
    }

    // Lives in the derived class, so it is made after the base's loop_ and destroyed before it.
    DriverPort driver_ { loop_ };
    std::size_t seen_ = 0;
};

using Texts = std::vector<std::string>;

TEST_F(NewEditorObserving, ClipTextIsSentOnceAndAnEmptyTextAsNoClipSelected)
{
    load(assistant_fixtures::newEditorWindow("Interview A"));
    // QObE starts the watch on the clip text. Without it the ticks would send no QFSC lines.
    ask(MessageID::QObE);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:Interview A" });
    EXPECT_EQ(tickAndCollect(0), Texts {}) << "nothing more while the text stays";
    // The element is still there but its text is empty, which is reported in words and, like a
    // name, just once.
    setValue("_NS:62", "AXValue", ax::Value::string(""));
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:no clip selected" });
    EXPECT_EQ(tickAndCollect(0), Texts {});
    // The text has not changed, so the second sending shows that QXRs cleared the remembered one
    // and left the watch running.
    ask(MessageID::QXRs);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:no clip selected" }) << "a reset forgets the last clip name";
}

TEST_F(NewEditorObserving, TheOtherLayoutsClipTextServesWhenTheFirstIsMissing)
{
    // The clip text sits at _NS:433 here and there is none at _NS:62, so the observer has to try
    // the second identifier.
    load(assistant_fixtures::newEditorWindow("Interview B", "_NS:433"));
    ask(MessageID::QObE);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:Interview B" });
}

TEST_F(NewEditorObserving, TimelineIndexReportsHiddenAndTheSelectedRowOnce)
{
    // Without a clip text in the window, the observer turns to the timeline index: first whether
    // it is shown, then which row is selected.
    load(assistant_fixtures::newEditorWindow(nullptr));
    ask(MessageID::QObE);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:Timeline Index Hidden" });
    EXPECT_EQ(tickAndCollect(0), Texts {});
    showIndex(true);
    selectRow(std::nullopt);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:no clip selected" });
    // "Hidden" was already sent at the start. It is sent again because showing the index in
    // between replaced the remembered state.
    showIndex(false);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:Timeline Index Hidden" }) << "again after show and hide";
    showIndex(true);
    selectRow(3);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:B-roll" });
    EXPECT_EQ(tickAndCollect(0), Texts {}) << "the same row is read once";
    // Rows count from zero: 3 is "B-roll" and 1 is "Titles". Moving the selection is enough for a
    // new text.
    selectRow(1);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFSC:Titles" });
}

TEST_F(NewEditorObserving, TimecodeIsSentWhenItChangesAndAgainAfterARestart)
{
    load(assistant_fixtures::newEditorWindow("Interview A"));
    // QObT starts the timecode watch alone, so the window's clip name is not among the texts.
    ask(MessageID::QObT);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFTC:01:00:10:05" });
    EXPECT_EQ(tickAndCollect(0), Texts {});
    setValue("playhead", "AXValueDescription", ax::Value::string("01:00:10:06"));
    EXPECT_EQ(tickAndCollect(1), Texts { "QFTC:01:00:10:06" });
    ask(MessageID::QStO);
    EXPECT_EQ(tickAndCollect(0), Texts {}) << "stopped";
    // The timecode is still 01:00:10:06. It arrives again because starting the watch forgets the
    // last one sent.
    ask(MessageID::QObT);
    EXPECT_EQ(tickAndCollect(1), Texts { "QFTC:01:00:10:06" }) << "a restart sends the same text again";
}

TEST_F(NewEditorObserving, RequestsAndTicksWithAnotherApplicationInFrontDoNothing)
{
    load(assistant_fixtures::newEditorWindow("Interview A"));
    // The requests are refused when they arrive, not put off: bringing the editor back to the
    // front does not start the watches.
    desktop().activate("org.example.other");
    ask(MessageID::QObE);
    ask(MessageID::QObT);
    desktop().activate("org.example.cut");
    EXPECT_EQ(tickAndCollect(0), Texts {}) << "the observers stayed off";
    // With the editor in front, the second and third values of QAcF turn on the clip and timecode
    // watches together. The 0 in first place leaves the path cache alone.
    ask(MessageID::QAcF, hex("00000000 01000000 01000000"));
    desktop().activate("org.example.other");
    EXPECT_EQ(tickAndCollect(0), Texts {}) << "nothing is read while another application is in front";
    // The watches stayed on while the other application was in front, so one tick now yields both
    // texts, the clip name before the timecode.
    desktop().activate("org.example.cut");
    EXPECT_EQ(tickAndCollect(2), (Texts { "QFSC:Interview A", "QFTC:01:00:10:05" }));
}

TEST_F(NewEditorObserving, AClipTextLostWhileTheDriverIsAwayIsSentOnceItIsBack)
{
    load(assistant_fixtures::newEditorWindow("Interview A"));
    ask(MessageID::QObE);
    // Frees the port's name, so the tick that follows has no driver to send to and the new
    // DriverPort can take the same name afterwards.
    driver_.port.reset();
    tick();
    DriverPort restarted(loop_);
    // A resend needs the manual clock to move, and deliver() does not move it. So the loop ticks
    // up to ten times and stops at the first message.
    for (int i = 0; i < 10 && restarted.messages.empty(); ++i) {
        tick();
        loop_.runOnce();
    }
    ASSERT_TRUE(deliver(restarted, 1));
    EXPECT_EQ(restarted.messages[0].first, std::int32_t(platform::fourCC("QFSC")));
    // "Interview A" with its closing NUL: the text is held until it gets through, although it did
    // not change in the meantime.
    EXPECT_EQ(hexOf(restarted.messages[0].second), "496E74657276696577204100");
}

TEST(NewEditorObserverTexts, TextsAreCutAtACharacterBoundary)
{
    const std::string accent = "\xC3\xA9"; // two bytes
    struct Case {
        std::string text;
        std::size_t limit;
        std::string expected;
    } const cases[] = {
        { "short", 1023, "short" },
        { std::string(1030, 'x'), 1023, std::string(1023, 'x') },
        { std::string(1022, 'x') + accent, 1023, std::string(1022, 'x') },
        { std::string(1021, 'x') + accent, 1023, std::string(1021, 'x') + accent },
        { std::string("ab\0cd", 5), 1023, "ab" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutAtCharacterBoundary(c.text, c.limit), c.expected) << c.text.size() << " bytes";
}

} // namespace

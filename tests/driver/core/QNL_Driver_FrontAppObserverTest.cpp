/*
 * Checks what the front-application observer reports when applications are activated on an
 * in-process desktop. An activation is queued as an event, one pass of the run loop delivers it,
 * and the next poll returns it and clears the change. The polling functions take no observer and
 * work on the singleton, which is the most recently built observer in these tests, so the fixture
 * has to own one.
 */
#include "driver/core/QNL_Driver_FrontAppObserver.h"

#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using platform::desktop::Application;

const Application kEditor {platform::fourCC("V7kE"), "com.quarnell.vyr7100-ethernet", 100, "Editor"};
// Has a bundle identifier but no known signature; the next one is the reverse, so each value is
// also tested without the other.
const Application kUnsigned {platform::kUnknownSignature, "org.example.unsigned", 200, "Unsigned"};
const Application kNoBundle {platform::fourCC("ABCD"), "", 300, "Bare"};

// The defaults matter: a poll that writes nothing leaves signature 0 and no identifier.
struct Poll {
    bool changed = false;
    std::uint32_t signature = 0;
    std::optional<std::string> bundleID;
};

class FrontAppObserverTest : public ::testing::Test {
protected:
    FrontAppObserverTest() : desktop(tree), observer(desktop)
    {
        for (const Application& application : {kEditor, kUnsigned, kNoBundle})
            desktop.addApplication(application);
    }

    Poll poll()
    {
        Poll result;
        result.changed = CFWorkspace_FrontApplicationSignatureAndID(&result.signature, &result.bundleID);
        return result;
    }
    void activate(const Application& application)
    {
        // A failed assertion returns from this helper only; the calling test goes on and fails at
        // its later checks as well.
        ASSERT_TRUE(desktop.activate(application.bundleIdentifier));
    }

    // The desktop is built on the tree and the observer on the desktop, so they must be declared
    // in this order and are destroyed in reverse.
    platform::ScopedManualClock clock;
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop;
    QNL_Driver_FrontAppObserver observer;
};

TEST_F(FrontAppObserverTest, StartingReportsTheApplicationInFrontOnce)
{
    activate(kEditor);
    // Delivers the activation's event before observing starts, so the change polled below comes
    // from the start itself.
    platform::RunLoop::current().runOnce();
    CFWorkspace_StartObservingFrontApplication([](std::uint32_t, const std::string*) {});
    EXPECT_EQ(QNL_Driver_FrontAppObserver::frontAppObserver(), &observer);

    const Poll first = poll();
    EXPECT_TRUE(first.changed);
    EXPECT_EQ(first.signature, platform::fourCC("V7kE"));
    EXPECT_EQ(first.bundleID, kEditor.bundleIdentifier);
    EXPECT_FALSE(poll().changed) << "without an activation the second poll reports nothing";
}

TEST_F(FrontAppObserverTest, ActivationsAreRecordedWithSignatureAndBundleID)
{
    // No callback is needed for polling. The poll that follows takes away whatever the start has
    // left to report, so the first case begins without a pending change.
    CFWorkspace_StartObservingFrontApplication(nullptr);
    (void)poll();

    // activations before one poll, the poll's expected signature and bundle id
    struct Case {
        const char* name;
        std::vector<Application> activations;
        std::uint32_t signature;
        std::optional<std::string> bundleID;
    };
    // The second case activates the application already in front and still expects a change: what
    // counts is the activation, not a different application.
    const Case cases[] = {
        {"one activation", {kEditor}, platform::fourCC("V7kE"), kEditor.bundleIdentifier},
        {"the same application again", {kEditor}, platform::fourCC("V7kE"), kEditor.bundleIdentifier},
        {"two between polls report the later", {kEditor, kUnsigned}, platform::kUnknownSignature,
         kUnsigned.bundleIdentifier},
    };
    for (const Case& c : cases) {
        for (const Application& application : c.activations)
            activate(application);
        EXPECT_FALSE(poll().changed) << c.name << ": events arrive on the loop";
        // One pass delivers all queued activations. With two of them the later overwrites the
        // earlier, and the single poll after it sees just the later.
        platform::RunLoop::current().runOnce();
        const Poll seen = poll();
        EXPECT_TRUE(seen.changed) << c.name;
        EXPECT_EQ(seen.signature, c.signature) << c.name;
        EXPECT_EQ(seen.bundleID, c.bundleID) << c.name;
        EXPECT_FALSE(poll().changed) << c.name;
    }
    // Polling clears the change but not the record, so these getters still give the last
    // application.
    EXPECT_EQ(CFWorkspace_FrontApplicationSignature(), platform::kUnknownSignature);
    std::string bundleID;
    EXPECT_TRUE(CFWorkspace_FrontApplicationBundleID(&bundleID));
    EXPECT_EQ(bundleID, kUnsigned.bundleIdentifier);
}

TEST_F(FrontAppObserverTest, AnApplicationWithoutBundleIDRecordsNone)
{
    CFWorkspace_StartObservingFrontApplication(nullptr);
    activate(kNoBundle);
    platform::RunLoop::current().runOnce();
    const Poll seen = poll();
    EXPECT_TRUE(seen.changed);
    EXPECT_EQ(seen.signature, platform::fourCC("ABCD"));
    // The missing identifier is recorded as no value, not as empty text.
    EXPECT_EQ(seen.bundleID, std::nullopt);
    // A marker text, to show that the getter leaves its output alone when it returns false.
    std::string bundleID = "untouched";
    EXPECT_FALSE(CFWorkspace_FrontApplicationBundleID(&bundleID));
    EXPECT_EQ(bundleID, "untouched");
}

TEST(FrontAppObserverLifetime, ADestroyedObserverIsNoLongerTheSingleton)
{
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop(tree);
    {
        // Lives only in this block. If its destructor did not give up the singleton, the call
        // after the block would return a dangling pointer.
        QNL_Driver_FrontAppObserver observer(desktop);
        EXPECT_EQ(QNL_Driver_FrontAppObserver::frontAppObserver(), &observer);
    }
    // The default one is made on the desktop of the environment (none in tests).
    QNL_Driver_FrontAppObserver* fallback = QNL_Driver_FrontAppObserver::frontAppObserver();
    ASSERT_NE(fallback, nullptr);
    // With no application in front to record, observing must leave the identifier empty.
    fallback->observe();
    EXPECT_EQ(fallback->bundleID(), std::nullopt);
}

} // namespace

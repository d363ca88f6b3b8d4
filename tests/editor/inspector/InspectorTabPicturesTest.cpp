// Pictures of the inspector's mouse, emulation and built-in tabs on every
// page that has them, each editor in the state it shows first (an
// emulation editor with its box ticked), as "QNLInsPos-<page>-<tab>.png".
#include "tests/editor/inspector/InspectorFixture.h"

#include "editor/inspector/QNLEmulationActionEditorView.h"
#include "tests/editor/inspector/BuiltInLibraryFixture.h"

#include <QCoreApplication>

#include <string>

namespace editor::inspector {
namespace {

// Goes through a fixed list of control types and tabs, selects K2's first control of the type,
// opens the tab through the fixture and saves the panel as a picture. The built-in library is
// written before the loop and removed after it.
class InspectorTabPicturesTest : public testing::InspectorFixture {};

TEST_F(InspectorTabPicturesTest, EveryPageShowsItsMouseEmulationAndBuiltInTabs)
{
    testing::writeLibrary();
    // The inspector was built before the library was written, so it is told of a keyset change to
    // make it read the library now.
    platform::app::NotificationCenter::defaultCenter().post(notification::kSelectedKeysetChange);
    const struct {
        std::int32_t type;
        const char* page;
        const char* tab;
    } cases[] = {
        {control_type::kEncoder, "encoder", "MOUS"},   {control_type::kEncoder, "encoder", "EMUL"},
        {control_type::kEncoder, "encoder", "BILT"},   {control_type::kFourWay, "trackball", "MOUS"},
        {control_type::kShuttle, "shuttle", "MOUS"},   {control_type::kShuttle, "shuttle", "BILT"},
        {control_type::kJog, "jog", "EMUL"},           {control_type::kJog, "jog", "BILT"},
        {control_type::kLCDLine, "lcd-line", "EMUL"},  {control_type::kLCDLine, "lcd-line", "BILT"},
        {control_type::kTimecodeDisplay, "timecode", "EMUL"},
        {control_type::kTimecodeDisplay, "timecode", "BILT"},
        {control_type::kFader, "fader", "EMUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.tab);
        // QWidget fits whatever class the tab's editor has; the emulation editor is picked out
        // below.
        QWidget* editor = tabOf<QWidget>(first(c.type), c.tab);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        // A click, unlike setting the check mark, also runs the editor's reaction to the user.
        if (auto* emulation = dynamic_cast<QNLEmulationActionEditorView*>(editor))
            emulation->emulationCheckBox()->click();
        // Lets pending layout and paint events run, so the picture shows the state after the
        // click.
        QCoreApplication::processEvents();
        leavePicture((std::string(c.page) + "-" + c.tab).c_str());
    }
    testing::removeLibrary();
}

} // namespace
} // namespace editor::inspector

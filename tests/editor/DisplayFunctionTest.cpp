// Display previews: what the editor's picture of each display shows for
// the current model, and how the functions follow their displays.

#include "ModelTestSupport.h"

#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "editor/model/QNL_FramoraController.h"
#include "ipc/ArchiveKeys.h"

namespace editor {
namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;
using testing::archiveOf;

// Data groups and display places of this console.
constexpr std::int32_t kLCDLines = 0;
constexpr std::int32_t kTimecode = 1;
constexpr std::int32_t kSpanloDisplays = 2;
constexpr std::int32_t kMainLine1 = 0; // 40 characters, names encoders 0 to 4 of group 4
constexpr std::int32_t kColourLine = 2; // 24 characters
// A line of this console for which the encoder-name function finds no encoders, so its preview is
// empty.
constexpr std::int32_t kLineWithoutSource = 6;
constexpr std::int32_t kMainEncoders = 4;
constexpr std::int32_t kPanelFKeys = 38;
constexpr std::int32_t kPanelParameters = 39;

// Stands in for the open panel window with banks a test can change at will. Constructing one is
// enough for the previews to use it, since nothing hands it to them.
class PanelBanks : public QNL_FramoraController {
public:
    std::int32_t paramBank() const override { return param; }
    std::int32_t actionBank() const override { return action; }
    std::int32_t param = 0;
    std::int32_t action = 0;
};

class DisplayFunctionTest : public testing::ModelTest {
protected:
    // keyset stays bound to the keyset selected at this moment. A later change of selection does
    // not move it, so display() and name() go on addressing the first one.
    DisplayFunctionTest() : model(VYR7100ModelData::create()), keyset(*model->selectedKeyset()) {}
    // The default controller is shared by the whole process, so it is reset here to keep one
    // test's banks from reaching the next.
    ~DisplayFunctionTest() override { QNL_FramoraController::resetDefaultFramoraController(); }

    QNLControl* display(std::int32_t group, std::int32_t index, std::int32_t layer = 0)
    {
        return keyset.displayForLayerGroupAtIndex(layer, group, index);
    }
    void name(std::int32_t group, std::int32_t index, std::string userName, std::int32_t layer = 0)
    {
        keyset.controlForLayerGroupAtIndex(layer, group, index)->setUserName(std::move(userName));
    }

    // No test calls it directly. It is declared first so that it exists before the model is
    // created and is destroyed after it.
    VYR7100_Constant_Server server;
    std::unique_ptr<VYR7100ModelData> model;
    QNLKeyset& keyset;
};

TEST_F(DisplayFunctionTest, CustomLineTextIsCutToTheWidthOfTheDisplayItJoins)
{
    const std::string long45(45, 'x');
    QNLLCDDisplayTextAction text(nullptr, long45);
    // Taken before any display is set, while the text still has all 45 characters.
    const auto detached = text.clone();
    struct Case {
        std::int32_t group;
        std::int32_t index;
        std::size_t length;
    };
    for (const Case& c : { Case { kLCDLines, kMainLine1, 40 }, Case { kLCDLines, kColourLine, 24 },
                           Case { kTimecode, 0, 8 }, Case { kSpanloDisplays, 0, 45 } }) {
        // Each display gets a new action, so a cut made for one cannot shorten the text tried on
        // the next. The last case expects all 45 characters because that display does not cut.
        QNLLCDDisplayTextAction attached(nullptr, long45);
        attached.setOwningControl(display(c.group, c.index));
        EXPECT_EQ(attached.text()->size(), c.length) << c.group << "/" << c.index;
    }
    EXPECT_EQ(previewText(detached.get())->size(), 45u) << "a copy made before attaching keeps the whole text";

    // Cuts fall between characters, never inside one.
    std::string accented;
    for (int i = 0; i < 30; ++i)
        accented += "\xC3\xA9";
    QNLLCDDisplayTextAction wide(nullptr, accented);
    wide.setOwningControl(display(kLCDLines, kColourLine));
    // Each character takes two bytes, so 24 characters are 48 bytes of the 60. Counting bytes
    // against the width would keep only 12 characters.
    EXPECT_EQ(*wide.text(), accented.substr(0, 48));

    QNLFramoraLCDButtonDisplayTextAction button(nullptr, long45);
    button.setOwningControl(display(kLCDLines, kMainLine1));
    EXPECT_EQ(button.text()->size(), 45u) << "LCD-button texts are never cut";
}

TEST_F(DisplayFunctionTest, EncoderNamesFillFieldsOfEqualWidth)
{
    const char* names[] = { "Gain", "", "Frequency", "Q", "Lo" };
    for (std::int32_t i = 0; i < 5; ++i)
        name(kMainEncoders, i, names[i]);
    // The display is on layer 0, so a name given to the same encoder on layer 1 must not appear.
    name(kMainEncoders, 0, "OtherLayer", 1);
    QNLLCDDisplayEncoderNameAction list(display(kLCDLines, kMainLine1));
    // Forty characters over five encoders make fields of 8, each ending in a blank: "Frequency" is
    // cut to 7 characters and a space, and an unnamed encoder leaves 8 spaces so that later names
    // keep their places.
    EXPECT_EQ(list.text(), "Gain    " + std::string(8, ' ') + "Frequen Q       Lo      ");
    EXPECT_EQ(list.text()->size(), 40u);

    // Renaming a control changes the preview without touching the function.
    name(kMainEncoders, 3, "Quality");
    // Encoder 3 starts at 3 * 8 = 24, and its 7 letters just fit.
    EXPECT_EQ(list.text()->substr(24, 8), "Quality ");
    EXPECT_TRUE(list.needsUpdateForThisControl(keyset.controlForLayerGroupAtIndex(0, kMainEncoders, 4)));
    // The line names encoders 0 to 4, so encoder 5 is the first whose change does not concern it.
    EXPECT_FALSE(list.needsUpdateForThisControl(keyset.controlForLayerGroupAtIndex(0, kMainEncoders, 5)));

    QNLLCDDisplayEncoderNameAction colour(display(kLCDLines, kColourLine));
    EXPECT_EQ(colour.text()->size(), 24u);
}

TEST_F(DisplayFunctionTest, NamesComeFromTheKeysetSelectedInTheEditor)
{
    name(kMainEncoders, 0, "Mine");
    QNLKeyset* other = model->addKeysetWithNameAndSignature("Other", 0x4F746872);
    other->controlForLayerGroupAtIndex(0, kMainEncoders, 0)->setUserName("Theirs");
    QNLLCDDisplayEncoderNameAction list(display(kLCDLines, kMainLine1));
    EXPECT_EQ(list.text()->substr(0, 8), "Mine    ");
    // The added keyset is the last one. The display still belongs to the first keyset, yet the
    // preview switches, so the names are looked up through the selection and not through the
    // display.
    model->setSelectedKeysetIndex(model->numberOfKeysets() - 1);
    EXPECT_EQ(list.text()->substr(0, 8), "Theirs  ");
}

TEST_F(DisplayFunctionTest, DisplaysWithoutSourceOrModelShowNothing)
{
    QNLLCDDisplayEncoderNameAction unnamed(display(kLCDLines, kLineWithoutSource));
    EXPECT_EQ(unnamed.text(), "");
    QNLLCDDisplayButtonNameAction buttons(display(kLCDLines, kMainLine1));
    EXPECT_EQ(buttons.text(), "") << "this console names no buttons on its lines";
    // No value at all, unlike the empty strings above: an icon function has no text to show,
    // whereas the others have text that happens to be empty.
    EXPECT_EQ(QNLFramoraLCDButtonDisplayIconAction(nullptr, 3).text(), std::nullopt);

    // No model and no surface description: empty previews, no failure.
    testing::ModelTest::resetAll();
    EXPECT_EQ(QNLLCDDisplayEncoderNameAction(nullptr).text(), "");
    // Three lines always need two line breaks, even when there is nothing to put on them.
    EXPECT_EQ(QNLSpanloDisplayEncoderNameAction(nullptr, 33, 34, 35).text(), "\n\n");
    // Without a display there is no width to fill, so the fixed text comes without padding.
    EXPECT_EQ(QNLBuiltInLCDDisplayAction(nullptr).text(), "Selected Clip: ----");
}

TEST_F(DisplayFunctionTest, ThreeLineNamesOfTheUnitWithRowsOfLCDButtons)
{
    QNLControl* cell = display(kSpanloDisplays, 3);
    EXPECT_EQ(QNLSpanloDisplayEncoderNameAction(cell).text(), "\n\n");

    name(33, 3, "Encoder33");
    name(34, 3, "Pan");
    // The cell's own index picks the encoder in each group, here number 3. Names are cut to 6
    // characters without padding, and a group of -1 leaves its line empty.
    QNLSpanloDisplayEncoderNameAction lines(cell, 33, -1, 34);
    EXPECT_EQ(lines.text(), "Encode\n\nPan");
    // An index past the end reads the last line, while a negative one reads as no group.
    EXPECT_EQ(lines.encoderGroupAtIndex(7), 34);
    EXPECT_EQ(lines.encoderGroupAtIndex(-1), -1);
    // Writing past the end must not lengthen the list: the archive still holds three groups,
    // beginning with 33.
    lines.setEncoderGroupAtIndex(12, -1);
    lines.setEncoderGroupAtIndex(12, 3);
    EXPECT_EQ(archiveOf(lines).array("QNLGroupID")->size(), 3u);
    EXPECT_EQ((*archiveOf(lines).array("QNLGroupID"))[0], Plist::integer(33));

    PlistDictionary shortArray;
    shortArray.set(archive_keys::action::kType, Plist::integer(0x100402));
    shortArray.set("QNLGroupID", PlistArray { Plist::integer(34) });
    auto read = QNLStandardActionTypes::createActionFromArchiveAndControl(shortArray, cell);
    auto& readLines = dynamic_cast<QNLSpanloDisplayEncoderNameAction&>(*read);
    EXPECT_EQ(readLines.encoderGroupAtIndex(1), -1) << "missing entries are lines without group";
    EXPECT_EQ(readLines.encoderGroupAtIndex(2), -1);
    EXPECT_EQ(previewText(read.get()), "Pan\n\n");
}

TEST_F(DisplayFunctionTest, PanelLineShowsTheCurrentBanks)
{
    QNLControl* line = display(3, 0);
    QNLFramoraLCDDisplayButtonNameAction pair(line, QNLFramoraLCDDisplayButtonNameAction::kFKeyAndParameter);
    EXPECT_EQ(pair.text(), "(F1: P1)" + std::string(32, ' ')) << "no panel window: banks 0";

    // The previews ask for the banks each time, so changing the fields below is enough to change
    // the text.
    PanelBanks banks;
    banks.param = 2;
    banks.action = 1;
    // The F-key number is the parameter bank plus one, 2 + 1 = 3, and the parameter number is the
    // action bank plus one, 1 + 1 = 2.
    EXPECT_EQ(pair.text(), "(F3: P2)" + std::string(32, ' '));
    name(kPanelFKeys, 2, "Grade");
    // Each parameter bank spans five controls, so bank 2 with action bank 1 is control 2 * 5 + 1 =
    // 11.
    name(kPanelParameters, 11, std::string(40, 'p'));
    // "(Grade: " takes 8 of the 40 places, so 32 letters fit and the closing parenthesis is cut
    // off.
    EXPECT_EQ(pair.text(), "(Grade: " + std::string(32, 'p'));
    // F-key 6 is not the one shown, yet it still asks for an update.
    EXPECT_TRUE(pair.needsUpdateForThisControl(keyset.controlForLayerGroupAtIndex(0, kPanelFKeys, 6)));

    QNLFramoraLCDDisplayButtonNameAction names(line);
    // Bank 2 covers controls 10 to 14; the loop also replaces the long name given to control 11
    // above.
    for (std::int32_t i = 10; i < 15; ++i)
        name(kPanelParameters, i, "P" + std::to_string(i));
    EXPECT_EQ(names.text(), "P10     P11     P12     P13     P14     ");
    EXPECT_EQ(archiveOf(names).number<std::int32_t>("QNLControlIndex"), 0) << "the bank is never stored";
    EXPECT_TRUE(names.needsUpdateForThisControl(keyset.controlForLayerGroupAtIndex(0, kPanelParameters, 14)));
    EXPECT_FALSE(names.needsUpdateForThisControl(keyset.controlForLayerGroupAtIndex(0, kPanelParameters, 4)));

    // A kind the function does not know gives an empty preview, not a failure.
    QNLFramoraLCDDisplayButtonNameAction other(line, 2);
    EXPECT_EQ(other.text(), "");
}

TEST_F(DisplayFunctionTest, FixedPreviewsAndEmulatedLines)
{
    EXPECT_EQ(QNLTimecodeDisplayEmulationAction(display(kTimecode, 0)).text(), "01:00:00:00");
    EXPECT_EQ(QNLBuiltInTimecodeDisplayAction(display(kTimecode, 0)).text(), "01:00:00:00");
    // The text is 19 characters long and is padded with 21 blanks to the 40 of the line.
    EXPECT_EQ(QNLBuiltInLCDDisplayAction(display(kLCDLines, kMainLine1)).text(),
              "Selected Clip: ----" + std::string(21, ' '));
    EXPECT_EQ(QNLBuiltInLCDDisplayAction(display(kLCDLines, kColourLine)).text()->size(), 24u);

    QNLLCDDisplayEmulationAction emulated(display(kLCDLines, kMainLine1), 1);
    EXPECT_EQ(emulated.text(), "LCD Line 2");
    EXPECT_EQ(emulated.numEncoders(), 5);
    emulated.setDisplaySource(7);
    EXPECT_EQ(emulated.text(), "LCD Line 2") << "an unknown source keeps the text";
    emulated.setDisplaySource(2);
    EXPECT_EQ(emulated.text(), "Pot Values");

    PlistDictionary archive = archiveOf(emulated);
    archive.set("QNLCount", Plist::integer(3));
    auto read = QNLStandardActionTypes::createActionFromArchiveAndControl(archive, display(kLCDLines, kMainLine1));
    auto& readLine = dynamic_cast<QNLLCDDisplayEmulationAction&>(*read);
    EXPECT_EQ(readLine.numEncoders(), 3) << "archived values hold";
    // Setting the display takes the encoder count from it again, even when it is the same display,
    // and so replaces the archived 3.
    readLine.setOwningControl(display(kLCDLines, kMainLine1));
    EXPECT_EQ(readLine.numEncoders(), 5) << "until the display is set again";
    readLine.setOwningControl(display(kLCDLines, kColourLine));
    EXPECT_EQ(readLine.displayWidth(), 24);
}

} // namespace
} // namespace editor

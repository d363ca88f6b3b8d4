// DisplayRig: the console's I/O processor on the manual clock with a master
// timer and a recording surface, one keyset of its own selected, and the
// helpers the display tests share: display messages as the surface gets
// them, display-function dictionaries, actions made by the real factory.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/actions/QNL_EventPoster.h"
#include "driver/core/QNLMasterTimer.h"
#include "driver/core/QNL_Driver_FrontAppObserver.h"
#include "driver/core/VYR7kIOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverModelData.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "ipc/MessagePortProtocol.h"
#include "ipc/SMessageSpec.h"
#include "ipc/SServerSpec.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/events/RecordingEventPoster.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"
#include "tests/driver/model/RecordingSurfaceDriver.h"
#include "tests/support/PlistBuild.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tests {

using Bytes = std::vector<std::uint8_t>;

// An LCD line of the console as the surface gets it: F0 15 25 43, the
// position, the count, the text padded to `width`, F7.
inline Bytes lcdLine(std::uint8_t position, const std::string& text, std::size_t width)
{
    std::string shown = text;
    if (shown.size() < width)
        shown.resize(width, ' ');
    Bytes bytes = {0xF0, 0x15, 0x25, 0x43, position, std::uint8_t(shown.size())};
    for (char c : shown)
        bytes.push_back(std::uint8_t(c));
    bytes.push_back(0xF7);
    return bytes;
}

// One line of an LCD button of the unit with rows of them.
inline Bytes lcdButtonLine(std::uint8_t display, std::uint8_t line, const std::string& text)
{
    Bytes bytes = {0xF0, 0x15, 0x25, 0x51, display, 0x03, line, 0x00};
    for (char c : text)
        bytes.push_back(std::uint8_t(c));
    bytes.push_back(0xF7);
    return bytes;
}

class DisplayRig : public ::testing::Test {
protected:
    DisplayRig() : desktop(tree), observer(desktop)
    {
        processor = std::make_unique<VYR7kIOProcessor>(
            std::make_unique<QNL_EventPoster>(std::make_unique<platform::events::RecordingEventPoster>()));
        model().AddKeyset(std::make_unique<VYR7k_DriverKeyset>(
            &model(), dictionaryOf({{"QNLName", platform::Plist::string("ABCD")}, {"QNLSig", platform::Plist::string("ABCD")}})));
        model().SetSelectedKeysetIndex(model().NumKeysets() - 1);
        (void)surface.take();
    }

    QNL_DriverModelData& model() { return *processor->Model(); }
    VYR7k_DriverKeyset& selected() { return dynamic_cast<VYR7k_DriverKeyset&>(*model().SelectedKeyset()); }
    std::uint32_t keysetIndex() { return model().SelectedKeysetIndex(); }
    QNL_DriverControl& displayAt(unsigned layer, unsigned group, unsigned index)
    {
        QNL_DriverControl* display = model().DisplayAt(keysetIndex(), layer, group, index);
        EXPECT_NE(display, nullptr) << "display " << group << ", " << index;
        return *display;
    }
    QNL_DriverControl& controlAt(unsigned layer, unsigned group, unsigned index)
    {
        QNL_DriverControl* control = model().ControlAt(keysetIndex(), layer, group, index);
        EXPECT_NE(control, nullptr) << "control " << group << ", " << index;
        return *control;
    }

    static platform::PlistDictionary textAction(std::int64_t code, const std::string& text)
    {
        return dictionaryOf({{"QNLActnType", platform::Plist::integer(code)},
                             {"QNLDisplayTxt", platform::Plist::string(text)}});
    }
    static std::unique_ptr<QNL_DriverAction> make(const platform::PlistDictionary& action, QNL_DriverControl& display)
    {
        return QNL_DriverStandardActions::ActionCreator()->CreateActionFromArchive(action, &display);
    }
    // The constants' message for the display, for lines whose bytes other
    // tests pin down.
    static Bytes sentBy(unsigned group, unsigned index, const std::string& text)
    {
        std::uint8_t out[128];
        std::uint32_t length = sizeof out;
        EXPECT_TRUE(QNL_Driver_Constants::DriverConstants()->DisplayGroupAndTextToOutgoingMIDIMessage(
            group, index, text.c_str(), out, &length, 0, true));
        return Bytes(out, out + length);
    }

    void runFor(double seconds) { platform::RunLoop::current().runUntil(platform::absoluteTime() + seconds); }
    void tell(MessageID id, std::span<const std::uint8_t> payload)
    {
        processor->HandleExternalMessage(std::uint32_t(id), payload);
    }
    void setFramoraStatus(std::uint32_t status)
    {
        SThreeIntSpec statuses(0, status, 0);
        tell(MessageID::QPSC, statuses.Serialize());
    }
    // A local client's bytes for the surface, as the assistant passes them.
    void serverData(const Bytes& bytes)
    {
        SServerSpec record(platform::fourCC("ABCD"), bytes);
        tell(MessageID::QDat, record.Serialize());
    }

    platform::ScopedManualClock clock;
    QNLMasterTimer timer;
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop;
    QNL_Driver_FrontAppObserver observer;
    RecordingSurfaceDriver surface;
    std::unique_ptr<VYR7kIOProcessor> processor;
};

} // namespace tests

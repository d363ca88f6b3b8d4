/*
 * Drives bank loads as a small state machine over one record per bank, with current_ pointing at
 * the record selected last. StartUpdate either confirms a bank at once or arms the master timer;
 * each tick of TimerWorkTask then sends one button, until FinishUpdate confirms the bank. Contents
 * are recorded when a load starts, not when it ends, so every path that cuts a load short has to
 * call Forget, or a half-filled bank would later pass for complete.
 */
#include "driver/model/CFramoraBankManager.h"

#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/FramoraCodec.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_Driver_FramoraLCDButtonControl.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "driver/model/VYR7k_DriverLayer.h"

namespace {

// Room for a bank message (7 bytes behind the main unit).
constexpr std::size_t kBankMessageBytes = 8;

} // namespace

CFramoraBankManager& CFramoraBankManager::Shared()
{
    static CFramoraBankManager* const manager = new CFramoraBankManager;
    return *manager;
}

CFramoraBankManager::CFramoraBankManager() : QNLMasterTimerTriggeredClient(kStepInterval)
{
    for (std::uint32_t bank = 0; bank < kBanks; ++bank)
        records_[bank].bank = bank;
}

CFramoraBankManager::Contents CFramoraBankManager::ContentsOf(const VYR7k_DriverKeyset& keyset)
{
    // The bundle id is kept only when there is no signature, so keysets that share a real
    // signature compare equal even if their bundle ids differ.
    const bool byBundleID = keyset.Signature() == QNL_DriverKeyset::kNoSignature;
    return {keyset.Signature(), byBundleID ? keyset.BundleID() : std::string(), keyset.SelectedLayerIndex()};
}

bool CFramoraBankManager::SameApplication(const Contents& contents, const VYR7k_DriverKeyset& keyset)
{
    const Contents other = ContentsOf(keyset);
    return contents.signature == other.signature && contents.bundleID == other.bundleID;
}

void CFramoraBankManager::StartUpdate(std::uint32_t bank, VYR7k_DriverKeyset& keyset)
{
    if (bank >= kBanks)
        return;
    if (IsLoading()) {
        // The bank being loaded holds part of its buttons: it loads again
        // when it is next selected. A load of the same application's
        // buttons ends as an abort does.
        if (current_->contents && SameApplication(*current_->contents, keyset))
            AbortCurrent();
        else
            Forget(*current_);
        RemoveFromMasterTimer();
    }
    current_ = &records_[bank];
    const Contents wanted = ContentsOf(keyset);
    // A forgotten record has empty contents, which never equal a wanted value, so it always takes
    // the loading path below.
    if (current_->contents == wanted) {
        SendBankMessage(bank, true);
        return;
    }
    SendBankMessage(bank, false);
    current_->contents = wanted;
    current_->keyset = &keyset;
    current_->step = 0;
    current_->active = true;
    AddToMasterTimer();
}

void CFramoraBankManager::KeysetIsGoing(const VYR7k_DriverKeyset& keyset)
{
    if (IsLoading() && current_->keyset == &keyset)
        AbortCurrent();
    for (Record& record : records_) {
        // Contents name an application, not an object, so banks filled by another keyset of the
        // same application are forgotten too, whatever their layer. A load still running for such
        // another keyset is spared.
        const bool holdsKeyset = record.keyset == &keyset;
        const bool holdsButtons = record.contents && SameApplication(*record.contents, keyset);
        if (holdsKeyset || (holdsButtons && !record.active))
            Forget(record);
    }
}

void CFramoraBankManager::TimerWorkTask(void*)
{
    if (!IsLoading() || !current_->keyset) {
        RemoveFromMasterTimer();
        return;
    }
    VYR7k_DriverKeyset& keyset = *current_->keyset;
    // Bank 3 at step 5 gives control 3 x 40 + 5 = 125. A position without a control sends nothing
    // but still uses up its tick.
    const std::uint32_t i = current_->bank * QNL_Driver_FramoraLCDButtonControl::kButtonsPerBank + current_->step;
    if (QNL_DriverControl* button = keyset.ControlAt(VYR7k_DriverLayer::kFramoraButtonGroup, i))
        button->Display();
    if (QNL_DriverControl* display = keyset.DisplayAt(VYR7k_DriverLayer::kFramoraDisplayGroup, i))
        display->Activate();
    if (++current_->step == QNL_Driver_FramoraLCDButtonControl::kButtonsPerBank)
        FinishUpdate();
}

void CFramoraBankManager::AbortCurrent()
{
    RemoveFromMasterTimer();
    const std::uint32_t bank = current_->bank;
    Forget(*current_);
    SendBankMessage(bank, false);
}

void CFramoraBankManager::FinishUpdate()
{
    RemoveFromMasterTimer();
    // Contents stay, so the next selection needs no load; the keyset pointer is dropped because
    // nothing reads it after the last step.
    current_->active = false;
    current_->keyset = nullptr;
    SendBankMessage(current_->bank, true);
}

void CFramoraBankManager::Forget(Record& record)
{
    // The bank number survives: it is the record's own index, set once in the constructor.
    record.contents.reset();
    record.keyset = nullptr;
    record.step = 0;
    record.active = false;
}

void CFramoraBankManager::SendBankMessage(std::uint32_t bank, bool upToDate)
{
    if (!QNL_IOProcessor::IOProcessor())
        return;
    std::uint8_t message[kBankMessageBytes];
    const std::uint32_t length = VYR_FramoraGetBankMessage(bank, upToDate, message);
    if (length != 0)
        QNL_IOProcessor::DispatchOutputMessage(std::span(message, length));
}

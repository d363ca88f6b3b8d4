// CFramoraBankManager: loads the LCD-button panel's banks and remembers
// what each bank of the panel holds.
//
// The panel keeps ten banks of 40 buttons in its own memory. Selecting a
// bank for a keyset whose buttons the bank does not hold starts a load:
// the bank message marked not up to date, then one button and its display
// every 0.014 s (40 steps, about 0.56 s), then the bank message marked up
// to date. A bank that already holds the keyset's buttons is only
// selected (the bank message marked up to date).
//
// What a bank holds is named by the keyset's application (its signature,
// or its bundle id for the signature '????') and the layer the buttons
// came from. A load that another application's load interrupts leaves its
// bank unknown, to be loaded again; so does a keyset that goes away, for
// every bank that holds or is loading its buttons; a keyset that goes away
// while its load runs ends the load with the bank message marked not up
// to date.
//
// Exactly one manager exists (Shared()), and it is never destroyed, so that
// keysets that go away as late as the program's exit still find it. It is a
// triggered client of the master timer while a load runs, and sends nothing
// while no I/O processor exists. Driver run-loop thread only.
#pragma once

#include "driver/core/QNLMasterTimer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class VYR7k_DriverKeyset;

class CFramoraBankManager final : public QNLMasterTimerTriggeredClient {
public:
    static constexpr std::uint32_t kBanks = 10;
    static constexpr double kStepInterval = 0.014;

    static CFramoraBankManager& Shared();

    // Selects bank `bank` of the panel for the keyset's selected layer,
    // loading it when it holds other buttons; banks of 10 and more are
    // ignored.
    void StartUpdate(std::uint32_t bank, VYR7k_DriverKeyset& keyset);
    // The keyset is being destroyed or replaced: its running load ends,
    // and no bank is known to hold its buttons any more.
    void KeysetIsGoing(const VYR7k_DriverKeyset& keyset);
    // One load step.
    void TimerWorkTask(void* info) override;

    // True while a load runs.
    bool IsLoading() const { return current_ && current_->active; }

private:
    CFramoraBankManager();
    ~CFramoraBankManager() override = default;

    // What a bank holds: the application's keysets and the layer.
    struct Contents {
        std::uint32_t signature;
        std::string bundleID;
        unsigned layer;
        friend bool operator==(const Contents&, const Contents&) = default;
    };
    struct Record {
        std::optional<Contents> contents;
        VYR7k_DriverKeyset* keyset = nullptr;
        std::uint32_t step = 0;
        std::uint32_t bank = 0;
        bool active = false;
    };

    static Contents ContentsOf(const VYR7k_DriverKeyset& keyset);
    static bool SameApplication(const Contents& contents, const VYR7k_DriverKeyset& keyset);
    // Ends the current load before its end, with the bank message marked
    // not up to date.
    void AbortCurrent();
    void FinishUpdate();
    // Forgets the record's load and contents.
    static void Forget(Record& record);
    static void SendBankMessage(std::uint32_t bank, bool upToDate);

    std::array<Record, kBanks> records_;
    Record* current_ = nullptr;
};

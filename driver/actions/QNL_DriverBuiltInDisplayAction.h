// Built-in display actions: what the background assistant observes in the
// newer video editor, shown on the surface. QNL_DriverBuiltInLCDDisplayAction
// shows the selected clip's name on an LCD line (procedure 768, "----" until
// the first report), QNL_DriverBuiltInTimecodeDisplayAction the timeline's
// timecode on the timecode display (procedure 769, "01:00:00:00" until the
// first report).
//
// Each class keeps a registry of its live instances whose procedure is its
// own, in order of construction; the assistant's reports (QFSC, QFTC) reach
// every registered instance through SelectedClipChanged and
// TimecodeChanged, which store the text (at most 63 characters) and redraw
// the instance's display; the display draws only while it is on the
// surface, and shows the stored text whenever it is drawn later. An
// instance with another procedure, or none, is not registered and keeps its
// initial text. The registries also tell the keyset which observations to
// ask the assistant for.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverDisplayAction.h"

#include <vector>

class QNL_DriverBuiltInDisplayAction : public QNL_DriverDisplayAction {
public:
    static constexpr std::size_t kTextChars = 63;

    ~QNL_DriverBuiltInDisplayAction() override;

    void Activate() override {}
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;
    // Keeps the first 63 characters of text.
    virtual void SetDisplayText(const char* text);
    // "Proc" of the dictionary; 0 when it could not be read.
    std::uint32_t Procedure() const { return procedure_; }

protected:
    using InstanceList = std::vector<QNL_DriverBuiltInDisplayAction*>;

    // Registers the instance in `registry` when "Proc" reads as `procedure`.
    QNL_DriverBuiltInDisplayAction(const platform::PlistDictionary& archive, QNL_DriverControl* display,
                                   const char* initialText, std::uint32_t procedure, InstanceList& registry);
    // Every registered instance takes the text and redraws its display.
    static void Distribute(const InstanceList& registry, const char* text);

private:
    std::string text_;
    std::uint32_t procedure_ = 0;
    InstanceList* registry_ = nullptr;
};

class QNL_DriverBuiltInLCDDisplayAction final : public QNL_DriverBuiltInDisplayAction {
public:
    static constexpr std::uint32_t kSelectedClipProcedure = 768;

    QNL_DriverBuiltInLCDDisplayAction(const platform::PlistDictionary& archive, QNL_DriverControl* display);
    std::uint32_t ActionType() const override;

    static const std::vector<QNL_DriverBuiltInDisplayAction*>& Registry() { return sRegistry; }
    // The assistant reports a newly selected clip.
    static void SelectedClipChanged(const char* text);

private:
    static std::vector<QNL_DriverBuiltInDisplayAction*> sRegistry;
};

class QNL_DriverBuiltInTimecodeDisplayAction final : public QNL_DriverBuiltInDisplayAction {
public:
    static constexpr std::uint32_t kTimelineTimecodeProcedure = 769;

    QNL_DriverBuiltInTimecodeDisplayAction(const platform::PlistDictionary& archive, QNL_DriverControl* display);
    std::uint32_t ActionType() const override;

    static const std::vector<QNL_DriverBuiltInDisplayAction*>& Registry() { return sRegistry; }
    // The assistant reports a new timeline timecode.
    static void TimecodeChanged(const char* text);

private:
    static std::vector<QNL_DriverBuiltInDisplayAction*> sRegistry;
};

// NewEditorObservers: the background assistant's watch on the video editor
// (NewEditor, named by its bundle identifier in the editor's preferences).
// While the editor is in front, each tick of the assistant's poll timer
// reads the selected clip's name and the playhead's timecode through the
// editor's accessibility elements and sends them to the driver (QFSC,
// QFTC) when they change.
//
// An observer starts only when the editor is in front at the moment of the
// request and stays on until it is stopped or a later request finds
// another application in front. Starting an observer forgets its last text,
// so its first reading is always sent. A text is remembered only once the
// driver took it, so a text lost while the driver is away goes at the next
// tick.
//
// Borrows the element services and accessibility, which must outlive it;
// main thread only, inside the port and timer callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class ElementServices;
namespace platform::ax {
class Accessibility;
}

// Identifiers and roles of the editor's elements.
inline constexpr std::string_view kQNL_NewEditor_TimelineIndexToggle = "_NS:59";
inline constexpr std::string_view kQNL_NewEditor_TimelineIndex = "_NS:49";
inline constexpr std::string_view kQNL_NewEditor_TimelineTimecodeIndicatorParent = "_NS:99";
inline constexpr std::string_view kQNL_NewEditor_ClipNameStaticText = "_NS:62";
inline constexpr std::string_view kQNL_NewEditor_ClipNameStaticTextAlternate = "_NS:433";

inline constexpr std::string_view kQNL_NoClipSelected = "no clip selected";
inline constexpr std::string_view kQNL_TimelineIndexHidden = "Timeline Index Hidden";

// The longest text sent, in bytes without its NUL.
inline constexpr std::size_t kQNL_MaxObservedTextLength = 1023;

// `text` cut to at most `limit` bytes without splitting a UTF-8 character.
std::string CutAtCharacterBoundary(std::string_view text, std::size_t limit);

class NewEditorObservers {
public:
    // Sends a message to the driver: 0 when it was taken.
    using Send = std::function<std::int32_t(std::uint32_t messageId, std::span<const std::uint8_t> bytes)>;

    NewEditorObservers(ElementServices& elements, platform::ax::Accessibility& ax, Send send);

    // QObE: `editorInFront` holds whether the editor is in front with a
    // readable process id.
    void ObserveNewEditorClipSelectionChange(bool editorInFront);
    // QObT: `editorPid` is the editor's process id when it is in front
    // (0 when unreadable), nothing when another application is in front.
    void ObserveNewEditorTimelineTimecode(std::optional<int> editorPid);
    // QStO.
    void StopObserving();
    // QXRs and QStO: the last clip name is forgotten.
    void ForgetLastClipName() { lastClipName_.clear(); }

    // One tick while the editor is in front.
    void Tick();

    bool IsTimelineIndexVisible();
    void ObserveNewEditorClipSelectionTask();
    void ObserveNewEditorTimelineTimecodeTask();

    bool observingClip() const { return observeClip_; }
    bool observingTimecode() const { return observeTimecode_; }

private:
    // Sends `text` as a C string; true when the driver took it.
    bool sendText(std::uint32_t messageId, const std::string& text);
    // Sends `text` as the clip name unless it was the last one sent.
    void reportClipName(const std::string& text);
    void readSelectedRow();
    std::optional<std::string> readPlayheadTimecode();

    ElementServices& elements_;
    platform::ax::Accessibility& ax_;
    Send send_;
    bool observeClip_ = false;
    bool observeTimecode_ = false;
    bool timelineIndexVisible_ = false;
    bool visibilityChanged_ = false;
    std::int64_t cachedRow_ = -1;
    std::string lastClipName_;
    std::string lastTimecode_;
};

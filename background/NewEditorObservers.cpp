/*
 * Turns what the editor shows into messages by polling. A tick first finds out whether the
 * timeline index is visible, then runs the clip and timecode tasks that are switched on, and both
 * use the visibility change noted in that tick. The clip name comes from a static text if one is
 * found, otherwise from the selected row of the index, otherwise a fixed text says the index is
 * hidden. Readings are compared with the last text the driver took, and a refused send leaves that
 * memory untouched so that the comparison fails again.
 */
#include "background/NewEditorObservers.h"

#include "background/AXReads.h"
#include "background/ElementServices.h"
#include "ipc/MessagePortProtocol.h"

#include <vector>

namespace ax = platform::ax;

namespace {

constexpr std::string_view kStaticTextRole = "AXStaticText";
constexpr std::string_view kRadioGroupRole = "AXRadioGroup";
constexpr std::string_view kTableRole = "AXTable";
constexpr std::string_view kLayoutAreaRole = "AXLayoutArea";
constexpr std::string_view kValueIndicatorRole = "AXValueIndicator";
constexpr std::string_view kPlayheadDescription = "Playhead";

// The first element of an element array attribute.
std::optional<ax::Element> firstOf(ax::Accessibility& access, ax::Element element, std::string_view attribute)
{
    // An unreadable attribute and an empty array both give nothing, so callers test a single case.
    auto items = axreads::elements(access, element, attribute);
    if (!items || items->empty())
        return std::nullopt;
    return items->front();
}

// UTF-8 continuation bytes have the bits 10xxxxxx: 0xA9 & 0xC0 is 0x80, while the lead byte 0xC3
// gives 0xC0.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string CutAtCharacterBoundary(std::string_view text, std::size_t limit)
{
    // The text travels as a C string, so whatever follows an embedded NUL is dropped first.
    // Without a NUL, find gives npos and the whole text stays.
    text = text.substr(0, text.find('\0'));
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    // text[limit] is the first byte left out; if it continues a character, the cut moves back to
    // that character's lead byte. With "aé" (61 C3 A9) and limit 2, text[2] is A9, so end drops to
    // 1 and "a" remains.
    while (end > 0 && isContinuationByte(text[end]))
        --end;
    return std::string(text.substr(0, end));
}

NewEditorObservers::NewEditorObservers(ElementServices& elements, ax::Accessibility& access, Send send)
    : elements_(elements), ax_(access), send_(std::move(send))
{
}

void NewEditorObservers::ObserveNewEditorClipSelectionChange(bool editorInFront)
{
    lastClipName_.clear();
    observeClip_ = editorInFront;
    // No row is cached, so the selected row's name is read again even when the selection has not
    // moved since the last observation.
    cachedRow_ = -1;
}

void NewEditorObservers::ObserveNewEditorTimelineTimecode(std::optional<int> editorPid)
{
    lastTimecode_.clear();
    // A process id of 0 still starts the observer; just the early lookup below is skipped, and the
    // first tick makes it instead.
    observeTimecode_ = editorPid.has_value();
    // Finding the playhead once caches the path of its timeline area.
    if (editorPid && *editorPid > 0)
        (void)readPlayheadTimecode();
}

// The last timecode and the cached row may stay as they are, because the two observe requests
// reset them on the next start.
void NewEditorObservers::StopObserving()
{
    observeClip_ = false;
    observeTimecode_ = false;
    ForgetLastClipName();
}

void NewEditorObservers::Tick()
{
    // Visibility must be read before the tasks run: they drop cached paths and rows when it has
    // changed. The change flag lives for this one tick and is cleared at the end.
    const bool visible = IsTimelineIndexVisible();
    if (visible != timelineIndexVisible_) {
        timelineIndexVisible_ = visible;
        visibilityChanged_ = true;
    }
    if (observeClip_)
        ObserveNewEditorClipSelectionTask();
    if (observeTimecode_)
        ObserveNewEditorTimelineTimecodeTask();
    visibilityChanged_ = false;
}

// Any failed step counts as hidden. The state is the value of the toggle group's first child, of
// which the low byte is tested: 1 means visible, 0 hidden.
bool NewEditorObservers::IsTimelineIndexVisible()
{
    ax::Element toggle = elements_.CopyElementWithIDandRole(kQNL_NewEditor_TimelineIndexToggle, kRadioGroupRole);
    if (!toggle)
        return false;
    auto first = firstOf(ax_, toggle, "AXChildren");
    if (!first)
        return false;
    auto value = axreads::value(ax_, *first, "AXValue");
    auto number = value ? value->asInteger() : std::nullopt;
    return number && static_cast<std::uint8_t>(*number) != 0;
}

void NewEditorObservers::ObserveNewEditorClipSelectionTask()
{
    // The clip name can sit under either of two identifiers; the second is searched when the first
    // yields no element.
    ax::Element text = elements_.CopyElementWithIDandRole(kQNL_NewEditor_ClipNameStaticText, kStaticTextRole);
    if (!text)
        text = elements_.CopyElementWithIDandRole(kQNL_NewEditor_ClipNameStaticTextAlternate, kStaticTextRole);
    if (text) {
        // A text element that is there but empty or unreadable is reported as no selection.
        std::string candidate(kQNL_NoClipSelected);
        auto value = axreads::string(ax_, text, "AXValue");
        if (value && !value->empty())
            candidate = CutAtCharacterBoundary(*value, kQNL_MaxObservedTextLength);
        reportClipName(candidate);
        return;
    }
    if (timelineIndexVisible_) {
        // The table may have been rebuilt while hidden, so an equal row number does not prove that
        // the name is the same.
        if (visibilityChanged_)
            cachedRow_ = -1;
        readSelectedRow();
        return;
    }
    const std::string hidden(kQNL_TimelineIndexHidden);
    // Sent when the index has just disappeared, and repeated at later ticks until the driver takes
    // it. The table's path is dropped too, so that the index is searched afresh when it returns.
    if (visibilityChanged_ || lastClipName_ != hidden) {
        elements_.UncachePathToElementID(kQNL_NewEditor_TimelineIndex);
        if (sendText(static_cast<std::uint32_t>(MessageID::QFSC), hidden))
            lastClipName_ = hidden;
    }
}

// The row number acts as a cheap gate: the name is read when the number differs from the cached
// one. A missing table, selection or number is reported as no selection and clears the gate.
void NewEditorObservers::readSelectedRow()
{
    ax::Element table = elements_.CopyElementWithIDandRole(kQNL_NewEditor_TimelineIndex, kTableRole);
    std::optional<ax::Element> row = table ? firstOf(ax_, table, "AXSelectedRows") : std::nullopt;
    std::optional<ax::Value> index = row ? axreads::value(ax_, *row, "AXIndex") : std::nullopt;
    std::optional<std::int64_t> number = index ? index->asInteger() : std::nullopt;
    if (!number) {
        cachedRow_ = -1;
        reportClipName(std::string(kQNL_NoClipSelected));
        return;
    }
    if (*number == cachedRow_)
        return;
    cachedRow_ = *number;
    auto cell = firstOf(ax_, *row, "AXChildren");
    auto name = cell ? axreads::string(ax_, *cell, "AXValue") : std::nullopt;
    if (!name)
        return;
    const std::string text = CutAtCharacterBoundary(*name, kQNL_MaxObservedTextLength);
    // Another row with the same clip name needs no message; its number is already cached.
    if (text == lastClipName_)
        return;
    if (sendText(static_cast<std::uint32_t>(MessageID::QFSC), text))
        lastClipName_ = text;
    else
        cachedRow_ = -1; // read the row again at the next tick
}

void NewEditorObservers::reportClipName(const std::string& text)
{
    if (text != lastClipName_ && sendText(static_cast<std::uint32_t>(MessageID::QFSC), text))
        lastClipName_ = text;
}

void NewEditorObservers::ObserveNewEditorTimelineTimecodeTask()
{
    // The layout changed with the index: the area's path may be stale.
    if (visibilityChanged_)
        elements_.UncachePathToElementID(kQNL_NewEditor_TimelineTimecodeIndicatorParent);
    auto timecode = readPlayheadTimecode();
    // An unreadable timecode sends nothing and keeps the last one, so the same timecode
    // reappearing is not sent twice.
    if (!timecode || *timecode == lastTimecode_)
        return;
    if (sendText(static_cast<std::uint32_t>(MessageID::QFTC),
                 CutAtCharacterBoundary(*timecode, kQNL_MaxObservedTextLength)))
        lastTimecode_ = *timecode;
}

// Just the area is looked up by identifier and so has a cached path; the playhead is picked from
// the area's direct children by role and description at every reading.
std::optional<std::string> NewEditorObservers::readPlayheadTimecode()
{
    ax::Element area =
        elements_.CopyElementWithIDandRole(kQNL_NewEditor_TimelineTimecodeIndicatorParent, kLayoutAreaRole);
    if (!area)
        return std::nullopt;
    auto children = axreads::elements(ax_, area, "AXChildren");
    if (!children)
        return std::nullopt;
    ax::Element playhead =
        elements_.CopyChildWithRoleAndDescription(*children, kValueIndicatorRole, kPlayheadDescription);
    if (!playhead)
        return std::nullopt;
    return axreads::string(ax_, playhead, "AXValueDescription");
}

bool NewEditorObservers::sendText(std::uint32_t messageId, const std::string& text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
    // The size includes the terminating NUL that c_str() guarantees: a text of 1023 bytes goes out
    // as 1024.
    return send_(messageId, std::span(bytes, text.size() + 1)) == 0;
}

/*
 * Connects the driver with the assistant's services. A request comes in on the own port,
 * MessageCallback() finds its handler in the route table, and the handler decodes the payload,
 * calls the window, element, observer or server object and encodes an answer if there is one. In
 * the other direction the servers, the observers and the poll timer send through SendMessage().
 * Handlers use the service objects without null checks, so the constructor makes those before it
 * publishes the instance through Current(). The MIDI client, the driver's port and the timer may
 * be absent.
 */
#include "background/CQNL_UserSpaceDriver.h"

#include "background/AssistantMidi.h"
#include "background/CServerManager.h"
#include "background/DriverPortLink.h"
#include "background/ElementServices.h"
#include "background/NewEditorObservers.h"
#include "background/WindowServices.h"
#include "ipc/CLanguageSupport.h"
#include "ipc/EditorPreferences.h"
#include "ipc/MessagePortProtocol.h"
#include "ipc/SMessageSpec.h"
#include "ipc/SServerSpec.h"
#include "ipc/STargetWindowRequestSpec.h"
#include "ipc/SWindowRequestSpec.h"
#include "platform/base/CurrentInstance.h"
#include "platform/bundle/Bundle.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/Desktop.h"
#include "platform/ipc/MessagePort.h"
#include "platform/runloop/RunLoop.h"

#include <array>

namespace {

// The language code travels as a C string in a buffer of this size.
constexpr std::size_t kLanguageBufferSize = 32;
constexpr const char* kLanguageKey = "QNLLanguage";

template <class Record>
std::vector<std::uint8_t> serialized(Record record)
{
    auto bytes = record.Serialize();
    return { bytes.begin(), bytes.end() };
}

// Shared by the pointer, element and parent position requests, so that the driver decodes one
// layout for all three.
std::vector<std::uint8_t> pointReply(platform::Point p)
{
    return serialized(SPointSpec(SaturatingTruncateToInt32(p.x), SaturatingTruncateToInt32(p.y)));
}

// The accessibility identifier named by the first four payload bytes.
std::optional<std::string> elementIdentifierOf(std::span<const std::uint8_t> data)
{
    SOneIntSpec number;
    if (!number.Deserialize(data))
        return std::nullopt;
    return ElementIdentifier(number.value());
}

// The reply to an element request: `read` looks the element up, `reply`
// serialises what it found; nothing when the payload holds no element number
// or the lookup fails.
template <class Read, class Serialize>
std::optional<std::vector<std::uint8_t>> answerForElement(std::span<const std::uint8_t> data, Read read,
                                                          Serialize reply)
{
    auto identifier = elementIdentifierOf(data);
    if (!identifier)
        return std::nullopt;
    // The test is whether something was found, not what: an element value of 0 is still answered,
    // as 0.
    auto found = read(*identifier);
    if (!found)
        return std::nullopt;
    return reply(*found);
}

} // namespace

struct CQNL_UserSpaceDriver::Route {
    MessageID id;
    Handler handler;
};

// The requests of the driver that the service answers or acts on; every
// other id is ignored.
std::span<const CQNL_UserSpaceDriver::Route> CQNL_UserSpaceDriver::routes()
{
    // The array size must match the number of rows. A row too many does not compile, but a row too
    // few leaves a zeroed entry with a null handler, which MessageCallback() would call for id 0.
    static constexpr std::array<Route, 15> kRoutes { {
        { MessageID::QGlM, &CQNL_UserSpaceDriver::globalMouse },
        { MessageID::QWiP, &CQNL_UserSpaceDriver::windowByName },
        { MessageID::QTWP, &CQNL_UserSpaceDriver::targetWindow },
        { MessageID::QElV, &CQNL_UserSpaceDriver::elementValue },
        { MessageID::QElP, &CQNL_UserSpaceDriver::elementPosition },
        { MessageID::QEPp, &CQNL_UserSpaceDriver::parentPosition },
        { MessageID::QBtP, &CQNL_UserSpaceDriver::pressElement },
        { MessageID::QPth, &CQNL_UserSpaceDriver::buildPath },
        { MessageID::QXRs, &CQNL_UserSpaceDriver::resetPathCache },
        { MessageID::QAcF, &CQNL_UserSpaceDriver::activateObservation },
        { MessageID::QObE, &CQNL_UserSpaceDriver::observeClipSelection },
        { MessageID::QObT, &CQNL_UserSpaceDriver::observeTimecode },
        { MessageID::QStO, &CQNL_UserSpaceDriver::stopObserving },
        { MessageID::QStP, &CQNL_UserSpaceDriver::setServerPort },
        { MessageID::QDat, &CQNL_UserSpaceDriver::dataForClient },
    } };
    return kRoutes;
}

CQNL_UserSpaceDriver::CQNL_UserSpaceDriver(const AssistantPlatform& services)
    : loop_(services.loop), desktop_(services.desktop), bundle_(services.bundle)
{
    auto port = platform::LocalMessagePort::create(
        QNL_VYR7kServerCFMessagePortName, loop_, platform::RunLoopMode::Common,
        [](std::int32_t id, std::span<const std::uint8_t> data) -> std::optional<platform::MessageBytes> {
            // The callback captures nothing and asks for the current instance each time, so a
            // message that arrives when there is none gets no reply.
            CQNL_UserSpaceDriver* self = Current();
            if (!self)
                return std::nullopt;
            // The port hands over a signed id; the cast keeps its bits, so that it compares equal
            // to the unsigned value of the MessageID.
            return self->MessageCallback(static_cast<std::uint32_t>(id), data);
        });
    if (port)
        ownPort_ = std::move(port.value());
    serverManager_ = std::make_unique<CServerManager>(*this, loop_, desktop_);
    // These three are made in order of need: elements_ is given *windows_, and observers_ is given
    // *elements_. The language is passed as a function because it is still empty here and is read
    // only on a later tick.
    windows_ = std::make_unique<WindowServices>(services.desktop, services.accessibility,
                                                [this] { return GetCurrentLanguage(); });
    elements_ = std::make_unique<ElementServices>(services.accessibility, *windows_);
    // The observers may send at any time: until driverPort_ exists, and throughout the reduced
    // service, SendMessage() answers QNL_SendStatusNoPort.
    observers_ = std::make_unique<NewEditorObservers>(
        *elements_, services.accessibility,
        [this](std::uint32_t id, std::span<const std::uint8_t> bytes) { return SendMessage(id, bytes); });
    newEditorBundleID_ = QNL_ReadVideoEditorBundleID();
    // From here on the port callback can reach this object, so the members that the handlers
    // dereference must exist by now.
    platform::CurrentInstance<CQNL_UserSpaceDriver>::set(this);
    // Returning here leaves midi_, driverPort_ and timer_ null. The null timer is what isReduced()
    // reports, and without ticks the language code is not read by the timer either.
    if (!ownPort_)
        return; // the reduced service: another assistant holds the port
    midi_ = std::make_unique<AssistantMidi>(loop_);
    driverPort_ = std::make_unique<DriverPortLink>(std::string(QNL_VYR7kCFMessagePortName));
    // The first tick comes one interval after the start, not at once.
    timer_ = loop_.addTimer(platform::absoluteTime() + QNL_AssistantPollInterval, QNL_AssistantPollInterval, [] {
        if (CQNL_UserSpaceDriver* self = Current())
            self->TimeoutCounter();
    });
}

// The body takes down what talks to the outside. The remaining members follow by themselves in
// reverse order of declaration: observers_, elements_, windows_, so each goes before the object it
// was given.
CQNL_UserSpaceDriver::~CQNL_UserSpaceDriver()
{
    elements_->ResetPathCache();
    timer_.reset();
    // With the port gone, anything that still calls SendMessage() during shutdown gets a status
    // back instead of using a destroyed link.
    driverPort_.reset();
    midi_.reset();
    serverManager_.reset();
    ownPort_.reset();
    platform::CurrentInstance<CQNL_UserSpaceDriver>::release(this);
}

CQNL_UserSpaceDriver* CQNL_UserSpaceDriver::Current()
{
    return platform::CurrentInstance<CQNL_UserSpaceDriver>::get();
}

bool CQNL_UserSpaceDriver::isMidiConnected() const
{
    return midi_ && midi_->isConnected();
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::MessageCallback(std::uint32_t messageId,
                                                                  std::span<const std::uint8_t> data)
{
    // Ids are unique in the table, so the first match is the only one. The sender cannot tell an
    // unknown id from a handler that gives no reply.
    for (const Route& route : routes()) {
        if (static_cast<std::uint32_t>(route.id) == messageId)
            return (this->*route.handler)(data);
    }
    return std::nullopt;
}

std::int32_t CQNL_UserSpaceDriver::SendMessage(std::uint32_t messageId, std::span<const std::uint8_t> bytes)
{
    if (!driverPort_)
        return QNL_SendStatusNoPort;
    return driverPort_->send(messageId, bytes);
}

void CQNL_UserSpaceDriver::HandleDataFromServer(std::uint32_t target, const std::uint8_t* bytes, long length)
{
    // A null pointer is accepted only with length 0, which makes an empty record. A negative
    // length has to stop here, because the cast to size_t below would turn it into a huge one.
    if (length < 0 || (length > 0 && !bytes))
        return;
    SServerSpec record(target, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length)));
    (void)SendMessage(static_cast<std::uint32_t>(MessageID::QDat), record.Serialize());
}

void CQNL_UserSpaceDriver::TimeoutCounter()
{
    // A code that does not fit leaves the flag false, so the read is tried again on the next tick;
    // after a success it is not repeated.
    if (!languageSent_)
        languageSent_ = GetLocale();
    // This tests for presence, not for the number: an editor in front whose process id reads as 0
    // still gets its tick.
    if (frontNewEditorPid())
        observers_->Tick();
}

std::optional<int> CQNL_UserSpaceDriver::frontNewEditorPid()
{
    auto front = desktop_.frontApplication();
    // The check for an empty identifier matters: without it, an application in front that has no
    // bundle identifier would equal "no editor watched".
    if (!front || newEditorBundleID_.empty() || front->bundleIdentifier != newEditorBundleID_)
        return std::nullopt;
    // Zero and negative ids both become 0, which keeps "in front but unreadable" apart from
    // nothing, "not in front".
    return front->pid > 0 ? front->pid : 0;
}

bool CQNL_UserSpaceDriver::GetLocale()
{
    // The key is also the fallback: without a bundle the code becomes "QNLLanguage" itself, 11
    // characters.
    std::string text = bundle_ ? bundle_->localizedString(kLanguageKey, "", kLanguageKey) : std::string(kLanguageKey);
    text = text.substr(0, text.find('\0'));
    // The terminating NUL counts: 31 characters fit in the buffer of 32, and 32 do not. On failure
    // the earlier languageCode_ stays as it was.
    if (text.size() + 1 > kLanguageBufferSize)
        return false;
    languageCode_ = text;
    // The bytes come from the member, not from the local text, and the length includes the NUL
    // that c_str() provides, since the receiver takes a C string.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(languageCode_.c_str());
    (void)SendMessage(static_cast<std::uint32_t>(MessageID::QSLg), std::span(bytes, languageCode_.size() + 1));
    // True means that the code was read and fits; the status of the send has no part in it.
    return true;
}

std::string CQNL_UserSpaceDriver::GetCurrentLanguage() const
{
    // Only this copy is shortened; the driver was sent the code at its full length.
    return languageCode_.substr(0, CLanguageSupport::kMaxLanguageLength);
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::globalMouse(std::span<const std::uint8_t>)
{
    return pointReply(windows_->GetGlobalMouse());
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::windowByName(std::span<const std::uint8_t> data)
{
    SWindowRequestSpec request;
    if (!request.Deserialize(data))
        return std::nullopt;
    auto frame = windows_->GetPosAndSizeForWindowName(request.windowName(), request.partialMatch());
    if (!frame)
        return std::nullopt;
    return serialized(SPointSizeSpec(frame->origin, frame->size));
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::targetWindow(std::span<const std::uint8_t> data)
{
    STargetWindowRequestSpec request;
    if (!request.Deserialize(data))
        return std::nullopt;
    auto match = windows_->GetPosAndSizeForTargetWindow(request.entries());
    if (!match)
        return std::nullopt;
    // Unlike the reply to windowByName(), this one carries the index of the match as well as its
    // frame.
    return serialized(STargetPointSizeSpec(match->index, match->frame.origin, match->frame.size));
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::elementValue(std::span<const std::uint8_t> data)
{
    return answerForElement(
        data, [this](const std::string& identifier) { return elements_->GetValueOfElementWithID(identifier); },
        [](std::uint32_t value) { return serialized(SOneIntSpec(value)); });
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::elementPosition(std::span<const std::uint8_t> data)
{
    return answerForElement(
        data, [this](const std::string& identifier) { return elements_->GetPositionOfElementWithID(identifier); },
        pointReply);
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::parentPosition(std::span<const std::uint8_t> data)
{
    return answerForElement(
        data, [this](const std::string& identifier) { return elements_->GetParentPositionOfElementWithID(identifier); },
        pointReply);
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::pressElement(std::span<const std::uint8_t> data)
{
    // The result of the press is dropped, and no reply is sent in either case.
    if (auto identifier = elementIdentifierOf(data))
        (void)elements_->PressButtonWithID(*identifier);
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::buildPath(std::span<const std::uint8_t> data)
{
    if (auto identifier = elementIdentifierOf(data))
        elements_->BuildPathToElementWithID(*identifier);
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::resetPathCache(std::span<const std::uint8_t>)
{
    // This request clears both memories; the reset flag of activateObservation() clears only the
    // path cache.
    elements_->ResetPathCache();
    observers_->ForgetLastClipName();
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::activateObservation(std::span<const std::uint8_t> data)
{
    SThreeIntSpec flags;
    if (!flags.Deserialize(data))
        return std::nullopt;
    // The cache is cleared before any observation starts, so that the observers do not begin with
    // old paths. Any flag other than 0 counts as set: 1, 0, 1 clears the cache and then observes
    // the clip selection only.
    if (flags.first() != 0)
        elements_->ResetPathCache();
    // The handlers called here ignore their payload, so passing on the three flags does no harm,
    // and their empty replies can be dropped.
    if (flags.second() != 0)
        observeTimecode(data);
    if (flags.third() != 0)
        observeClipSelection(data);
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::observeClipSelection(std::span<const std::uint8_t>)
{
    auto pid = frontNewEditorPid();
    // The observer gets a plain yes or no, and an editor whose process id is unreadable (0) counts
    // as no.
    observers_->ObserveNewEditorClipSelectionChange(pid && *pid > 0);
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::observeTimecode(std::span<const std::uint8_t>)
{
    // Here the optional goes through as it is, so the observer can tell an unreadable id (0) from
    // no editor in front.
    observers_->ObserveNewEditorTimelineTimecode(frontNewEditorPid());
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::stopObserving(std::span<const std::uint8_t>)
{
    // The poll timer keeps running: TimeoutCounter() still calls Tick() while the editor is in
    // front.
    observers_->StopObserving();
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::setServerPort(std::span<const std::uint8_t> data)
{
    SServerPortSpec request;
    // A payload that does not decode changes no port, and the sender is not told.
    if (request.Deserialize(data))
        serverManager_->RemoteSetPortForServerID(request.target(), request.port());
    return std::nullopt;
}

CQNL_UserSpaceDriver::Reply CQNL_UserSpaceDriver::dataForClient(std::span<const std::uint8_t> data)
{
    SServerSpec record;
    // The way back of HandleDataFromServer(): the same record under the same id, QDat, with the
    // target now choosing the client that receives the bytes. A failed delivery is not reported to
    // the driver.
    if (record.Deserialize(data))
        (void)serverManager_->SendToClientWithID(record.target(), record.bytes());
    return std::nullopt;
}

// The message-port protocol shared by the driver, the background assistant,
// the editor and client applications: port names, message ids, the send and
// reply timeouts of every message, and the editor's and assistant's polling
// intervals. One set of constants, so the three processes cannot drift apart.
//
// A message id is a four-character code; on the wire it is the 32-bit value
// whose most significant byte is the first character (MPCn is 0x4D50436E).
// Receivers compare ids as whole integers and ignore ids they do not know.
#pragma once

#include "platform/plist/FourCharCode.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The driver's own port, created when its I/O processor is built.
inline constexpr std::string_view QNL_VYR7kCFMessagePortName = "QNL_VYR7k";
// The background assistant's port, created at its start.
inline constexpr std::string_view QNL_VYR7kServerCFMessagePortName = "VYR7kBackground";
// A client's port is this prefix followed by its signature as four characters
// (the editor's is "QNL_MessagePort_V7kE").
inline constexpr std::string_view QNL_ClientMessagePortPrefix = "QNL_MessagePort_";
// The editor's signature; its port is registered under it.
inline constexpr std::uint32_t QNL_EditorSignature = platform::fourCC("V7kE");

// The driver's send status when the peer's port is missing or invalid. Other
// failures carry the message port's own status.
inline constexpr int QNL_SendStatusNoPort = -2;

enum class MessageID : std::uint32_t {
    // Editor (and client applications) to driver.
    MPCn = platform::fourCC("MPCn"), // port connect: SPortConnectDisconnectSpec
    MPDc = platform::fourCC("MPDc"), // port disconnect: SPortConnectDisconnectSpec
    QCtl = platform::fourCC("QCtl"), // control state: SControlSpec (both directions)
    ChEK = platform::fourCC("ChEK"), // edited keyset: SKeysetIndexSpec
    ChEL = platform::fourCC("ChEL"), // edited layer: SLayerIndexSpec
    RqCC = platform::fourCC("RqCC"), // request current control; reply SCurrentControlInfoSpec
    Cnct = platform::fourCC("Cnct"), // request connection state; reply u32
    InAc = platform::fourCC("InAc"), // control action (property list)
    IDAc = platform::fourCC("IDAc"), // display action (property list)
    ChLa = platform::fourCC("ChLa"), // latch (property list)
    ChCo = platform::fourCC("ChCo"), // on colour (property list)
    COfC = platform::fourCC("COfC"), // off colour (property list)
    ChBr = platform::fourCC("ChBr"), // brightness (property list)
    ChJS = platform::fourCC("ChJS"), // jog sensitivity (property list)
    ChJy = platform::fourCC("ChJy"), // joystick sensitivity (property list)
    ChUN = platform::fourCC("ChUN"), // user name (property list)
    QAdK = platform::fourCC("QAdK"), // add keyset (property list)
    QUpK = platform::fourCC("QUpK"), // update keyset (property list)
    QDlK = platform::fourCC("QDlK"), // delete keyset (property list)
    QMdF = platform::fourCC("QMdF"), // modifier function: SOneIntSpec
    RvRB = platform::fourCC("RvRB"), // reversed R and B buttons (property list)
    ApEP = platform::fourCC("ApEP"), // application TCP port (property list)
    RSoc = platform::fourCC("RSoc"), // reset socket: SResetSocketSpec
    QCBk = platform::fourCC("QCBk"), // panel bank: SBankIndexSpec
    QCPB = platform::fourCC("QCPB"), // parameter bank: SBankIndexSpec
    QCAB = platform::fourCC("QCAB"), // action bank: SBankIndexSpec
    CrCG = platform::fourCC("CrCG"), // create button group: SIncommingLongArraySpec
    UpCG = platform::fourCC("UpCG"), // update button group: SIncommingLongArraySpec
    RfCG = platform::fourCC("RfCG"), // remove from button groups: SIncommingLongArraySpec
    DlCG = platform::fourCC("DlCG"), // delete button group: SBankIndexSpec
    QPSC = platform::fourCC("QPSC"), // peripheral statuses: SThreeIntSpec

    // Driver to the editor and client applications.
    CnSt = platform::fourCC("CnSt"), // connection state: u32
    CurC = platform::fourCC("CurC"), // current control: SCurrentControlInfoSpec
    QRMd = platform::fourCC("QRMd"), // raw surface message the driver does not decode

    // Driver to background assistant.
    QGlM = platform::fourCC("QGlM"), // global mouse; reply SPointSpec
    QWiP = platform::fourCC("QWiP"), // window by name: SWindowRequestSpec; reply SPointSizeSpec
    QTWP = platform::fourCC("QTWP"), // target window: STargetWindowRequestSpec; reply STargetPointSizeSpec
    QElV = platform::fourCC("QElV"), // element value: u32; reply SOneIntSpec
    QElP = platform::fourCC("QElP"), // element position: u32; reply SPointSpec
    QEPp = platform::fourCC("QEPp"), // element parent position: u32; reply SPointSpec
    QBtP = platform::fourCC("QBtP"), // press element: u32
    QPth = platform::fourCC("QPth"), // cache path to element: u32
    QAcF = platform::fourCC("QAcF"), // activate observation: SThreeIntSpec
    QXRs = platform::fourCC("QXRs"), // reset path cache and clip name
    QObE = platform::fourCC("QObE"), // observe the clip selection
    QObT = platform::fourCC("QObT"), // observe the timeline timecode
    QStO = platform::fourCC("QStO"), // stop observing
    QStP = platform::fourCC("QStP"), // local TCP server port: SServerPortSpec
    QDat = platform::fourCC("QDat"), // server data: SServerSpec (both directions)

    // Background assistant to driver.
    QFSC = platform::fourCC("QFSC"), // clip name: C string
    QFTC = platform::fourCC("QFTC"), // timecode: C string
    QSLg = platform::fourCC("QSLg"), // language code: C string
};

// The id as the 32-bit number that travels on the wire.
constexpr std::uint32_t wireID(MessageID id) { return static_cast<std::uint32_t>(id); }

// Send and reply timeouts in seconds; a reply timeout of 0 means the sender
// does not wait for a reply.
struct MessageTimeouts {
    double send = 0;
    double reply = 0;

    bool expectsReply() const { return reply > 0; }
    friend bool operator==(const MessageTimeouts&, const MessageTimeouts&) = default;
};

namespace MessagePortTimeouts {

// Editor to driver: every one-way message.
inline constexpr MessageTimeouts kEditorSend{0.05, 0.0};
// Editor to driver: the requests RqCC and Cnct.
inline constexpr MessageTimeouts kEditorRequest{0.05, 1.0};
// Driver to editor: CnSt.
inline constexpr MessageTimeouts kConnectState{0.01, 0.0};
// Driver to editor or client: CurC and QCtl.
inline constexpr MessageTimeouts kDriverToClient{0.05, 0.0};
// Driver to client: QRMd.
inline constexpr MessageTimeouts kRawSurfaceMessage{0.01, 0.0};
// Background assistant to driver: every message.
inline constexpr MessageTimeouts kAssistantToDriver{0.01, 0.0};

} // namespace MessagePortTimeouts

// Timeouts of each message the driver sends to the background assistant;
// none for an id that does not go that way.
std::optional<MessageTimeouts> DriverToAssistantTimeouts(MessageID id);

// The editor retries opening the driver's port this often until it exists.
inline constexpr double QNL_EditorPortRetryInterval = 0.2;
// The editor polls Cnct this often until the driver reports a connection.
inline constexpr double QNL_EditorConnectionPollInterval = 1.0;
// The background assistant's poll interval.
inline constexpr double QNL_AssistantPollInterval = 0.1;

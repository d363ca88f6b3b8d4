/*
 * Answers timeout lookups by scanning a constant table row by row. The second number decides
 * whether the sender waits: QGlM yields {0.6, 1.0}, so expectsReply() is true, while QStP yields
 * {0.05, 0.0}, so it is false. An id without a row yields nullopt.
 */
#include "ipc/MessagePortProtocol.h"

namespace {

struct AssistantRequest {
    MessageID id;
    MessageTimeouts timeouts;
};

// Columns: message id, {send timeout s, reply timeout s}.
constexpr AssistantRequest kDriverToAssistant[] = {
    {MessageID::QGlM, {0.6, 1.0}},
    {MessageID::QWiP, {0.6, 1.0}},
    {MessageID::QTWP, {0.1, 0.1}},
    {MessageID::QElV, {0.4, 0.5}},
    {MessageID::QElP, {0.4, 0.5}},
    {MessageID::QEPp, {0.4, 0.5}},
    {MessageID::QBtP, {0.5, 0.0}},
    {MessageID::QPth, {0.5, 0.0}},
    {MessageID::QAcF, {0.5, 0.0}},
    {MessageID::QXRs, {0.5, 0.0}},
    {MessageID::QObE, {0.1, 0.0}},
    {MessageID::QObT, {0.1, 0.0}},
    {MessageID::QStO, {0.1, 0.0}},
    {MessageID::QStP, {0.05, 0.0}},
    {MessageID::QDat, {0.05, 0.0}},
};

} // namespace

std::optional<MessageTimeouts> DriverToAssistantTimeouts(MessageID id)
{
    for (const auto& row : kDriverToAssistant) {
        if (row.id == id)
            return row.timeouts;
    }
    return std::nullopt;
}

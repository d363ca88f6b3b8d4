#include "driver/actions/QNL_Driver_MIDIUnampper.h"

#include "driver/actions/QNL_Driver_MIDIResponder.h"
#include "driver/model/QNL_DriverKeyset.h"

#include <algorithm>

namespace {

// Room for one responder's answer, built apart before it is appended:
// surface lamp, ring and display messages.
constexpr std::size_t kAnswerRoom = 1024;
// Room for a folded copy of a host channel message.
constexpr std::size_t kFoldRoom = 256;

std::string& channelFoldingBundleID()
{
    static std::string id; // empty: no application folds channels
    return id;
}

std::size_t bucketIndex(std::uint8_t status)
{
    return status - 0x80u;
}

} // namespace

QNL_Driver_MIDIUnampper::~QNL_Driver_MIDIUnampper()
{
    detachAll();
}

const std::string& QNL_Driver_MIDIUnampper::ChannelFoldingBundleID()
{
    return channelFoldingBundleID();
}

void QNL_Driver_MIDIUnampper::SetChannelFoldingBundleID(std::string bundleID)
{
    channelFoldingBundleID() = std::move(bundleID);
}

void QNL_Driver_MIDIUnampper::AddResponder(QNL_Driver_MIDIResponder* responder)
{
    if (!responder)
        return;
    for (std::uint8_t status : responder->StatusBytes()) {
        if (status < 0x80)
            continue;
        auto& bucket = buckets_[bucketIndex(status)];
        if (std::find(bucket.begin(), bucket.end(), responder) == bucket.end())
            bucket.push_back(responder);
    }
}

void QNL_Driver_MIDIUnampper::RemoveResponder(QNL_Driver_MIDIResponder* responder)
{
    // Every list, not only those of the current status bytes: a responder's
    // status bytes may have changed since it was added, and none may be left
    // behind to dangle.
    ++removals_;
    for (auto& bucket : buckets_)
        std::erase(bucket, responder);
}

void QNL_Driver_MIDIUnampper::RemoveAllResponders()
{
    detachAll();
}

void QNL_Driver_MIDIUnampper::detachAll()
{
    // Responders still registered must not call back into this unmapper.
    ++removals_;
    for (auto& bucket : buckets_) {
        for (QNL_Driver_MIDIResponder* responder : bucket)
            responder->respondsToMIDI_ = false;
        bucket.clear();
    }
}

const std::vector<QNL_Driver_MIDIResponder*>& QNL_Driver_MIDIUnampper::RespondersForStatus(std::uint8_t status) const
{
    static const std::vector<QNL_Driver_MIDIResponder*> none;
    return status < 0x80 ? none : buckets_[bucketIndex(status)];
}

bool QNL_Driver_MIDIUnampper::foldsChannels()
{
    if (!channelFolding_ && keyset_) {
        const std::string& id = ChannelFoldingBundleID();
        channelFolding_ = !id.empty() && keyset_->BundleID() == id;
    }
    return channelFolding_;
}

std::uint32_t QNL_Driver_MIDIUnampper::UnmapMessage(std::span<const std::uint8_t> message,
                                                    std::span<std::uint8_t> out)
{
    if (message.empty() || message[0] < 0x80)
        return 0;

    std::array<std::uint8_t, kFoldRoom> folded;
    if (message[0] < 0xF0 && message.size() <= folded.size() && foldsChannels()) {
        std::copy(message.begin(), message.end(), folded.begin());
        folded[0] &= 0xF0;
        message = std::span<const std::uint8_t>(folded).first(message.size());
    }

    // An answer may add or remove responders. The walk goes over the list as
    // it stood at the start, so each responder there has its turn once, and
    // skips one that has left the live list since (it may be gone).
    const auto& live = buckets_[bucketIndex(message[0])];
    const std::vector<QNL_Driver_MIDIResponder*> responders = live;
    const std::uint64_t removalsAtStart = removals_;
    std::uint32_t written = 0;
    std::array<std::uint8_t, kAnswerRoom> answer;
    for (QNL_Driver_MIDIResponder* responder : responders) {
        if (removals_ != removalsAtStart && std::find(live.begin(), live.end(), responder) == live.end())
            continue;
        const std::size_t room = out.size() - written;
        if (responder->UnmappedMessageLength() > room)
            break;
        const std::uint32_t n = responder->UnmapMessage(message, answer);
        if (n > room || n > answer.size())
            break;
        std::copy_n(answer.begin(), n, out.begin() + written);
        written += n;
    }
    return written;
}

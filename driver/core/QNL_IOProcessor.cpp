#include "driver/core/QNL_IOProcessor.h"

#include "platform/base/CurrentInstance.h"

namespace {
using Current = platform::CurrentInstance<QNL_IOProcessor>;
}

QNL_IOProcessor::QNL_IOProcessor()
{
    Current::set(this);
}

QNL_IOProcessor::~QNL_IOProcessor()
{
    Current::release(this);
}

QNL_IOProcessor* QNL_IOProcessor::IOProcessor()
{
    return Current::get();
}

// The driver's side does nothing by default: input is dropped and host
// output gives no surface bytes.
void QNL_IOProcessor::ProcessInput(std::uint8_t*, std::uint32_t) {}

std::uint32_t QNL_IOProcessor::PreprocessOutput(const platform::midi::MidiPacketList&, std::uint8_t*, std::uint32_t)
{
    return 0;
}

void QNL_IOProcessor::SendConnectStateMessage() {}
void QNL_IOProcessor::LinkDown() {}
void QNL_IOProcessor::Shutdown() {}

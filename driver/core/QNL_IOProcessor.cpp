#include "driver/core/QNL_IOProcessor.h"

namespace {
QNL_IOProcessor* sSelf = nullptr;
}

QNL_IOProcessor::QNL_IOProcessor()
{
    sSelf = this;
}

QNL_IOProcessor::~QNL_IOProcessor()
{
    if (sSelf == this)
        sSelf = nullptr;
}

QNL_IOProcessor* QNL_IOProcessor::IOProcessor()
{
    return sSelf;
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

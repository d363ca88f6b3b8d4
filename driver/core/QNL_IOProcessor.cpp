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

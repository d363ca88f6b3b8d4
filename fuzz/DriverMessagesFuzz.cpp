// The driver's port callback, as the editor's, the assistant's and client
// applications' messages reach it, with a model of one keyset. Byte 0 picks
// the message id from the table below (past its end: the next four bytes
// are the id itself); the rest is the payload.
//
// Rules: only RqCC and Cnct reply, with their records' sizes; the selected
// keyset index always names a keyset, or is 0 without keysets.
#include "driver/core/QNL_Messenger.h"
#include "driver/core/VYR7kIOProcessor.h"
#include "driver/model/QNL_DriverModelData.h"
#include "fuzz/support/FuzzDriver.h"
#include "fuzz/support/PortCallbackFuzz.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The order is the choice byte's meaning.
const MessageID kIds[] = {
    MessageID::MPCn, MessageID::MPDc, MessageID::QCtl, MessageID::ChEK, MessageID::ChEL, MessageID::RqCC,
    MessageID::Cnct, MessageID::InAc, MessageID::IDAc, MessageID::ChLa, MessageID::ChCo, MessageID::COfC,
    MessageID::ChBr, MessageID::ChJS, MessageID::ChJy, MessageID::ChUN, MessageID::QAdK, MessageID::QUpK,
    MessageID::QDlK, MessageID::QMdF, MessageID::RvRB, MessageID::ApEP, MessageID::RSoc, MessageID::QCBk,
    MessageID::QCPB, MessageID::QCAB, MessageID::CrCG, MessageID::UpCG, MessageID::RfCG, MessageID::DlCG,
    MessageID::QPSC, MessageID::QDat, MessageID::QFSC, MessageID::QFTC, MessageID::QSLg,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::FuzzDriver driver;
    fuzz::InputCursor input(data, size);
    const std::uint32_t id = fuzz::takeMessageId(input, kIds);
    const auto reply = driver.processor->Messenger()->MessageCallback(id, input.rest());
    if (id == static_cast<std::uint32_t>(MessageID::RqCC))
        FUZZ_CHECK(reply && reply->size() == 16);
    else if (id == static_cast<std::uint32_t>(MessageID::Cnct))
        FUZZ_CHECK(reply && reply->size() == 4);
    else
        FUZZ_CHECK(!reply);
    const QNL_DriverModelData& model = *driver.processor->Model();
    FUZZ_CHECK(model.NumKeysets() == 0 ? model.SelectedKeysetIndex() == 0
                                       : model.SelectedKeysetIndex() < model.NumKeysets());
    return 0;
}

// A surface event's bytes (QNL_MIDIMessage) turned into the flagged
// records that go to host applications. The input is the event's bytes.
//
// Rules: the records follow each other exactly, each as long as its flag
// says; a system-exclusive message comes out whole, in groups of three
// with its end flagged; otherwise every record is one complete message
// under the flag of its status, and real-time bytes change nothing else:
// each comes out as a record of its own, and the other records are those
// of the same bytes without them.
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/core/UMIDI.h"
#include "fuzz/support/FuzzCheck.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

bool isRealTime(std::uint8_t byte) { return byte >= 0xF8; }

// The records of `bytes`, each as flag and message bytes.
std::vector<Bytes> recordsOf(const Bytes& bytes)
{
    QNL_MIDIMessage message;
    message.SetMessage(bytes);
    std::array<std::uint8_t, 4 * QNL_MIDIMessage::kCapacity> out {};
    const std::uint32_t written = message.GetMessageWithFlag(out);
    FUZZ_CHECK(written <= out.size());
    std::vector<Bytes> records;
    for (std::uint32_t at = 0; at < written;) {
        const std::uint32_t length = UMIDI::GetLengthForFlag(out[at]);
        FUZZ_CHECK(length > 0 && length < written - at);
        records.emplace_back(out.begin() + at, out.begin() + at + 1 + length);
        at += 1 + length;
    }
    return records;
}

void checkSysex(const Bytes& input, const std::vector<Bytes>& records)
{
    Bytes joined;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint8_t flag = records[i][0];
        FUZZ_CHECK(i + 1 < records.size() ? flag == 4 : flag >= 5 && flag <= 7);
        joined.insert(joined.end(), records[i].begin() + 1, records[i].end());
    }
    FUZZ_CHECK(joined == input);
}

void checkMessages(const Bytes& input, const std::vector<Bytes>& records)
{
    std::size_t realTime = 0;
    std::vector<Bytes> others;
    for (const Bytes& record : records) {
        const std::uint8_t status = record[1];
        FUZZ_CHECK(status >= 0x80);
        FUZZ_CHECK(std::all_of(record.begin() + 2, record.end(), [](std::uint8_t b) { return b < 0x80; }));
        FUZZ_CHECK(status >= 0xF0 || record[0] == status >> 4);
        if (isRealTime(status))
            ++realTime;
        else
            others.push_back(record);
    }
    FUZZ_CHECK(realTime == std::size_t(std::count_if(input.begin(), input.end(), isRealTime)));

    Bytes without;
    std::copy_if(input.begin(), input.end(), std::back_inserter(without), [](std::uint8_t b) { return !isRealTime(b); });
    if (without.empty() || without[0] != 0xF0)
        FUZZ_CHECK(recordsOf(without) == others);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= QNL_MIDIMessage::kCapacity)
        return 0; // a message that long is left empty
    const Bytes input(data, data + size);
    const auto records = recordsOf(input);
    if (records.empty())
        return 0;
    if (input[0] == 0xF0)
        checkSysex(input, records);
    else
        checkMessages(input, records);
    return 0;
}

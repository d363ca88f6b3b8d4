// Records read damaged payloads without reading past them: every payload
// built by cutting and flipping bytes of a valid one is either refused or
// consumed within its own length.
#include "ipc/SIncommingLongArraySpec.h"
#include "ipc/SResetSocketSpec.h"
#include "ipc/SServerSpec.h"
#include "ipc/STargetWindowRequestSpec.h"
#include "ipc/SWindowRequestSpec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One entry has an alternate and the other has a title, so the damage can hit the optional and the
// variable parts of the layout.
Bytes validTargetWindowRequest()
{
    QNL_Driver_TargetWindowInfo entries[2];
    std::strcpy(entries[0].name, "Timeline");
    std::strcpy(entries[0].alternateName, "Canvas");
    entries[0].hasAlternate = true;
    // Lengths count 16-bit units, so 3 stands for six bytes of title.
    entries[0].alternateTitleLength = 3;
    std::strcpy(entries[1].name, "Log");
    entries[1].titleLength = 2;
    STargetWindowRequestSpec record(entries);
    const auto bytes = record.Serialize();
    return Bytes(bytes.begin(), bytes.end());
}

struct Subject {
    const char* name;
    Bytes valid;
    std::function<std::unique_ptr<SMessageSpec>()> make;
    // Only the server data needs 1: cut to 11 bytes it still holds its three data bytes and is
    // accepted, yet its size counts the pad byte and is 12.
    std::size_t pad; // bytes a record may count beyond what it read
};

TEST(MessageRecordsMutation, DamagedPayloadsAreRefusedOrReadInBounds)
{
    const Subject subjects[] = {
        {"server data", {1, 0, 0, 0, 3, 0, 0, 0, 0x90, 0x3C, 0x40, 0}, [] { return std::make_unique<SServerSpec>(); }, 1},
        {"long array", {2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0},
         [] { return std::make_unique<SIncommingLongArraySpec>(); }, 0},
        {"reset socket", {'1', '0', '.', '0', '.', '0', '.', '1', 0, 23, 0, 0, 0},
         [] { return std::make_unique<SResetSocketSpec>(); }, 0},
        {"window request", {1, 0, 0, 0, 'L', 'o', 'g', 0}, [] { return std::make_unique<SWindowRequestSpec>(); }, 0},
        {"target window request", validTargetWindowRequest(),
         [] { return std::make_unique<STargetWindowRequestSpec>(); }, 0},
    };
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(4);
    for (const auto& subject : subjects) {
        auto intact = subject.make();
        ASSERT_TRUE(intact->Deserialize(subject.valid)) << subject.name;
        for (int round = 0; round < 3000; ++round) {
            Bytes payload = subject.valid;
            // The length runs from 0 up to the full size, so some rounds keep every byte and only
            // change values.
            payload.resize(random() % (payload.size() + 1));
            // Changes up to three bytes, with 0xFF favoured because it makes counts and lengths
            // huge. The check for an empty payload also keeps the modulo below from dividing by
            // zero.
            for (int flips = random() % 4; flips > 0 && !payload.empty(); --flips)
                payload[random() % payload.size()] = std::uint8_t(random() % 4 == 0 ? 0xFF : random());
            auto record = subject.make();
            if (record->Deserialize(payload)) {
                // The size follows from the fields just read, so one above the payload length
                // would mean that a count was believed without the bytes to back it.
                EXPECT_LE(record->SerialBufferSize(), payload.size() + subject.pad) << subject.name;
            }
        }
    }
}

} // namespace

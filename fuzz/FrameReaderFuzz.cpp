// The frame reader of the local sockets, fed a stream however it is cut.
// Byte 0 sets the reader's cap (8 to 2048 bytes, so that oversize headers
// are easy to reach), byte 1 how the stream is cut; the rest is the stream.
//
// Rules, against a plain walk of the stream's headers: the reader fails
// exactly when a header within the stream announces more than the cap;
// before that it gives the stream's complete frames in order, whether the
// bytes come in through feed() or through prepare() and commit(), in one
// piece or in small ones; and it holds exactly the bytes of the incomplete
// frame at the end.
#include "fuzz/support/FuzzCheck.h"
#include "platform/ipc/FrameReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using platform::ipc::FrameReader;
using platform::ipc::kFrameHeaderBytes;
using Bytes = std::vector<std::uint8_t>;

struct Walk {
    std::vector<Bytes> frames;
    bool oversize = false;  // a header announces more than the cap
    std::size_t rest = 0;   // bytes after the last complete frame
};

Walk walkHeaders(std::span<const std::uint8_t> stream, std::size_t cap)
{
    Walk walk;
    std::size_t at = 0;
    while (stream.size() - at >= kFrameHeaderBytes) {
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < kFrameHeaderBytes; ++i)
            length |= std::uint32_t(stream[at + i]) << (8 * i);
        if (length > cap) {
            walk.oversize = true;
            return walk;
        }
        if (stream.size() - at - kFrameHeaderBytes < length)
            break;
        const auto payload = stream.subspan(at + kFrameHeaderBytes, length);
        walk.frames.emplace_back(payload.begin(), payload.end());
        at += kFrameHeaderBytes + length;
    }
    walk.rest = stream.size() - at;
    return walk;
}

// Piece lengths of 1 to 16 bytes from a small generator, or the whole
// stream at once for seed 0.
class Cutter {
public:
    explicit Cutter(std::uint8_t seed) : state_(seed) {}
    std::size_t next(std::size_t left)
    {
        if (state_ == 0)
            return left;
        state_ = state_ * 1103515245u + 12345u;
        return std::min<std::size_t>(left, 1 + (state_ >> 16) % 16);
    }

private:
    std::uint32_t state_;
};

enum class Way { Feed, PrepareCommit };

void readAndCheck(std::span<const std::uint8_t> stream, std::size_t cap, std::uint8_t cut, Way way, const Walk& walk)
{
    FrameReader reader(cap);
    Cutter cutter(cut);
    std::vector<Bytes> frames;
    bool ok = true;
    std::size_t at = 0;
    while (ok && at < stream.size()) {
        const std::size_t n = cutter.next(stream.size() - at);
        if (way == Way::Feed) {
            ok = reader.feed(stream.subspan(at, n));
        } else {
            const auto space = reader.prepare(n);
            FUZZ_CHECK(space.size() >= n);
            std::memcpy(space.data(), stream.data() + at, n);
            ok = reader.commit(n);
        }
        at += n;
        while (auto frame = reader.next())
            frames.push_back(std::move(*frame));
    }
    FUZZ_CHECK(ok == !walk.oversize);
    FUZZ_CHECK(reader.failed() == walk.oversize);
    FUZZ_CHECK(frames.size() <= walk.frames.size());
    FUZZ_CHECK(std::equal(frames.begin(), frames.end(), walk.frames.begin()));
    if (!walk.oversize) {
        FUZZ_CHECK(frames.size() == walk.frames.size());
        FUZZ_CHECK(reader.buffered() == walk.rest);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputCursor input(data, size);
    const std::size_t cap = 8 * (std::size_t(input.takeByte()) + 1);
    const std::uint8_t cut = input.takeByte();
    const auto stream = input.rest();
    const Walk walk = walkHeaders(stream, cap);
    readAndCheck(stream, cap, 0, Way::Feed, walk);
    readAndCheck(stream, cap, cut, Way::Feed, walk);
    readAndCheck(stream, cap, cut, Way::PrepareCommit, walk);
    return 0;
}

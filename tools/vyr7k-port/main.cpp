// vyr7k-port: a peer on the message ports, for tests and by hand.
//
//   vyr7k-port listen NAME [--answer ID HEX]...
//       creates the local port NAME and prints every message as one line
//       "ID LENGTH HEX" (ID as four characters, HEX left out for an empty
//       payload), flushed at once; a message whose id has an --answer gets
//       those bytes as its reply. Runs until SIGTERM or SIGINT.
//   vyr7k-port send NAME ID HEX [--reply-timeout S] [--send-timeout S]
//       sends one message and prints the reply in hex, or "no reply" when
//       the reply timeout is 0 (default 1 s) or no reply came in time.
//
// Exit status: 0 on success, 1 for bad arguments, 2 when the port cannot be
// created or opened, otherwise the send status without its sign (10 send
// timeout, 11 receive timeout, 12 invalid port, 13 transport error).
#include "platform/ipc/MessagePort.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"
#include "tools/support/HexText.h"

#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kUsageError = 1;
constexpr int kPortError = 2;

int usage()
{
    std::fprintf(stderr, "usage: vyr7k-port listen NAME [--answer ID HEX]...\n"
                         "       vyr7k-port send NAME ID HEX [--reply-timeout S] [--send-timeout S]\n");
    return kUsageError;
}

int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "vyr7k-port: %s\n", message.c_str());
    return code;
}

const char* statusText(std::int32_t status)
{
    switch (status) {
    case kMessagePortSendTimeout:
        return "send timeout";
    case kMessagePortReceiveTimeout:
        return "receive timeout";
    case kMessagePortIsInvalid:
        return "invalid port";
    case kMessagePortTransportError:
        return "transport error";
    default:
        return "failed";
    }
}

int listen(const std::vector<std::string>& args)
{
    if (args.empty())
        return usage();
    std::map<std::int32_t, MessageBytes> answers;
    for (std::size_t i = 1; i < args.size(); i += 3) {
        if (args[i] != "--answer" || i + 2 >= args.size())
            return usage();
        auto id = tools::parseMessageId(args[i + 1]);
        auto bytes = tools::parseHex(args[i + 2]);
        if (!id || !bytes)
            return fail(kUsageError, "bad --answer " + args[i + 1] + " " + args[i + 2]);
        answers[*id] = *bytes;
    }
    RunLoop& loop = RunLoop::current();
    auto signals = SignalWatch::watch(loop, { SIGTERM, SIGINT }, [&loop](int) { loop.stop(); });
    if (!signals)
        return fail(kPortError, signals.error());
    auto port = LocalMessagePort::create(
        args[0], loop, RunLoopMode::Common,
        [&answers](std::int32_t id, std::span<const std::uint8_t> data) -> std::optional<MessageBytes> {
            std::string line = tools::messageIdText(id) + " " + std::to_string(data.size());
            if (!data.empty())
                line += " " + tools::toHex(data);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            auto it = answers.find(id);
            if (it == answers.end())
                return std::nullopt;
            return it->second;
        });
    if (!port)
        return fail(kPortError, "cannot create port " + args[0] + ": " + port.error());
    loop.run();
    return 0;
}

int send(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return usage();
    auto id = tools::parseMessageId(args[1]);
    if (!id)
        return fail(kUsageError, "bad message id " + args[1] + " (four characters or 0x hex)");
    auto payload = tools::parseHex(args[2]);
    if (!payload)
        return fail(kUsageError, "bad hex " + args[2]);
    double replyTimeout = 1.0;
    double sendTimeout = 1.0;
    for (std::size_t i = 3; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage();
        auto seconds = tools::parseSeconds(args[i + 1]);
        if (!seconds)
            return fail(kUsageError, "bad number of seconds " + args[i + 1]);
        if (args[i] == "--reply-timeout")
            replyTimeout = *seconds;
        else if (args[i] == "--send-timeout")
            sendTimeout = *seconds;
        else
            return usage();
    }
    auto port = RemoteMessagePort::open(args[0]);
    if (!port)
        return fail(kPortError, "no port " + args[0] + ": " + port.error());
    MessageBytes bytes;
    std::int32_t status = (*port)->send(*id, *payload, sendTimeout, replyTimeout, &bytes);
    if (status == kMessagePortSuccess && replyTimeout > 0)
        std::printf("%s\n", tools::toHex(bytes).c_str());
    else if (status == kMessagePortSuccess || status == kMessagePortReceiveTimeout)
        std::printf("no reply\n");
    std::fflush(stdout);
    if (status != kMessagePortSuccess)
        return fail(-status, "send to " + args[0] + " failed: " + statusText(status) + " (" + std::to_string(status) + ")");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "listen")
        return listen(args);
    if (command == "send")
        return send(args);
    return usage();
}

// vyr7k-fakedesk [--socket PATH] COMMAND
//
//   serve FIXTURE                      serve the desktop of the fixture (prints "serving PATH")
//   front BUNDLEID                     bring that application to the front
//   set-attribute TARGET ATTR VALUE    TARGET: an identifier, "title:TEXT" or "#N";
//                                      VALUE: text, or int:N, real:X, bool:true|false,
//                                      point:{x, y}, size:{w, h}, string:TEXT
//   pointer X Y                        move the pointer
//   move TARGET PARENT                 make TARGET the last child of PARENT (both named as above)
//   events                             print every posted event and action, one a line
//   reads                              print how many attribute values clients have read
//
// The socket path defaults to the one VYR7K_DESKTOP=fake:PATH names; a bare
// name (no '/') is a socket in the per-user runtime folder's "fakedesk" folder.
#include "platform/fakedesk/FakeDeskProtocol.h"
#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistText.h"
#include "platform/runloop/RunLoop.h"
#include "tools/vyr7k-fakedesk/FakeDeskServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace wire = platform::fakedesk;
using platform::Plist;

// Returns 2, the exit status for a wrong command line; failures while carrying out a correct one
// return 1.
int usage()
{
    std::fprintf(stderr, "usage: vyr7k-fakedesk [--socket PATH] serve FIXTURE | front BUNDLEID | "
                         "set-attribute TARGET ATTR VALUE | pointer X Y | move TARGET PARENT | events | reads\n");
    return 2;
}

// Picks the value's type from its prefix. Text without a known prefix is a string as it stands,
// and "string:" forces that reading: "string:int:5" gives the text "int:5".
std::optional<platform::ax::Value> parseValue(const std::string& text)
{
    using platform::ax::Value;
    auto rest = [&](std::size_t n) { return text.substr(n); };
    char* end = nullptr;
    if (text.starts_with("int:")) {
        long long v = std::strtoll(text.c_str() + 4, &end, 10);
        // The whole rest must be a number, so "int:5x" is refused. The size test catches a bare
        // "int:", where strtoll reads nothing and end already points to the terminator.
        return *end == '\0' && text.size() > 4 ? std::optional(Value::integer(v)) : std::nullopt;
    }
    if (text.starts_with("real:")) {
        double v = std::strtod(text.c_str() + 5, &end);
        return *end == '\0' && text.size() > 5 ? std::optional(Value::real(v)) : std::nullopt;
    }
    // Only these two spellings are booleans; "bool:yes" matches no prefix and ends up as a plain
    // string.
    if (text == "bool:true" || text == "bool:false")
        return Value::boolean(text == "bool:true");
    if (text.starts_with("point:") || text.starts_with("size:")) {
        bool isPoint = text.starts_with("point:");
        // Both kinds use the point syntax, so for a size x is the width and y the height. The
        // prefixes are 6 and 5 characters long.
        auto p = platform::parsePoint(rest(isPoint ? 6 : 5));
        if (!p)
            return std::nullopt;
        return isPoint ? Value::point({ p->x, p->y }) : Value::size({ p->x, p->y });
    }
    if (text.starts_with("string:"))
        return Value::string(rest(7));
    return Value::string(text);
}

std::optional<double> parseNumber(const char* text)
{
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // The first test refuses empty text, which strtod would otherwise seem to have read
    // completely.
    return *text && *end == '\0' ? std::optional(v) : std::nullopt;
}

// Prepares everything before it listens: read the fixture, load it, resolve the path, open the
// socket. A client that can connect therefore finds the complete desktop, and any failure ends
// with 1 before "serving" is printed.
int serve(const std::string& socketPath, const std::string& fixturePath)
{
    auto fixture = platform::plist::readFile(fixturePath);
    if (!fixture || !fixture->asDictionary()) {
        std::fprintf(stderr, "vyr7k-fakedesk: %s: %s\n", fixturePath.c_str(),
                     fixture ? "not a dictionary" : fixture.error().c_str());
        return 1;
    }
    platform::RunLoop& loop = platform::RunLoop::current();
    fakedesk::FakeDeskServer server(loop);
    if (auto loaded = server.load(*fixture->asDictionary()); !loaded) {
        std::fprintf(stderr, "vyr7k-fakedesk: %s: %s\n", fixturePath.c_str(), loaded.error().c_str());
        return 1;
    }
    auto resolved = wire::resolveSocketPath(socketPath);
    if (!resolved) {
        std::fprintf(stderr, "vyr7k-fakedesk: %s: %s\n", socketPath.c_str(), resolved.error().c_str());
        return 1;
    }
    if (auto listening = server.listen(*resolved); !listening) {
        std::fprintf(stderr, "vyr7k-fakedesk: %s: %s\n", socketPath.c_str(), listening.error().c_str());
        return 1;
    }
    // Printed only once the socket is open, and flushed, so a script can wait for this line and
    // then connect. It shows the resolved path, which can differ from the name given.
    std::printf("serving %s\n", resolved->c_str());
    std::fflush(stdout);
    loop.run();
    return 0;
}

// One request to a serving fake desktop; prints what the command asks for.
int control(const std::string& socketPath, const std::vector<std::string>& args)
{
    // main has made sure that there is at least one argument.
    const std::string& cmd = args[0];
    platform::PlistDictionary request;
    // The argument count is part of each match, so a known command with too few or too many
    // arguments falls through to the usage text.
    if (cmd == "front" && args.size() == 2) {
        request = wire::makeRequest("setFront");
        request.set("BundleID", Plist::string(args[1]));
    } else if (cmd == "set-attribute" && args.size() == 4) {
        auto value = parseValue(args[3]);
        if (!value) {
            std::fprintf(stderr, "vyr7k-fakedesk: bad value: %s\n", args[3].c_str());
            // Counts as a wrong command line, and no request is sent.
            return 2;
        }
        request = wire::makeRequest("setAttribute");
        request.set("Target", Plist::string(args[1]));
        request.set("Attribute", Plist::string(args[2]));
        request.set("Value", wire::encodeValue(*value));
    } else if (cmd == "pointer" && args.size() == 3) {
        auto x = parseNumber(args[1].c_str()), y = parseNumber(args[2].c_str());
        // Both coordinates are checked before the request is built, so a bad one cannot move the
        // pointer halfway.
        if (!x || !y)
            return usage();
        request = wire::makeRequest("setPointer");
        request.set("Point", wire::encodePoint({ *x, *y }));
    } else if (cmd == "move" && args.size() == 3) {
        request = wire::makeRequest("move");
        request.set("Target", Plist::string(args[1]));
        request.set("Parent", Plist::string(args[2]));
    } else if ((cmd == "events" || cmd == "reads") && args.size() == 1) {
        // These two commands have the same names as their operations, so the word is passed on
        // unchanged.
        request = wire::makeRequest(cmd.c_str());
    } else {
        return usage();
    }
    wire::FakeDeskClient client(socketPath);
    auto reply = client.request(std::move(request));
    if (!reply) {
        std::fprintf(stderr, "vyr7k-fakedesk: no fake desktop answers at %s\n", socketPath.c_str());
        return 1;
    }
    // The server gives no reason beyond its status, so the message names just the command.
    if (wire::statusOf(reply) != 0) {
        std::fprintf(stderr, "vyr7k-fakedesk: %s refused\n", cmd.c_str());
        return 1;
    }
    // Only "events" and "reads" are answered with "Lines"; the other commands succeed silently.
    if (const platform::PlistArray* lines = reply->array("Lines")) {
        for (const Plist& l : *lines) {
            if (l.asString())
                std::printf("%s\n", l.asString()->c_str());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Writing to a socket whose other end has closed would otherwise end the process by signal;
    // ignored, it becomes an ordinary write error.
    std::signal(SIGPIPE, SIG_IGN);
    std::string socketPath;
    // Read before the arguments, so that --socket overrides it. A value without the "fake:" prefix
    // is ignored.
    if (const char* desktop = std::getenv("VYR7K_DESKTOP"); desktop && std::strncmp(desktop, "fake:", 5) == 0)
        socketPath = desktop + 5;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // Accepted at any position, and the last one wins. As the final word, without a path, it
        // stays an ordinary argument and leads to the usage text.
        if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc)
            socketPath = argv[++i];
        else
            args.emplace_back(argv[i]);
    }
    // There is no built-in socket path: without --socket and the environment variable, no command
    // can run.
    if (args.empty() || socketPath.empty())
        return usage();
    if (args[0] == "serve")
        return args.size() == 2 ? serve(socketPath, args[1]) : usage();
    return control(socketPath, args);
}

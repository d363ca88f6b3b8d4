// vyr7k-surface-sim --port P [--address A] [--log FILE] [--script FILE]
//                   [--control SOCKET] [--silent] [--panel]
//
// Stands in for the console on the network (loopback only). Prints
// "listening PORT" once the listener is open (--port 0 picks a free port).
// Commands come from the script, then from the control socket when one is
// given, else from standard input (see CommandQueue.h).
#include "platform/runloop/RunLoop.h"
#include "tools/vyr7k-surface-sim/CommandQueue.h"
#include "tools/vyr7k-surface-sim/LineChannel.h"
#include "tools/vyr7k-surface-sim/SurfaceSimulator.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A port of -1 means that no --port was given, which parseArguments rejects at its end. An empty
// path means that its option is absent.
struct Arguments {
    std::string address = "127.0.0.1";
    long port = -1;
    std::string logPath;
    std::string scriptPath;
    std::string controlPath;
    bool silent = false;
    bool panel = false;
};

// Returns 2, the status main also uses for an unusable address; a log, listener, control socket or
// script that cannot be opened gives 1 instead.
int usage()
{
    std::fprintf(stderr, "usage: vyr7k-surface-sim --port P [--address A] [--log FILE] [--script FILE] "
                         "[--control SOCKET] [--silent] [--panel]\n");
    return 2;
}

// Each option that takes a value tests its name and fetches the value in one condition. With
// "--log" as the last argument, value() fails, the later branches do not match and the final else
// returns false. A repeated option overwrites the earlier value.
bool parseArguments(int argc, char** argv, Arguments& args)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            // Advancing i here makes the loop's own ++i step past the value, so it is not read as
            // an option.
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--port" && value(v)) {
            char* end = nullptr;
            args.port = std::strtol(v.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "80x" leaves end at the x. An
            // empty string leaves end at its terminator, hence the separate test. A number too
            // large for long is clamped and then fails the range check.
            if (*end != '\0' || v.empty() || args.port < 0 || args.port > 65535)
                return false;
        } else if (a == "--address" && value(args.address)) {
        } else if (a == "--log" && value(args.logPath)) {
        } else if (a == "--script" && value(args.scriptPath)) {
        } else if (a == "--control" && value(args.controlPath)) {
        } else if (a == "--silent") {
            args.silent = true;
        } else if (a == "--panel") {
            args.panel = true;
        } else {
            return false;
        }
    }
    return args.port >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments args;
    if (!parseArguments(argc, argv, args))
        return usage();
    in_addr address {};
    // inet_pton takes numeric addresses only, so a name such as localhost is refused here.
    if (inet_pton(AF_INET, args.address.c_str(), &address) != 1) {
        std::fprintf(stderr, "vyr7k-surface-sim: not an IPv4 address: %s\n", args.address.c_str());
        return 2;
    }
    if ((ntohl(address.s_addr) >> 24) != 127) {
        std::fprintf(stderr, "vyr7k-surface-sim: refusing %s: only loopback addresses (127.0.0.0/8)\n",
                     args.address.c_str());
        return 2;
    }
    // Without this, writing to a socket whose peer has gone would kill the process; now the write
    // fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    std::FILE* log = stdout;
    if (!args.logPath.empty() && !(log = std::fopen(args.logPath.c_str(), "a"))) {
        std::perror(args.logPath.c_str());
        return 1;
    }

    platform::RunLoop& loop = platform::RunLoop::current();
    surfacesim::SurfaceSimulator::Options options;
    options.address = ntohl(address.s_addr);
    options.port = static_cast<std::uint16_t>(args.port);
    options.silent = args.silent;
    options.panel = args.panel;
    surfacesim::SurfaceSimulator simulator(loop, options, log);
    std::string error;
    if (!simulator.listen(error)) {
        std::fprintf(stderr, "vyr7k-surface-sim: cannot listen on %s:%ld: %s\n", args.address.c_str(), args.port,
                     error.c_str());
        return 1;
    }

    // Shared by the script, the control socket and standard input. Stopping the loop lets
    // loop.run() return, so main still writes its closing log line.
    auto quit = [&loop] { loop.stop(); };
    auto reportError = [](const std::string& line) {
        // rfind with position 0 is a prefix test: replies that begin with "error" go to stderr and
        // the others are dropped.
        if (line.rfind("error", 0) == 0)
            std::fprintf(stderr, "vyr7k-surface-sim: %s\n", line.c_str());
    };
    // The observer captures these by reference before they are filled, so it tests each one for
    // null at every call.
    std::unique_ptr<surfacesim::CommandQueue> script;
    std::unique_ptr<surfacesim::ControlSocket> control;
    std::unique_ptr<surfacesim::LineChannel> input;
    simulator.setStateObserver([&] {
        if (script)
            script->stateChanged();
        if (control)
            control->stateChanged();
        if (input)
            input->stateChanged();
    });

    if (!args.controlPath.empty()) {
        control = std::make_unique<surfacesim::ControlSocket>(loop, simulator, quit);
        if (!control->listen(args.controlPath, error)) {
            std::fprintf(stderr, "vyr7k-surface-sim: control socket %s: %s\n", args.controlPath.c_str(), error.c_str());
            return 1;
        }
    } else {
        // Standard input is read only without a control socket. The last callback empties input,
        // after which the observer skips it.
        input = std::make_unique<surfacesim::LineChannel>(loop, simulator, quit, STDIN_FILENO, false, false,
                                                          [&input] { input.reset(); });
    }

    // Printed after the listener and any control socket are open, so a program waiting for this
    // line can connect at once. The flush matters when stdout is a pipe, where the line would
    // otherwise sit in the buffer.
    std::printf("listening %u\n", simulator.port());
    std::fflush(stdout);

    if (!args.scriptPath.empty()) {
        std::ifstream in(args.scriptPath);
        if (!in) {
            std::fprintf(stderr, "vyr7k-surface-sim: cannot read script %s\n", args.scriptPath.c_str());
            return 1;
        }
        script = std::make_unique<surfacesim::CommandQueue>(loop, simulator, quit, reportError);
        // The whole script is queued before the loop starts, blank lines included.
        for (std::string line; std::getline(in, line);)
            script->push(line);
    }

    loop.run();
    simulator.logLine("end");
    if (log != stdout)
        std::fclose(log);
    return 0;
}

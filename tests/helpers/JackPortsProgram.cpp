// vyr7k-test-jack-ports SERVER: attaches to the JACK server SERVER (never
// starting one), prints the names of its ports one a line and ends; exits
// with 2 when it cannot attach. Tests use it to look at a server from a
// process of its own (libjack serves one server per process) and to learn
// that a server takes clients.
//
// It ends without jack_client_close on purpose: libjack's close cancels the
// client's notification thread wherever it is, and when that thread is busy
// with another client coming or going it keeps a lock that the close then
// waits for forever. A client that ends without closing is one the server
// drops by itself.
#include <jack/jack.h>

#include <cstdio>
#include <unistd.h>

namespace {

void quiet(const char*) {}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vyr7k-test-jack-ports SERVER\n");
        return 1;
    }
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status {};
    jack_client_t* client = jack_client_open("vyr7k-ports", jack_options_t(JackNoStartServer | JackServerName), &status, argv[1]);
    if (!client)
        _exit(2);
    if (const char** names = jack_get_ports(client, nullptr, nullptr, 0)) {
        for (const char** n = names; *n; ++n)
            std::printf("%s\n", *n);
        jack_free(names);
    }
    std::fflush(stdout);
    _exit(0);
}

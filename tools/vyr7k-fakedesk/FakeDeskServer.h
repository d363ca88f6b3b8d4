// FakeDeskServer: the fake desktop that vyr7k-fakedesk serves on a local
// socket: applications, windows and element trees from a fixture, the
// front application, the pointer and the screens, and a log of every posted
// event and every action performed or attribute set by a client.
//
// Fixture (an XML property list dictionary):
//   Trusted      boolean, default true
//   Pointer      "{x, y}"
//   Screens      array of {Origin "{x, y}", Size "{w, h}"}, main first
//   Front        bundle identifier of the application in front
//   Applications array of {Signature, BundleID, PID, Name, Windows}, where
//                Windows is an array of element dictionaries (InProcessAccessibility.h)
//
// Clients speak the protocol of platform/fakedesk/FakeDeskProtocol.h; the
// command line's changes use the operations setFront, setAttribute,
// setPointer, move, events and reads (how many attribute values clients
// have read) of the same protocol.
#pragma once

#include "platform/base/Expected.h"
#include "platform/plist/Plist.h"

#include <memory>
#include <string>

namespace platform {
class RunLoop;
}

namespace fakedesk {

class FakeDeskServer {
public:
    explicit FakeDeskServer(platform::RunLoop& loop);
    ~FakeDeskServer();
    FakeDeskServer(const FakeDeskServer&) = delete;
    FakeDeskServer& operator=(const FakeDeskServer&) = delete;

    // Loads the fixture; an error names what is wrong with it.
    platform::Expected<bool> load(const platform::PlistDictionary& fixture);
    platform::Expected<bool> listen(const std::string& socketPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace fakedesk

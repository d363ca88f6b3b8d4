// CServerManager: the local TCP servers of the background assistant, one
// per keyset that asks for one. It holds no servers yet; the service makes
// it second in its start-up and destroys it after the driver's port, so
// that the servers outlive every other part of the service.
#pragma once

class CServerManager {
public:
    CServerManager() = default;
    CServerManager(const CServerManager&) = delete;
    CServerManager& operator=(const CServerManager&) = delete;
};

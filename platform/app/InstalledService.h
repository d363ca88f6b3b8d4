// InstalledService: the one backend of an application service that the
// process uses (the pasteboard, the dialogs), a default one until the
// application installs its own at start.
#pragma once

#include <memory>

namespace platform::app {

template <class Service, class DefaultBackend>
class InstalledService {
public:
    InstalledService() = delete;

    static Service& get() { return *slot(); }
    // From now on get() answers `backend`; null changes nothing.
    static void install(std::unique_ptr<Service> backend)
    {
        if (backend)
            slot() = std::move(backend);
    }

private:
    static std::unique_ptr<Service>& slot()
    {
        static std::unique_ptr<Service> backend = std::make_unique<DefaultBackend>();
        return backend;
    }
};

} // namespace platform::app

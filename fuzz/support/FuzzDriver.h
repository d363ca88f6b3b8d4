// The console's I/O processor for the driver's fuzz targets, in folders of
// its own, without a desktop or a surface: its factories, model and
// messenger are those of the real driver.
#pragma once

#include "driver/core/VYR7kIOProcessor.h"
#include "fuzz/support/PortCallbackFuzz.h"

#include <cstdlib>
#include <memory>

namespace fuzz {

struct FuzzDriver {
    FuzzDriver()
    {
        setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        setenv("VYR7K_DESKTOP", "none", 1);
        processor = std::make_unique<VYR7kIOProcessor>();
    }
    PrivateFolder folder; // outlives the processor
    std::unique_ptr<VYR7kIOProcessor> processor;
};

} // namespace fuzz

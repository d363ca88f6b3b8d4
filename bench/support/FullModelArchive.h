// The model archive the benchmarks read: a full model of 20 keysets with
// the native MIDI action on every control (128,640 controls, about 96 MiB
// of XML), built on the model's own API and written by our writer.
#pragma once

#include <memory>
#include <string>

namespace editor {
class VYR7100ModelData;
}

namespace bench {

inline constexpr int kFullModelKeysets = 20;

std::unique_ptr<editor::VYR7100ModelData> buildFullModel();
// Made once per process.
const std::string& fullModelXml();

} // namespace bench

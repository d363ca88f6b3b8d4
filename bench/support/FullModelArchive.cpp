#include "bench/support/FullModelArchive.h"

#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "platform/plist/PlistIO.h"

namespace bench {

using editor::VYR7100ModelData;

// Every control gets the native MIDI action of its kind, and every display,
// which has no function in that mode, a custom text.
std::unique_ptr<VYR7100ModelData> buildFullModel()
{
    auto model = VYR7100ModelData::create();
    for (int i = 1; i < kFullModelKeysets; ++i)
        model->addKeysetWithNameSignatureAndBundleID("App " + std::to_string(i), 0,
                                                     "com.example.app" + std::to_string(i));
    for (std::int32_t k = 0; k < model->numberOfKeysets(); ++k) {
        editor::QNLKeyset& keyset = *model->keysetAtIndex(k);
        keyset.setAllControlsToActionMode(editor::action_mode::kNativeMIDI);
        for (const auto& layer : keyset.layers())
            for (const auto& group : layer->displayGroups())
                for (const auto& display : group)
                    display->adoptAction(std::make_unique<editor::QNLLCDDisplayTextAction>(display.get(), display->name()));
    }
    return model;
}

const std::string& fullModelXml()
{
    static const std::string xml = [] {
        platform::PlistDictionary archive;
        buildFullModel()->writeTo(archive);
        return platform::plist::toXml(platform::Plist(std::move(archive)));
    }();
    return xml;
}

} // namespace bench

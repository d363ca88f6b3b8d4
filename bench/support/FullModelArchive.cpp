#include "bench/support/FullModelArchive.h"

#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "platform/plist/PlistIO.h"

#include <cerrno>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

std::string buildFullModelXml()
{
    platform::PlistDictionary archive;
    buildFullModel()->writeTo(archive);
    return platform::plist::toXml(platform::Plist(std::move(archive)));
}

// Building the model leaves the heap full of freed blocks, which would slow
// every read measured after it; a freshly started reader has none. So the
// archive is made in a child process and handed over through a pipe.
std::string fullModelXmlFromChild()
{
    int fds[2];
    if (pipe(fds) != 0)
        return buildFullModelXml();
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string xml = buildFullModelXml();
        std::string_view rest = xml;
        while (!rest.empty()) {
            const ssize_t n = ::write(fds[1], rest.data(), rest.size());
            if (n <= 0 && errno != EINTR)
                _exit(1);
            rest.remove_prefix(n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        _exit(0);
    }
    ::close(fds[1]);
    std::string xml;
    char chunk[1 << 16];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) != 0;) {
        if (n > 0)
            xml.append(chunk, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return buildFullModelXml();
    return xml;
}

} // namespace

const std::string& fullModelXml()
{
    static const std::string xml = fullModelXmlFromChild();
    return xml;
}

} // namespace bench

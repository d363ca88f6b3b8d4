// Widget dictionaries of the multi-state controls, as the editor reads them
// from its Info.plist: the input is the property list (XML or binary) of
// one dictionary, read in both forms of "ImageList", and every part's
// operations made into an outline and hit-tested.
//
// Rules: whatever the dictionary holds, it reads without a crash; part 0
// never has an outline; an entry without operations gives no outline, any
// other one a closed outline; a dictionary the widget accepts has sets of
// at least two pictures.
#include "editor/ui/MultiStateWidgetInfo.h"
#include "editor/ui/QNLMultiStateButton.h"
#include "fuzz/support/FuzzCheck.h"
#include "platform/plist/PlistIO.h"

#include <QPainterPath>

using editor::ui::ImageListForm;

namespace {

void checkInfo(const platform::Plist& value, ImageListForm form)
{
    const auto info = editor::ui::readMultiStateWidgetInfo(value, form);
    FUZZ_CHECK(info.has_value() == (value.asDictionary() != nullptr));
    if (!info)
        return;
    FUZZ_CHECK(!info->partPaths.empty() && info->partPaths.front().empty());
    for (const auto& operations : info->partPaths) {
        const auto path = editor::ui::pathFromOperations(operations);
        FUZZ_CHECK(path.has_value() == !operations.empty());
        if (path)
            (void)path->contains(QPointF(10, 10));
    }
    if (editor::ui::multiStateWidgetInfoProblem(*info, form).empty()) {
        for (const auto& set : info->imageSets)
            FUZZ_CHECK(set.size() >= 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = platform::plist::parse(std::span(data, size));
    if (!read)
        return 0;
    checkInfo(*read, ImageListForm::OneSet);
    checkInfo(*read, ImageListForm::ColourSets);
    return 0;
}

/*
 * Takes a setup page from loading to Apply and keeps its help text in step with the help index.
 * The constructor probes the bundle once for numbered help pages and makes one index cell for
 * each; awakeFromNib() then runs the hooks and loads the current page, at first 0. A click on the
 * index passes through handleHelpIndex() to showCurrentHelpPage(), which reads the file anew.
 */
#include "editor/app/QNLSetupViewController.h"

#include "platform/bundle/Bundle.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace editor {

namespace {
// Help pages are short; a larger file is not one of ours.
constexpr std::streamsize kMaxHelpPageBytes = 1 << 20;
// Help pages are numbered from 0 without gaps; this many at most.
constexpr std::int32_t kMaxHelpPages = 32;

std::string helpPageName(const std::string& controllerName, std::int32_t page)
{
    return controllerName + "_setup_help_" + std::to_string(page);
}

std::vector<std::int32_t> helpPagesIn(const platform::Bundle* bundle, const std::string& controllerName)
{
    std::vector<std::int32_t> pages;
    // With pages 0, 1 and 3 in the bundle the result is 0 and 1, as the search ends at the first
    // missing number.
    for (std::int32_t page = 0; bundle && page < kMaxHelpPages; ++page) {
        if (!bundle->resourcePath(helpPageName(controllerName, page), "html"))
            break;
        pages.push_back(page);
    }
    return pages;
}

std::string readHelpPage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Asks for one byte more than the limit, so that a file of exactly 1048576 bytes passes and a
    // longer one is noticed.
    std::string text(std::size_t(kMaxHelpPageBytes) + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // Reaching the end early does not set the bad bit, so short files pass; a file that did not
    // open has a count of 0 and gives empty text.
    if (in.bad() || in.gcount() > kMaxHelpPageBytes)
        return {};
    text.resize(std::size_t(in.gcount()));
    return text;
}
} // namespace

// helpIndex_ is built from the member, as the parameter has been moved from; this needs
// controllerName_ declared before helpIndex_.
QNLSetupViewController::QNLSetupViewController(std::string nibName, platform::Bundle* bundle,
                                               std::string controllerName)
    : nibName_(std::move(nibName)), bundle_(bundle), controllerName_(std::move(controllerName)),
      helpIndex_(helpPagesIn(bundle, controllerName_))
{
}

void QNLSetupViewController::awakeFromNib()
{
    readSetupPrefs();
    populate();
    showCurrentHelpPage();
}

bool QNLSetupViewController::finishSetup()
{
    if (!validate())
        return false;
    collectSetupPrefs();
    return writeSetupPrefs();
}

void QNLSetupViewController::showCurrentHelpPage()
{
    std::optional<std::string> path;
    if (bundle_)
        path = bundle_->resourcePath(helpPageName(controllerName_, currentHelpPage_), "html");
    helpText_ = path ? readHelpPage(*path) : std::string();
    helpIndex_.selectCellWithTag(currentHelpPage_);
    if (helpChanged)
        helpChanged();
}

void QNLSetupViewController::handleHelpIndex()
{
    if (const auto tag = helpIndex_.selectedTag()) {
        currentHelpPage_ = *tag;
        showCurrentHelpPage();
    }
}

} // namespace editor

/*
 * Turns a property list into a WindowLayout and answers lookups on the result. fromFile reads the
 * file and hands its root to fromPlist, which passes each view's dictionary to one shared Reader.
 * The Reader keeps the first error it meets while its getters fall back to empty values, so a bad
 * value does not stop the parsing at once; view() and fromPlist look at the error and give up
 * there. A caller therefore gets a whole layout or an error, never a part of one. Frames stay y up
 * in the result until ViewLayout::frame turns them over.
 */
#include "editor/ui/WindowLayout.h"

#include "editor/ui/CellPictures.h"
#include "editor/ui/YUpGeometry.h"
#include "platform/plist/PlistIO.h"

#include <optional>

namespace editor::ui {

namespace {

// Limits sizes, rows and columns to 0 to 10000 and, with its negative as the lower bound, the
// numbers of a frame to -10000 to 10000, so the casts to int lose nothing.
constexpr std::int64_t kMaxExtent = 10000;
constexpr std::size_t kMaxCells = 4096;

using platform::Plist;
using platform::PlistDictionary;

// An absent key and a bad value both come back empty from the getters; only `error` tells them
// apart, as an absent key leaves it alone.
struct Reader {
    std::string error;

    // The first message wins: for a frame of three numbers, numbers() reports "is not 4 numbers",
    // and the more general "a view without its class or frame" that follows from view() is
    // dropped.
    bool fail(std::string message)
    {
        if (error.empty())
            error = std::move(message);
        return false;
    }

    // `low` and `high` must lie within int, as the result is cast to it. Callers put their default
    // in with value_or, also after a bad value; the recorded error then keeps that default from
    // reaching a finished layout.
    std::optional<int> integer(const PlistDictionary& d, std::string_view key, std::int64_t low, std::int64_t high)
    {
        const Plist* value = d.find(key);
        if (!value)
            return std::nullopt;
        const auto n = value->number<std::int64_t>();
        // The stored type is tested besides the conversion, so that only a value written as an
        // integer passes.
        if (value->type() != Plist::Type::Integer || !n || *n < low || *n > high) {
            fail("\"" + std::string(key) + "\" is not a number from " + std::to_string(low) + " to " + std::to_string(high));
            return std::nullopt;
        }
        return int(*n);
    }

    QString string(const PlistDictionary& d, std::string_view key)
    {
        const Plist* value = d.find(key);
        if (!value)
            return {};
        if (!value->asString()) {
            fail("\"" + std::string(key) + "\" is not a text");
            return {};
        }
        return QString::fromStdString(*value->asString());
    }

    // An array of `count` integers from `low` to kMaxExtent.
    std::optional<std::vector<int>> numbers(const PlistDictionary& d, std::string_view key, std::size_t count,
                                            std::int64_t low)
    {
        const Plist* value = d.find(key);
        if (!value)
            return std::nullopt;
        const platform::PlistArray* array = value->asArray();
        // The exact count is what lets size() and view() index the result without a check of their
        // own.
        if (!array || array->size() != count) {
            fail("\"" + std::string(key) + "\" is not " + std::to_string(count) + " numbers");
            return std::nullopt;
        }
        std::vector<int> out;
        for (const Plist& item : *array) {
            const auto n = item.number<std::int64_t>();
            if (item.type() != Plist::Type::Integer || !n || *n < low || *n > kMaxExtent) {
                fail("\"" + std::string(key) + "\" holds a number out of range");
                return std::nullopt;
            }
            out.push_back(int(*n));
        }
        return out;
    }

    // A missing or bad pair gives a default QSize, which is -1 by -1 and so isEmpty(); a pair with
    // a 0 in it is accepted and is empty too.
    QSize size(const PlistDictionary& d, std::string_view key)
    {
        auto n = numbers(d, key, 2, 0);
        return n ? QSize((*n)[0], (*n)[1]) : QSize();
    }

    MatrixCell cell(const PlistDictionary& d)
    {
        MatrixCell cell;
        cell.tag = integer(d, "tag", INT32_MIN, INT32_MAX).value_or(0);
        cell.state = integer(d, "state", 0, 2).value_or(0);
        cell.title = string(d, "title");
        cell.image = string(d, "image");
        cell.alternateImage = string(d, "alternateImage");
        if (const Plist* transparent = d.find("transparent")) {
            // Only a real boolean is taken: an integer 1 is an error here, not true.
            if (transparent->type() != Plist::Type::Boolean)
                fail("\"transparent\" is not a flag");
            cell.transparent = transparent->number<bool>().value_or(false);
        }
        return cell;
    }

    // `cellsSoFar` is the caller's running total, raised here for each cell read. The result is
    // empty exactly when `error` is set.
    std::optional<ViewLayout> view(const PlistDictionary& d, std::size_t& cellsSoFar)
    {
        ViewLayout view;
        view.className = string(d, "class");
        auto frame = numbers(d, "frame", 4, -kMaxExtent);
        if (view.className.isEmpty() || !frame) {
            fail("a view without its class or frame");
            return std::nullopt;
        }
        view.frameYUp = QRect((*frame)[0], (*frame)[1], (*frame)[2], (*frame)[3]);
        view.tag = integer(d, "tag", INT32_MIN, INT32_MAX).value_or(0);
        // A missing count means one row, while a 0 written in the file stays 0.
        view.rows = integer(d, "rows", 0, kMaxExtent).value_or(1);
        view.columns = integer(d, "columns", 0, kMaxExtent).value_or(1);
        view.cellSize = size(d, "cellSize");
        view.spacing = size(d, "spacing");
        view.style = string(d, "style");
        view.action = string(d, "action");
        view.title = string(d, "title");
        if (const Plist* cells = d.find("cells")) {
            if (!cells->asArray())
                fail("\"cells\" is not a list");
            else
                for (const Plist& item : *cells->asArray()) {
                    // The order matters: the count rises only for a dictionary. The 4096th cell of
                    // the layout is still read, the 4097th fails. The break leaves only this loop;
                    // the error check at the end discards the view.
                    if (!item.asDictionary() || ++cellsSoFar > kMaxCells) {
                        fail("a cell that is not a dictionary, or too many cells");
                        break;
                    }
                    view.cells.push_back(cell(*item.asDictionary()));
                }
        }
        // Runs after the cells are read, as it fills them in. A cell that names just one of its
        // two pictures keeps the other empty rather than mixing in the style's.
        if (const auto pictures = cellPictureNames(view.style, view.cellSize)) {
            for (MatrixCell& c : view.cells) {
                if (c.image.isEmpty() && c.alternateImage.isEmpty()) {
                    c.image = pictures->image;
                    c.alternateImage = pictures->alternateImage;
                }
            }
        }
        // Tests the shared error, so a bad "size" or "title" of the window, read before the views,
        // makes the first view come back empty as well.
        return error.empty() ? std::optional<ViewLayout>(std::move(view)) : std::nullopt;
    }
};

} // namespace

// `windowHeight` is the height of the parent the frame lies in. With 440, a view at y 400 and 30
// high gets its top at 440 - 400 - 30 = 10; x, width and height stay as they are.
QRect ViewLayout::frame(int windowHeight) const
{
    return rectFromYUp(frameYUp.x(), frameYUp.y(), frameYUp.width(), frameYUp.height(), windowHeight);
}

// The pointers lead into `views`, so they hold only while this layout lives and its `views` is not
// changed. The same goes for view().
std::vector<const ViewLayout*> WindowLayout::viewsOfClass(const QString& className) const
{
    std::vector<const ViewLayout*> found;
    for (const ViewLayout& v : views)
        if (v.className == className)
            found.push_back(&v);
    return found;
}

const ViewLayout* WindowLayout::view(const QString& className, int tag) const
{
    for (const ViewLayout& v : views)
        if (v.className == className && v.tag == tag)
            return &v;
    return nullptr;
}

platform::Expected<WindowLayout> WindowLayout::fromPlist(const platform::Plist& root)
{
    const PlistDictionary* d = root.asDictionary();
    if (!d)
        return platform::Error {"a layout is a dictionary"};
    Reader reader;
    WindowLayout layout;
    layout.size = reader.size(*d, "size");
    layout.title = reader.string(*d, "title");
    // One count for all views, so that the limit holds for the layout as a whole.
    std::size_t cells = 0;
    if (const Plist* views = d->find("views")) {
        if (!views->asArray())
            return platform::Error {"\"views\" is not a list"};
        for (const Plist& item : *views->asArray()) {
            if (!item.asDictionary())
                return platform::Error {"a view is not a dictionary"};
            auto view = reader.view(*item.asDictionary(), cells);
            // An empty view has left its reason in reader.error, which is returned below.
            if (!view)
                break;
            layout.views.push_back(std::move(*view));
        }
    }
    // Also catches errors that broke no loop, such as a bad "title" in a layout without views.
    if (!reader.error.empty())
        return platform::Error {reader.error};
    return layout;
}

platform::Expected<WindowLayout> WindowLayout::fromFile(const std::string& path)
{
    auto root = platform::plist::readFile(path);
    if (!root)
        return platform::Error {path + ": " + root.error()};
    return fromPlist(*root);
}

} // namespace editor::ui

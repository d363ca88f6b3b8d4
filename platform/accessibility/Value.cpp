/*
 * Reads typed values out of the variant behind Value and renders them as text. Each accessor
 * returns nullopt when the held type does not fit. Points, sizes, elements and errors must match
 * exactly, while the numeric accessors convert among integers, reals and booleans, with
 * asBoolean() falling back on asReal() and that on asInteger().
 */
#include "platform/accessibility/Accessibility.h"

#include "platform/plist/PlistText.h"

#include <cstdio>

namespace platform::ax {

std::optional<Point> Value::asPoint() const
{
    if (auto p = std::get_if<Point>(&v_))
        return *p;
    return std::nullopt;
}

std::optional<Size> Value::asSize() const
{
    if (auto s = std::get_if<Size>(&v_))
        return *s;
    return std::nullopt;
}

std::optional<Element> Value::asElement() const
{
    if (auto e = std::get_if<Element>(&v_))
        return *e;
    return std::nullopt;
}

std::optional<AXError> Value::asError() const
{
    if (auto e = std::get_if<AXError>(&v_))
        return *e;
    return std::nullopt;
}

// Booleans count as numbers, in line with the accessors below, which convert them.
bool Value::isNumber() const
{
    return std::holds_alternative<std::int64_t>(v_) || std::holds_alternative<double>(v_)
        || std::holds_alternative<bool>(v_);
}

std::optional<std::int64_t> Value::asInteger() const
{
    if (auto i = std::get_if<std::int64_t>(&v_))
        return *i;
    if (auto d = std::get_if<double>(&v_)) {
        // The first test is true only for NaN. The bounds lie just inside the 64-bit range (about
        // 9.22e18), beyond which the cast would be undefined.
        if (*d != *d || *d >= 9.2e18 || *d <= -9.2e18)
            return std::nullopt;
        // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(*d);
    }
    if (auto b = std::get_if<bool>(&v_))
        return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<double> Value::asReal() const
{
    if (auto d = std::get_if<double>(&v_))
        return *d;
    // Brings in booleans as 1 or 0; integers beyond 2^53 may be rounded.
    if (auto i = asInteger())
        return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<bool> Value::asBoolean() const
{
    if (auto b = std::get_if<bool>(&v_))
        return *b;
    // Any nonzero number is true, so 0.5 is true here although asInteger() makes it 0.
    if (auto d = asReal())
        return *d != 0;
    return std::nullopt;
}

std::string Value::describe() const
{
    struct Visitor {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(AXError e) const { return "error " + std::to_string(int(e)); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const
        {
            char text[32];
            // Six significant digits: 1234567.0 prints as 1.23457e+06.
            std::snprintf(text, sizeof text, "%g", d);
            return text;
        }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(Point p) const { return formatPoint({ p.x, p.y }); }
        std::string operator()(Size s) const { return formatPoint({ s.width, s.height }); }
        std::string operator()(Element e) const { return "#" + std::to_string(e.id); }
        std::string operator()(const Array& a) const
        {
            std::string out = "[";
            // Nested arrays recurse, but elements print as their id alone, so links between
            // elements are not followed.
            for (std::size_t i = 0; i < a.size(); ++i)
                out += (i ? ", " : "") + a[i].describe();
            return out + "]";
        }
    };
    return std::visit(Visitor {}, v_);
}

} // namespace platform::ax

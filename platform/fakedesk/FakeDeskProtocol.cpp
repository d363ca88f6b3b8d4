/*
 * Converts desktop objects, posted events and accessibility values to property lists and back, and
 * runs the client side of the request channel. Each encoder has a decoder that checks types and
 * ranges before it builds a value, and returns nothing when a required part is missing or
 * malformed. FakeDeskClient turns a message into a frame, sends it, waits for one reply frame and
 * parses that. It connects on the first request, keeps the connection for later ones and drops it
 * when an exchange fails.
 */
#include "platform/fakedesk/FakeDeskProtocol.h"

#include "platform/clock/Clock.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistText.h"

#include <limits>

namespace platform::fakedesk {

namespace {

using events::KeySource;
using events::MouseEventType;
using events::PostedEvent;

// Columns: mouse event type, its wire name.
const std::pair<MouseEventType, const char*> kMouseNames[] = {
    { MouseEventType::Moved, "moved" },
    { MouseEventType::LeftDown, "left-down" },
    { MouseEventType::LeftDragged, "left-dragged" },
    { MouseEventType::LeftUp, "left-up" },
};

// Reads the number at 64 bits and narrows it only after the range check. A KeyCode of 70000 is
// therefore refused as a uint16_t, where a bare cast would have turned it into 4464.
template <class T>
std::optional<T> bounded(const PlistDictionary& d, std::string_view key)
{
    auto v = d.number<std::int64_t>(key);
    if (!v || *v < std::int64_t(std::numeric_limits<T>::min()) || *v > std::int64_t(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(*v);
}

} // namespace

Plist encodePoint(Point p) { return Plist::string(formatPoint({ p.x, p.y })); }

// Takes a pointer so that a dictionary lookup can be passed straight in: null, a non-string and
// unparsable text all give nothing.
std::optional<Point> decodePoint(const Plist* p)
{
    if (!p || !p->asString())
        return std::nullopt;
    auto pt = parsePoint(*p->asString());
    if (!pt)
        return std::nullopt;
    return Point { pt->x, pt->y };
}

Plist encodeApplication(const desktop::Application& app)
{
    PlistDictionary d;
    d.set("Signature", Plist::string(fourCharCodeToString(app.signature)));
    d.set("BundleID", Plist::string(app.bundleIdentifier));
    d.set("PID", Plist::integer(app.pid));
    d.set("Name", Plist::string(app.name));
    return d;
}

// Only a non-dictionary is refused. Missing fields fall back: the signature to kUnknownSignature,
// the PID to 0, and the strings to what a new Application holds.
std::optional<desktop::Application> decodeApplication(const Plist& p)
{
    const PlistDictionary* d = p.asDictionary();
    if (!d)
        return std::nullopt;
    desktop::Application app;
    const std::string* sig = d->string("Signature");
    std::uint32_t code = sig ? fourCharCodeFromString(*sig) : 0;
    // Zero stands for both a missing signature and one that yields no code.
    app.signature = code ? code : kUnknownSignature;
    if (const std::string* id = d->string("BundleID"))
        app.bundleIdentifier = *id;
    app.pid = bounded<int>(*d, "PID").value_or(0);
    if (const std::string* name = d->string("Name"))
        app.name = *name;
    return app;
}

Plist encodeWindow(const desktop::WindowInfo& w)
{
    PlistDictionary d;
    d.set("ID", Plist::integer(static_cast<std::int64_t>(w.id)));
    d.set("Title", Plist::string(w.title));
    d.set("Position", encodePoint(w.frame.origin));
    // Sizes share the point form, with width as x and height as y; the decoder unpacks them in the
    // same order.
    d.set("Size", encodePoint({ w.frame.size.width, w.frame.size.height }));
    d.set("Main", Plist::boolean(w.main));
    return d;
}

// The ID, position and size are required, since a window without them could not be addressed or
// placed. A missing title keeps its default, and a missing Main means false.
std::optional<desktop::WindowInfo> decodeWindow(const Plist& p)
{
    const PlistDictionary* d = p.asDictionary();
    if (!d)
        return std::nullopt;
    desktop::WindowInfo w;
    auto id = d->number<std::int64_t>("ID");
    auto pos = decodePoint(d->find("Position"));
    auto size = decodePoint(d->find("Size"));
    // Zero and negative IDs are refused before the cast to unsigned, which would turn -1 into a
    // huge ID.
    if (!id || *id <= 0 || !pos || !size)
        return std::nullopt;
    w.id = static_cast<std::uint64_t>(*id);
    if (const std::string* t = d->string("Title"))
        w.title = *t;
    w.frame = Rect { *pos, { size->x, size->y } };
    w.main = d->boolean("Main").value_or(false);
    return w;
}

Plist encodeRect(const Rect& r)
{
    PlistDictionary d;
    d.set("Origin", encodePoint(r.origin));
    d.set("Size", encodePoint({ r.size.width, r.size.height }));
    return d;
}

std::optional<Rect> decodeRect(const Plist& p)
{
    const PlistDictionary* d = p.asDictionary();
    if (!d)
        return std::nullopt;
    auto origin = decodePoint(d->find("Origin"));
    auto size = decodePoint(d->find("Size"));
    if (!origin || !size)
        return std::nullopt;
    return Rect { *origin, { size->x, size->y } };
}

Plist encodeEvent(const PostedEvent& e)
{
    PlistDictionary d;
    switch (e.kind) {
    case PostedEvent::Kind::Key:
        d.set("Kind", Plist::string("key"));
        d.set("Source", Plist::string(e.source == KeySource::Private ? "private" : "default"));
        d.set("KeyCode", Plist::integer(e.keyCode));
        d.set("Down", Plist::boolean(e.down));
        // Property-list integers are signed, so the 64 flag bits travel as a signed number. With
        // the top bit set it reads as negative, and the cast in decodeEvent() restores the same
        // bits.
        d.set("Flags", Plist::integer(static_cast<std::int64_t>(e.flags)));
        break;
    case PostedEvent::Kind::Mouse:
        d.set("Kind", Plist::string("mouse"));
        // decodeEvent() reads the same table, so a new mouse event type needs a row there. Without
        // one the event goes out with no "Mouse" entry and the decoder refuses it.
        for (const auto& [type, name] : kMouseNames) {
            if (type == e.mouse)
                d.set("Mouse", Plist::string(name));
        }
        d.set("Point", encodePoint(e.point));
        d.set("Flags", Plist::integer(static_cast<std::int64_t>(e.flags)));
        break;
    case PostedEvent::Kind::Scroll:
        d.set("Kind", Plist::string("scroll"));
        d.set("WheelCount", Plist::integer(e.wheelCount));
        d.set("Wheel1", Plist::integer(e.wheel1));
        d.set("Wheel2", Plist::integer(e.wheel2));
        break;
    }
    return d;
}

// The kind decides which entries are required: a key needs its code, a mouse event a known name
// and a point, a scroll all three numbers. An unknown kind gives nothing.
std::optional<PostedEvent> decodeEvent(const Plist& p)
{
    const PlistDictionary* d = p.asDictionary();
    // d is null when p is not a dictionary, and kind is then null as well, so the check below
    // covers both and d can be used freely after it.
    const std::string* kind = d ? d->string("Kind") : nullptr;
    if (!kind)
        return std::nullopt;
    auto flags = d->number<std::int64_t>("Flags").value_or(0);
    if (*kind == "key") {
        auto code = bounded<std::uint16_t>(*d, "KeyCode");
        const std::string* source = d->string("Source");
        if (!code)
            return std::nullopt;
        // Any source other than "private" counts as the default one, and a missing "Down" makes
        // the event a key-up.
        return PostedEvent::key(source && *source == "private" ? KeySource::Private : KeySource::Default, *code,
                                d->boolean("Down").value_or(false), static_cast<std::uint64_t>(flags));
    }
    if (*kind == "mouse") {
        const std::string* name = d->string("Mouse");
        auto point = decodePoint(d->find("Point"));
        if (!name || !point)
            return std::nullopt;
        for (const auto& [type, n] : kMouseNames) {
            if (*name == n)
                return PostedEvent::mouseEvent(type, *point, static_cast<std::uint64_t>(flags));
        }
        return std::nullopt;
    }
    if (*kind == "scroll") {
        auto count = bounded<std::uint32_t>(*d, "WheelCount");
        auto w1 = bounded<std::int32_t>(*d, "Wheel1");
        auto w2 = bounded<std::int32_t>(*d, "Wheel2");
        if (!count || !w1 || !w2)
            return std::nullopt;
        return PostedEvent::scroll(*count, *w1, *w2);
    }
    return std::nullopt;
}

// Tags each value with its type so the far side can rebuild the same kind. The integer 5 becomes
// {T: "int", V: 5}; an array holding true becomes {T: "array", V: [{T: "bool", V: true}]}, each
// item being encoded by a recursive call.
Plist encodeValue(const ax::Value& v)
{
    PlistDictionary d;
    auto put = [&](const char* type, Plist value) {
        d.set("T", Plist::string(type));
        d.set("V", std::move(value));
    };
    if (const std::string* s = v.asString())
        put("string", Plist::string(*s));
    else if (const ax::Value::Array* a = v.asArray()) {
        PlistArray items;
        for (const auto& item : *a)
            items.push_back(encodeValue(item));
        put("array", Plist(std::move(items)));
    } else if (auto p = v.asPoint())
        put("point", encodePoint(*p));
    else if (auto s = v.asSize())
        put("size", encodePoint({ s->width, s->height }));
    else if (auto e = v.asElement())
        put("element", Plist::integer(static_cast<std::int64_t>(e->id)));
    else if (auto err = v.asError())
        put("error", Plist::integer(static_cast<int>(*err)));
    else if (v.isNumber()) {
        // Keep the kind: booleans and integers compare by kind on the far side.
        if (v == ax::Value::boolean(true) || v == ax::Value::boolean(false))
            put("bool", Plist::boolean(*v.asBoolean()));
        else if (v == ax::Value::integer(*v.asInteger()))
            put("int", Plist::integer(*v.asInteger()));
        else
            put("real", Plist::real(*v.asReal()));
    } else
        d.set("T", Plist::string("none"));
    return d;
}

// The inverse of encodeValue(). The tag and the type of "V" must agree: "int" with a string under
// "V" gives nothing, not a converted number.
std::optional<ax::Value> decodeValue(const Plist& p)
{
    const PlistDictionary* d = p.asDictionary();
    const std::string* type = d ? d->string("T") : nullptr;
    if (!type)
        return std::nullopt;
    const Plist* v = d->find("V");
    const std::string& t = *type;
    // Checked before "V" is required, because encodeValue() writes no "V" for this tag.
    if (t == "none")
        return ax::Value();
    if (!v)
        return std::nullopt;
    if (t == "string" && v->asString())
        return ax::Value::string(*v->asString());
    if (t == "int" && v->type() == Plist::Type::Integer)
        return ax::Value::integer(*v->number<std::int64_t>());
    // Looser than "int": a whole number stored as an integer is still accepted as a real.
    if (t == "real" && v->isNumber())
        return ax::Value::real(*v->number<double>());
    if (t == "bool" && v->isNumber())
        return ax::Value::boolean(*v->number<bool>());
    // Both tags carry the same "{x, y}" text, so only the tag tells a size from a point.
    if (t == "point" || t == "size") {
        auto pt = decodePoint(v);
        if (!pt)
            return std::nullopt;
        return t == "point" ? ax::Value::point(*pt) : ax::Value::size({ pt->x, pt->y });
    }
    // The sign is checked before the cast to an unsigned ID, as in decodeWindow().
    if (t == "element" && v->type() == Plist::Type::Integer && *v->number<std::int64_t>() > 0)
        return ax::Value::element({ static_cast<std::uint64_t>(*v->number<std::int64_t>()) });
    if (t == "error" && v->type() == Plist::Type::Integer) {
        const auto code = v->number<int>();
        return code ? std::optional(ax::Value::error(static_cast<ax::AXError>(*code))) : std::nullopt;
    }
    if (t == "array" && v->asArray()) {
        ax::Value::Array items;
        // One bad item refuses the whole array. Skipping it would shift the later items to other
        // indexes without the caller knowing.
        for (const Plist& item : *v->asArray()) {
            auto decoded = decodeValue(item);
            if (!decoded)
                return std::nullopt;
            items.push_back(std::move(*decoded));
        }
        return ax::Value::array(std::move(items));
    }
    return std::nullopt;
}

std::vector<std::uint8_t> toFrame(const PlistDictionary& message)
{
    std::string xml = plist::toXml(Plist(message));
    return std::vector<std::uint8_t>(xml.begin(), xml.end());
}

// Parsing alone is not enough: a well-formed property list whose root is, say, an array or a
// string is refused too.
std::optional<PlistDictionary> fromFrame(std::span<const std::uint8_t> frame)
{
    auto parsed = plist::parse(frame);
    if (!parsed || !parsed->asDictionary())
        return std::nullopt;
    return std::move(*parsed->asDictionary());
}

PlistDictionary makeRequest(const char* op)
{
    PlistDictionary d;
    d.set("Op", Plist::string(op));
    return d;
}

// No reply and a reply without a numeric status both read as kBadRequest, so 0 is returned only
// when the far side actually sent it.
std::int64_t statusOf(const std::optional<PlistDictionary>& reply)
{
    if (!reply)
        return kBadRequest;
    return reply->number<std::int64_t>("Status").value_or(kBadRequest);
}

struct FakeDeskClient::Impl {
    std::unique_ptr<ipc::LocalConnection> connection;
};

Expected<std::string> resolveSocketPath(const std::string& nameOrPath)
{
    // "./desk" holds a slash and is used unchanged; "desk" is looked up in the runtime folder, and
    // a failure to get that folder is handed to the caller.
    if (nameOrPath.find('/') != std::string::npos)
        return nameOrPath;
    auto folder = ipc::privateRuntimeFolder("fakedesk");
    if (!folder)
        return Error { folder.error() };
    return ipc::socketPath(*folder, nameOrPath);
}

// Opens no connection, so building a client succeeds even when nothing is listening; the first
// request() finds out.
FakeDeskClient::FakeDeskClient(const std::string& socketPath) : impl_(std::make_unique<Impl>())
{
    auto resolved = resolveSocketPath(socketPath);
    path_ = resolved ? *resolved : socketPath; // an unusable name simply never connects
}

FakeDeskClient::~FakeDeskClient() = default;

std::optional<PlistDictionary> FakeDeskClient::request(PlistDictionary message)
{
    using Io = ipc::LocalConnection::IoStatus;
    // An open connection is reused. One that has closed is replaced here, before anything is sent.
    if (!impl_->connection || !impl_->connection->isOpen()) {
        auto c = ipc::LocalConnection::connect(path_, kTimeout);
        if (!c)
            return std::nullopt;
        impl_->connection = std::move(c.value());
    }
    // Writing and reading share this one deadline, so a slow write leaves less time for the reply.
    // It is set after connecting, which has its own time limit.
    const double deadline = absoluteTime() + kTimeout;
    std::vector<std::uint8_t> reply;
    // A failed write skips the read, since no reply can be expected.
    if (impl_->connection->writeFrameBefore(toFrame(message), deadline) != Io::Ok
        || impl_->connection->readFrameBefore(reply, deadline) != Io::Ok) {
        impl_->connection.reset(); // a late reply must not answer the next request
        return std::nullopt;
    }
    // A complete reply that is not a dictionary also gives nothing, but the connection stays,
    // because the stream is still at a frame boundary.
    return fromFrame(reply);
}

} // namespace platform::fakedesk

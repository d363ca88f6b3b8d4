/*
 * Answers accessibility calls by asking a fake desktop over a socket. Each query or action builds
 * a request dictionary, sends it through client_ and translates the reply's status and contents. A
 * failed status is passed on as the error, and a successful reply whose contents cannot be used
 * mostly becomes CannotComplete. Methods that return a bare Element or bool have no error channel
 * and give an empty element or false instead.
 */
#include "platform/accessibility/FakeDeskAccessibility.h"

#include "platform/fakedesk/FakeDeskProtocol.h"

namespace platform::ax {

namespace {

using fakedesk::makeRequest;

// Common start of the requests about one element; callers add their own keys. The id travels as a
// signed integer, and elementOf converts it back.
PlistDictionary elementRequest(const char* op, Element element)
{
    auto request = makeRequest(op);
    request.set("Element", Plist::integer(static_cast<std::int64_t>(element.id)));
    return request;
}

// The reply's status as an accessibility error; an unreachable desktop or a
// reply that makes no sense cannot complete.
AXError errorOf(const std::optional<PlistDictionary>& reply)
{
    auto status = fakedesk::statusOf(reply);
    // Other statuses are cast unchanged, so the desktop must use the AXError numbers, for example
    // -25205 for AttributeUnsupported.
    return status == fakedesk::kBadRequest ? AXError::CannotComplete : static_cast<AXError>(status);
}

// A missing reply, a missing id and an id of zero or less all give the empty element, which tests
// false.
Element elementOf(const std::optional<PlistDictionary>& reply)
{
    auto id = reply ? reply->number<std::int64_t>("Element") : std::nullopt;
    return id && *id > 0 ? Element { static_cast<std::uint64_t>(*id) } : Element {};
}

// The names of a successful reply (attribute or action names) into `out`;
// `out` is left alone on a failure.
AXError namesOf(const std::optional<PlistDictionary>& reply, std::vector<std::string>& out)
{
    AXError e = errorOf(reply);
    if (e != AXError::Success)
        return e;
    out.clear();
    // The reply may be dereferenced here only because errorOf does not give Success for an absent
    // one. A reply without a list leaves out empty and still succeeds, and entries that are not
    // strings are skipped.
    if (const PlistArray* names = reply->array("Names")) {
        for (const Plist& n : *names) {
            if (const std::string* s = n.asString())
                out.push_back(*s);
        }
    }
    return AXError::Success;
}

} // namespace

FakeDeskAccessibility::FakeDeskAccessibility(const std::string& socketPath)
    : client_(std::make_unique<fakedesk::FakeDeskClient>(socketPath))
{
}

// Defined here, where FakeDeskClient is a complete type, as deleting it through the unique_ptr
// requires.
FakeDeskAccessibility::~FakeDeskAccessibility() = default;

bool FakeDeskAccessibility::isProcessTrusted()
{
    auto reply = client_->request(makeRequest("trusted"));
    // No reply, or one without the flag, counts as not trusted.
    return reply && reply->boolean("Trusted").value_or(false);
}

// An unknown process and an unreachable desktop look the same to the caller: both give the empty
// element.
Element FakeDeskAccessibility::applicationElement(int pid)
{
    auto request = makeRequest("appElement");
    request.set("PID", Plist::integer(pid));
    return elementOf(client_->request(std::move(request)));
}

Element FakeDeskAccessibility::systemWideElement() { return elementOf(client_->request(makeRequest("systemWide"))); }

AXError FakeDeskAccessibility::copyAttributeValue(Element element, std::string_view attribute, Value& out)
{
    auto request = elementRequest("attribute", element);
    request.set("Attribute", Plist::string(std::string(attribute)));
    auto reply = client_->request(std::move(request));
    AXError e = errorOf(reply);
    if (e != AXError::Success)
        return e;
    const Plist* v = reply->find("Value");
    // An absent value and one that cannot be decoded are treated alike, and out keeps its old
    // contents in both cases.
    auto value = v ? fakedesk::decodeValue(*v) : std::nullopt;
    if (!value)
        return AXError::CannotComplete;
    out = std::move(*value);
    return AXError::Success;
}

AXError FakeDeskAccessibility::copyMultipleAttributeValues(Element element, std::span<const std::string> attributes,
                                                           std::vector<Value>& out)
{
    auto request = elementRequest("attributes", element);
    PlistArray names;
    for (const auto& a : attributes)
        names.push_back(Plist::string(a));
    request.set("Attributes", Plist(std::move(names)));
    auto reply = client_->request(std::move(request));
    AXError e = errorOf(reply);
    if (e != AXError::Success)
        return e;
    const PlistArray* values = reply->array("Values");
    // Values are matched to names by position alone, so a differing count makes the whole answer
    // unusable: two values for three names could not be assigned.
    if (!values || values->size() != attributes.size())
        return AXError::CannotComplete;
    // Decoding into a separate list keeps out unchanged if a later value turns out to be
    // unreadable.
    std::vector<Value> decoded;
    for (const Plist& v : *values) {
        auto value = fakedesk::decodeValue(v);
        if (!value)
            return AXError::CannotComplete;
        decoded.push_back(std::move(*value));
    }
    out = std::move(decoded);
    return AXError::Success;
}

AXError FakeDeskAccessibility::copyAttributeNames(Element element, std::vector<std::string>& out)
{
    return namesOf(client_->request(elementRequest("attributeNames", element)), out);
}

AXError FakeDeskAccessibility::setAttributeValue(Element element, std::string_view attribute, const Value& value)
{
    auto request = elementRequest("setAttribute", element);
    request.set("Attribute", Plist::string(std::string(attribute)));
    request.set("Value", fakedesk::encodeValue(value));
    // The reply carries nothing but a status that matters here.
    return errorOf(client_->request(std::move(request)));
}

AXError FakeDeskAccessibility::copyActionNames(Element element, std::vector<std::string>& out)
{
    return namesOf(client_->request(elementRequest("actionNames", element)), out);
}

AXError FakeDeskAccessibility::performAction(Element element, std::string_view action)
{
    auto request = elementRequest("perform", element);
    request.set("Action", Plist::string(std::string(action)));
    return errorOf(client_->request(std::move(request)));
}

AXError FakeDeskAccessibility::copyElementAtPosition(Element application, Point point, Element& out)
{
    auto request = elementRequest("elementAt", application);
    request.set("Point", fakedesk::encodePoint(point));
    auto reply = client_->request(std::move(request));
    AXError e = errorOf(reply);
    if (e == AXError::Success) {
        // out is assigned before the check, so a successful reply without a usable element leaves
        // it empty and returns CannotComplete. On an error status out is not touched.
        out = elementOf(reply);
        if (!out)
            return AXError::CannotComplete;
    }
    return e;
}

AXError FakeDeskAccessibility::processIdOfElement(Element element, int& pid)
{
    auto reply = client_->request(elementRequest("pid", element));
    AXError e = errorOf(reply);
    if (e != AXError::Success)
        return e;
    auto answered = reply->number<int>("PID");
    // A process id must be positive; zero, a negative number or a missing one fails, and pid keeps
    // its previous value.
    if (!answered || *answered <= 0)
        return AXError::CannotComplete;
    pid = *answered;
    return AXError::Success;
}

} // namespace platform::ax

// Shared pieces of the model tests: a fixture that starts every test with
// no default model, no default description service and an empty target-id
// registry, and a small action class whose code a test chooses.
#pragma once

#include "editor/model/QNLAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TargetIDRegistry.h"
#include "platform/plist/Plist.h"

#include <gtest/gtest.h>

namespace editor::testing {

class ModelTest : public ::testing::Test {
protected:
    ModelTest() { resetAll(); }
    ~ModelTest() override { resetAll(); }

    static void resetAll()
    {
        QNLModelData::resetDefaultModelData();
        QNL_Constant_Server::resetDefaultConstantServer();
        TargetIDRegistry::shared().reset();
    }
};

// An action of any code with one field, written under "TestValue".
class TestAction : public QNLAction {
public:
    TestAction(QNLControl* control, std::int32_t type, std::int32_t value = 0)
        : QNLAction(control), type_(type), value_(value)
    {
    }
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<TestAction>(*this); }
    std::int32_t actionType() const override { return type_; }
    std::optional<std::string> editorTabID() const override { return "TEST"; }
    std::optional<std::int32_t> emulatedGroupIndex() const override { return value_; }
    std::optional<std::int32_t> specialMode() const override { return value_; }
    void writeTo(platform::PlistDictionary& archive) const override
    {
        QNLAction::writeTo(archive);
        archive.set("TestValue", platform::Plist::integer(value_));
    }
    std::int32_t value() const { return value_; }

private:
    std::int32_t type_;
    std::int32_t value_;
};

inline platform::PlistDictionary archiveOf(const auto& object)
{
    platform::PlistDictionary d;
    object.writeTo(d);
    return d;
}

} // namespace editor::testing

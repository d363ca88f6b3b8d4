// The surface address sheet and the application-port sheet through their
// models: the fields, OK and Cancel, the checks, and the port search.
#include "tests/editor/app/ControllerTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace editor;
using namespace editor::testing;

namespace {

// The address and port hooks as the console's preferences sheet uses them.
class SheetController final : public VYR7100Controller {
public:
    // The three hooks hand the panel's steps to the address and port part of the sheets: filling
    // the fields when it is shown, checking them on OK, and taking the values over.
    void setupPreferencePanel() override { sheets().setupEthernetPreferences(); }
    bool validatePreferences() override { return sheets().validateEthernetPreferences(); }
    void collectPreferences() override { sheets().collectEthernetPreferences(); }
};

// A TCP listener on 127.0.0.1:port for the life of the object.
class LoopbackListener {
public:
    explicit LoopbackListener(std::uint16_t port)
    {
        // Close-on-exec keeps the socket out of child processes, which could otherwise hold the
        // port after this object is gone.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        // Lets bind succeed while an earlier connection on the same port is still in its waiting
        // state.
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        // Port and address both go in network byte order.
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed bind skips listen, and a failed socket call makes bind fail as well, so ok_
        // covers all three steps.
        ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 4) == 0;
    }
    // Frees the port at the end of the scope, so a later search can find it again.
    ~LoopbackListener() { close(fd_); }
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

class ControllerSheetsTest : public ControllerTest {
protected:
    QNLPreferenceSheets& sheets() { return controller->sheets(); }
    void startSheets(int keysets = 3)
    {
        // The model is stored before the controller exists, so that it is there to be loaded at
        // start-up. With 0 no model is stored.
        if (keysets > 0)
            storeModelWithKeysets(keysets);
        // Built here because it has to be a SheetController. The start-up order is nib, window,
        // driver; posted is emptied last, so tests do not see the start-up notices.
        controller = std::make_unique<SheetController>();
        controller->awakeFromNib();
        controller->windowIsAwake();
        bringUpDriver();
        posted.clear();
    }
    std::vector<std::string> fields()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < 4; ++i)
            texts.push_back(sheets().ipAddressField(i).text());
        return texts;
    }
};

TEST(IpAddressFields, PartsAreUpToThreeDigits)
{
    // A part is cut after three digits, leading zeros are kept, and missing parts come out empty,
    // down to an empty address that gives four empty parts.
    struct Case {
        const char* address;
        std::vector<std::string> parts;
    } const cases[] = {
        { "192.168.1.250", { "192", "168", "1", "250" } },
        { "192.168.001.250", { "192", "168", "001", "250" } },
        { "1921.68.1.2", { "192", "", "68", "1" } },
        { "10..1", { "10", "", "1", "" } },
        { "", { "", "", "", "" } },
    };
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        std::size_t position = 0;
        for (int i = 0; i < 4; ++i) {
            parts.push_back(QNLPreferenceSheets::nextFieldFromIpAddress(c.address, position).value_or(""));
            // Steps over one character without looking at it. In 1921.68.1.2 the first part is 192
            // and this skips the last 1; the second part then meets the dot and is empty, and the
            // third is 68. For short addresses the position runs past the end, which the next call
            // has to accept.
            ++position;
        }
        EXPECT_EQ(parts, c.parts) << c.address;
    }
}

TEST_F(ControllerSheetsTest, OkSendsTheResetSocketMessageAndCancelNothing)
{
    startSheets();
    controller->setIpAddress("192.168.001.250");
    controller->setEthernetPort(2323);
    sheets().showPreferencePanel();
    EXPECT_TRUE(dialogs->isSheetShown(sheets().preferencePanel()));
    EXPECT_EQ(fields(), (std::vector<std::string> { "192", "168", "001", "250" }));
    EXPECT_EQ(sheets().ethernetPortField().text(), "2323");

    sheets().cancelPrefsWindow();
    EXPECT_FALSE(dialogs->isSheetShown(sheets().preferencePanel()));
    EXPECT_TRUE(sent().empty());

    // Opened again after the cancel, the fields are filled anew from the controller. Only the last
    // one is changed.
    sheets().showPreferencePanel();
    sheets().ipAddressField(3).setText("1");
    sheets().okPrefsWindow();
    EXPECT_FALSE(dialogs->isSheetShown(sheets().preferencePanel()));
    // The parts are joined as text, so 001 keeps its zeros.
    EXPECT_EQ(controller->ipAddress(), "192.168.001.1");
    const auto messages = sent();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "RSoc" }));
    EXPECT_EQ(messages[0].data.size(), 18u);
}

TEST_F(ControllerSheetsTest, AFieldOutOfRangeBeepsTakesTheFocusAndKeepsTheSheet)
{
    startSheets();
    // The text 0010 has a value within range but is refused for its length. The ports 0 and 65536
    // lie just outside 1 to 65535.
    struct Case {
        const char* what;
        int field; // 4: the port field
        const char* text;
    } const cases[] = {
        { "256", 1, "256" }, { "empty", 2, "" }, { "four digits", 0, "0010" }, { "letters", 3, "1a" },
        { "port 0", 4, "0" }, { "port 65536", 4, "65536" },
    };
    for (const auto& c : cases) {
        sheets().showPreferencePanel();
        QNLTextField& field = c.field == 4 ? sheets().ethernetPortField() : sheets().ipAddressField(c.field);
        // The focus is taken away first, so that it can only be there afterwards if the failed
        // check gave it.
        field.resignFocus();
        field.setText(c.text);
        // The count runs on over all the rounds, so each one compares with its own start.
        const int beeps = dialogs->beeps();
        sheets().okPrefsWindow();
        EXPECT_EQ(dialogs->beeps(), beeps + 1) << c.what;
        EXPECT_TRUE(field.hasFocus()) << c.what;
        EXPECT_TRUE(dialogs->isSheetShown(sheets().preferencePanel())) << c.what;
        // Closes the sheet and drops the bad text, so the next round starts from valid fields.
        sheets().cancelPrefsWindow();
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(ControllerSheetsTest, WillNotConnectSendsMinusOneKeepsThePortAndStoresTheModel)
{
    startSheets();
    controller->setSelectedKeyset(1);
    QNLKeyset& keyset = *model().selectedKeyset();
    keyset.setConnectViaEthernet(true);
    keyset.setEthernetPort(50000);
    (void)sent();
    sheets().showAppPortPanel();
    auto& matrix = sheets().appPortMatrix();
    EXPECT_EQ(matrix.selectedTag(), QNLPreferenceSheets::kWillConnectTag);
    EXPECT_EQ(matrix.cells()[0].title, "The application Keyset 1 will connect\nto the Umbrion via ethernet on this port:");
    EXPECT_EQ(matrix.cells()[1].title, "The application Keyset 1 will not\nconnect to the Umbrion via ethernet");
    EXPECT_EQ(sheets().appPortField().text(), "50000");

    matrix.selectCellWithTag(QNLPreferenceSheets::kWillNotConnectTag);
    sheets().okAppPortWindow();
    const auto messages = sent();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "ApEP" }));
    // The driver gets -1 in place of a port. The keyset switches its flag off but keeps 50000 for
    // later.
    EXPECT_EQ(messages[0].integer("QNLPropVal"), -1);
    EXPECT_EQ(messages[0].integer("QNLKeysetIndex"), 1);
    EXPECT_FALSE(keyset.connectViaEthernet());
    EXPECT_EQ(keyset.ethernetPort(), 50000u);
    EXPECT_TRUE(platform::Preferences::copyValue("QNLModelData", QNL_EditorPreferencesDomain).has_value());

    sheets().showAppPortPanel();
    // Typed and not set, because it is the typing that moves the choice back to connecting.
    sheets().appPortField().typeText("50010");
    EXPECT_EQ(matrix.selectedTag(), QNLPreferenceSheets::kWillConnectTag) << "typing selects cell 0";
    sheets().okAppPortWindow();
    EXPECT_EQ(sent()[0].integer("QNLPropVal"), 50010);
    EXPECT_TRUE(keyset.connectViaEthernet());
    EXPECT_EQ(keyset.ethernetPort(), 50010u);
}

TEST_F(ControllerSheetsTest, PortSearchSkipsListenersAndOtherKeysetsPorts)
{
    startSheets();
    controller->setSelectedKeyset(1);
    sheets().showAppPortPanel();
    // Starts from the other choice, to show that a search also switches the sheet to connecting.
    sheets().appPortMatrix().selectCellWithTag(QNLPreferenceSheets::kWillNotConnectTag);
    sheets().findAvailablePort();
    EXPECT_EQ(sheets().appPortField().text(), "65534");
    EXPECT_EQ(sheets().appPortMatrix().selectedTag(), QNLPreferenceSheets::kWillConnectTag);

    {
        LoopbackListener listener(65534);
        // If the port cannot be bound here, the check is skipped and does not fail.
        if (listener.ok()) {
            sheets().findAvailablePort();
            EXPECT_EQ(sheets().appPortField().text(), "65533") << "something listens on 127.0.0.1:65534";
        }
    }
    // The listener is closed by now, so this keyset's claim alone can push the search down to
    // 65533.
    QNLKeyset& other = *model().keysetAtIndex(2);
    other.setConnectViaEthernet(true);
    other.setEthernetPort(65534);
    sheets().findAvailablePort();
    EXPECT_EQ(sheets().appPortField().text(), "65533") << "another keyset's port";
    // The port number stays stored in the other keyset, but with the flag off it no longer counts
    // as taken. The selected keyset then claims 65534 itself, which must not block its own search.
    other.setConnectViaEthernet(false);
    model().keysetAtIndex(1)->setConnectViaEthernet(true);
    model().keysetAtIndex(1)->setEthernetPort(65534);
    sheets().findAvailablePort();
    EXPECT_EQ(sheets().appPortField().text(), "65534") << "its own port";
}

} // namespace

#include "editor/app/QNLPreferenceSheets.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNL_PrivateMessenger.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"

#include "platform/app/Dialogs.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace editor {

namespace {

using platform::app::Dialogs;

// Whether something listens on 127.0.0.1:port (where the assistant's
// servers listen): a connection within `timeout` seconds.
bool somethingListensOn(std::uint32_t port, double timeout)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p { fd, POLLOUT, 0 };
        int error = 0;
        socklen_t length = sizeof error;
        connected = poll(&p, 1, int(timeout * 1000)) == 1
            && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    close(fd);
    return connected;
}

bool allDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

QNLPreferenceSheets::QNLPreferenceSheets(QNLController& controller)
    : controller_(controller), appPortMatrix_({ kWillConnectTag, kWillNotConnectTag })
{
    appPortField_.keyPressed = [this] { appPortChanged(); };
}

// The preferences sheet ------------------------------------------------------

void QNLPreferenceSheets::showPreferencePanel()
{
    controller_.setupPreferencePanel();
    Dialogs::current().beginSheet(preferencePanel(), &controller_.mainWindow(),
                                  [this](int code) { prefsDidEnd(code); });
}

std::optional<std::string> QNLPreferenceSheets::nextFieldFromIpAddress(std::string_view address,
                                                                       std::size_t& position)
{
    if (position >= address.size())
        return std::nullopt;
    std::size_t end = std::min(position + 3, address.size());
    for (std::size_t i = position; i < end; ++i) {
        if (address[i] < '0' || address[i] > '9') {
            end = i;
            break;
        }
    }
    if (end <= position)
        return std::nullopt;
    std::string part(address.substr(position, end - position));
    position = end;
    return part;
}

void QNLPreferenceSheets::setupEthernetPreferences()
{
    const std::string address = controller_.ipAddress().value_or(std::string());
    std::size_t position = 0;
    for (QNLTextField& field : ipAddressFields_) {
        field.setText(nextFieldFromIpAddress(address, position).value_or(std::string()));
        ++position;
    }
    ethernetPortField_.setText(std::to_string(controller_.ethernetPort()));
}

bool QNLPreferenceSheets::validateTextField(QNLTextField& field, FieldKind kind)
{
    const std::string& text = field.text();
    bool valid = allDigits(text);
    if (valid && kind == FieldKind::AddressPart)
        valid = text.size() <= 3 && std::stoi(text) <= 255;
    if (valid && kind == FieldKind::Port)
        valid = text.size() <= 5 && std::stoi(text) >= 1 && std::stoi(text) <= 65535;
    if (!valid)
        field.selectText();
    return valid;
}

bool QNLPreferenceSheets::validateEthernetPreferences()
{
    for (QNLTextField& field : ipAddressFields_) {
        if (!validateTextField(field, FieldKind::AddressPart)) {
            Dialogs::current().beep();
            return false;
        }
    }
    if (!validateTextField(ethernetPortField_, FieldKind::Port)) {
        Dialogs::current().beep();
        return false;
    }
    return true;
}

void QNLPreferenceSheets::okPrefsWindow()
{
    if (controller_.validatePreferences())
        Dialogs::current().endSheet(preferencePanel(), 1);
}

void QNLPreferenceSheets::cancelPrefsWindow() { Dialogs::current().endSheet(preferencePanel(), 0); }

void QNLPreferenceSheets::prefsDidEnd(int returnCode)
{
    if (returnCode == 1)
        controller_.collectPreferences();
}

void QNLPreferenceSheets::collectEthernetPreferences()
{
    const auto port = std::uint32_t(ethernetPortField_.integerValue());
    controller_.setEthernetPort(port);
    const std::string address = ipAddressFields_[0].text() + "." + ipAddressFields_[1].text() + "."
        + ipAddressFields_[2].text() + "." + ipAddressFields_[3].text();
    controller_.setIpAddress(address);
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->sendResetSocketMessagePort(address, port);
}

// The application-port sheet -------------------------------------------------

void QNLPreferenceSheets::showAppPortPanel()
{
    const QNLModelData* model = controller_.modelData();
    const QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    if (!keyset)
        return;
    appPortMatrix_.setTitleOfCellWithTag(kWillConnectTag, "The application " + keyset->name()
                                                              + " will connect\nto the Umbrion via ethernet on this port:");
    appPortMatrix_.setTitleOfCellWithTag(kWillNotConnectTag, "The application " + keyset->name()
                                                                 + " will not\nconnect to the Umbrion via ethernet");
    const bool connects = keyset->connectViaEthernet();
    appPortMatrix_.setStateOfCellWithTag(kWillConnectTag, connects);
    appPortMatrix_.setStateOfCellWithTag(kWillNotConnectTag, !connects);
    appPortMatrix_.selectCellWithTag(connects ? kWillConnectTag : kWillNotConnectTag);
    appPortField_.setText(std::to_string(keyset->ethernetPort()));
    Dialogs::current().beginSheet(appPortPanel(), &controller_.mainWindow(), [this](int code) { appPortDidEnd(code); });
}

void QNLPreferenceSheets::okAppPortWindow()
{
    if (validateTextField(appPortField_, FieldKind::Port))
        Dialogs::current().endSheet(appPortPanel(), 1);
    else
        Dialogs::current().beep();
}

void QNLPreferenceSheets::cancelAppPortWindow() { Dialogs::current().endSheet(appPortPanel(), 0); }

void QNLPreferenceSheets::appPortDidEnd(int returnCode)
{
    QNLModelData* model = controller_.modelData();
    QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    if (returnCode != 1 || !keyset)
        return;
    const bool willConnect = appPortMatrix_.selectedTag() == kWillConnectTag;
    keyset->setConnectViaEthernet(willConnect);
    std::int32_t value = -1;
    if (willConnect) {
        keyset->setEthernetPort(std::uint32_t(appPortField_.integerValue()));
        value = std::int32_t(keyset->ethernetPort());
    }
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->updatePropertyValueForKeyset(keyset_property::kApplicationPort, value,
                                                std::uint32_t(model->selectedKeysetIndex()));
    controller_.writeDataToDefaults();
}

void QNLPreferenceSheets::findAvailablePort()
{
    const QNLModelData* model = controller_.modelData();
    if (!model)
        return;
    for (std::uint32_t port = kFirstSearchedPort; port >= kLastSearchedPort; --port) {
        if (somethingListensOn(port, 0.5))
            continue;
        const std::int32_t user = model->appPortInUse(port);
        if (user < 0 || user == model->selectedKeysetIndex()) {
            appPortField_.setText(std::to_string(port));
            appPortChanged();
            return;
        }
    }
}

void QNLPreferenceSheets::appPortChanged()
{
    appPortMatrix_.selectCellWithTag(kWillConnectTag);
    appPortMatrix_.setStateOfCellWithTag(kWillConnectTag, true);
    appPortMatrix_.setStateOfCellWithTag(kWillNotConnectTag, false);
}

} // namespace editor

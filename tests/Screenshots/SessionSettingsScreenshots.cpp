/*
 * Saves the session settings screen while it waits, then filled in, then scrolled to its end. A
 * local server accepts the connection without replying, which keeps the waiting state up; the
 * sample answer is posted as a notification instead. The screen is dismissed before the function
 * returns, while the server and the request still exist.
 */
#include "SessionSettingsScreenshots.h"

#include "BTServerRequest.h"
#include "SessionSettingsViewController.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Decimal.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/TableView.h"

#include <QHostAddress>
#include <QTcpServer>

#include <memory>
#include <string>

using Foundation::Value;

bool saveSessionSettingsScreens(UIKit::ViewController& presenter,
    const std::function<void()>& settle, const std::function<bool(const std::string& name)>& save)
{
    // A daemon that takes the session-get and never answers, so that the overlay stays up.
    QTcpServer silent;
    // With no port given the system picks a free one, which serverPort() reports afterwards. On
    // failure nothing has been presented yet.
    if (!silent.listen(QHostAddress::LocalHost))
        return false;
    auto record = std::make_shared<TransmissionServerSettings>();
    record->setDefaults();
    record->setName("Living room NAS");
    record->setIp("127.0.0.1");
    record->setPort(Value(std::to_string(silent.serverPort())));
    record->setSslEnabled("0");
    BTServerRequest request(record);

    auto screen = std::make_shared<SessionSettingsViewController>("SessionSettingsView", request);
    presenter.presentModalViewController(screen, false);
    settle();
    bool saved = save("session-settings-refreshing");

    // The notification's name is the request tag as decimal text, the form in which the screen
    // hears its answers.
    Foundation::NotificationCenter::defaultCenter().post(std::to_string(kTagSessionGet), nullptr,
        Value::dictionary({ { "speed-limit-down", Value::integer(500) },
            { "speed-limit-down-enabled", Value::boolean(true) },
            { "speed-limit-up", Value::integer(100) },
            { "speed-limit-up-enabled", Value::boolean(false) },
            { "alt-speed-enabled", Value::boolean(false) },
            { "alt-speed-down", Value::integer(50) }, { "alt-speed-up", Value::integer(20) },
            { "seedRatioLimit", Value::decimal(*Foundation::Decimal::fromText("2.5000")) },
            { "seedRatioLimited", Value::boolean(true) } }));
    settle();
    saved = save("session-settings") && saved;
    UIKit::TableView& table = *screen->sessionSettingsView();
    // Jumps without animation, so one settle is enough before the picture.
    table.setContentOffset(table.maximumContentOffset(), false);
    settle();
    saved = save("session-settings-end") && saved;

    presenter.dismissModalViewController(false);
    settle();
    return saved;
}

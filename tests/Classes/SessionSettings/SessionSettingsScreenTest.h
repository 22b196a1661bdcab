#pragma once

#include "SessionSettingsViewController.h"
#include "SessionSettingsViewControllerDelegate.h"

#include "UIKit/Switch.h"
#include "UIKit/TextField.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class BTServerRequest;
class QLineEdit;
class TransmissionServerSettings;

namespace UIKit {
class Window;
}

// What the screen told its opener.
class RecordingSettingsDelegate final : public SessionSettingsViewControllerDelegate {
public:
    void didClickApply(bool speedLimitMode) override { applies.push_back(speedLimitMode); }
    void didClickCancel() override { ++cancels; }

    std::vector<bool> applies;
    int cancels = 0;
};

// The session settings screen presented, as the torrent list presents it, over a screen in the
// key window, lent a request object for `record`; and the user's gestures on it.
class SessionSettingsScreenTest : public ::testing::Test {
protected:
    void TearDown() override;

    void open(std::shared_ptr<TransmissionServerSettings> record);
    // Until the rows are shown and the overlay has gone, so that touches reach them.
    bool awaitRows(int timeoutMs = 10000);
    static bool eventually(const std::function<bool()>& done, int timeoutMs = 10000);
    static void spin(int milliseconds);

    const SessionSettingsViewController::Row& row(int section, int index) const;
    // The row's cell, scrolled into sight.
    UIKit::TableViewCell& cell(int section, int index);
    UIKit::TextField& field(int section, int index)
    {
        return control<UIKit::TextField>(section, index);
    }
    UIKit::Switch& switchControl(int section, int index)
    {
        return control<UIKit::Switch>(section, index);
    }
    // The row's control, its row scrolled into sight.
    template <class Control> Control& control(int section, int index)
    {
        cell(section, index);
        auto* found = dynamic_cast<Control*>(row(section, index).view.get());
        if (!found)
            throw std::runtime_error("the row holds another kind of control");
        return *found;
    }
    // Clicks into the field (its row scrolled into sight), then types with the keyboard.
    void type(int section, int index, const QString& keys);
    // Selects the field's whole text and types over it.
    void retype(int section, int index, const QString& keys);
    void tapSwitch(int section, int index);
    void tapRow(int section, int index);
    bool applyEnabled() const;
    static QLineEdit* lineEdit(UIKit::TextField& field);

    RecordingSettingsDelegate m_delegate;
    std::unique_ptr<BTServerRequest> m_btreq;
    std::shared_ptr<TransmissionServerSettings> m_record;
    std::shared_ptr<UIKit::Window> m_window;
    std::shared_ptr<UIKit::ViewController> m_presenter;
    std::shared_ptr<SessionSettingsViewController> m_screen;
};

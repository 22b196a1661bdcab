#pragma once

#include "AddServerViewController.h"
#include "AddServerViewControllerDelegate.h"
#include "ServerSettingsCell.h"
#include "TransmissionServerSettings.h"

#include "UIKit/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// What the form handed to the list.
class RecordingFormDelegate final : public AddServerViewControllerDelegate {
public:
    void didClickSave(std::shared_ptr<TransmissionServerSettings> settings,
        const UIKit::IndexPath& indexPath) override
    {
        savedSettings = std::move(settings);
        savedIndexPath = indexPath;
        ++saves;
    }
    void didClickCancel() override { ++cancels; }

    std::shared_ptr<TransmissionServerSettings> savedSettings;
    std::optional<UIKit::IndexPath> savedIndexPath;
    int saves = 0;
    int cancels = 0;
};

// A form loaded from its interface file, with its table laid out, and the user's gestures on it.
class ServerFormTest : public ::testing::Test {
protected:
    void TearDown() override;

    // A form for a new server, or one editing `record` at `indexPath`.
    void openNewForm();
    void openEditForm(const TransmissionServerSettings& record, UIKit::IndexPath indexPath);

    // The cell of a row number (0 to 9), scrolled into sight.
    ServerSettingsCell& cell(int rownum);
    UIKit::TextField& field(int rownum);
    // Replaces the field's text as typing would, which posts the text-change notification.
    void type(int rownum, const std::string& text);
    void tapRow(int rownum);
    void tapSwitch();
    bool saveEnabled() const;

    static UIKit::IndexPath indexPathOf(int rownum);
    static std::shared_ptr<TransmissionServerSettings> sampleRecord();

    std::shared_ptr<AddServerViewController> m_form;
    std::shared_ptr<UIKit::TableView> m_table;
    RecordingFormDelegate m_delegate;
};

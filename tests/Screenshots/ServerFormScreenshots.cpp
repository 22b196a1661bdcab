/*
 * Saves the server form empty, then filled from a sample record, with an extra picture of the
 * filled form's end. One helper handles presenting, drawing, optional scrolling and dismissing for
 * both forms.
 */
#include "ServerFormScreenshots.h"

#include "AddServerViewController.h"
#include "TransmissionServerSettings.h"

#include "UIKit/Geometry.h"
#include "UIKit/TableView.h"
#include "UIKit/ViewController.h"

#include <memory>

namespace {

// `lowerName`, when given, names a second picture with the form scrolled to its end.
bool saveForm(UIKit::ViewController& presenter, std::shared_ptr<AddServerViewController> form,
    const std::function<void()>& settle, const std::function<bool(const std::string&)>& save,
    const std::string& name, const std::string& lowerName = {})
{
    presenter.presentModalViewController(form, false);
    settle();
    bool saved = save(name);
    // Without a second name the form is drawn once and never scrolled, as for the new-server form.
    if (!lowerName.empty()) {
        UIKit::TableView& table = *form->addServerView();
        // Jumps to the furthest offset the table allows, so the last rows show whatever the form's
        // length.
        table.setContentOffset(table.maximumContentOffset(), false);
        settle();
        saved = save(lowerName) && saved;
    }
    presenter.dismissModalViewController(false);
    settle();
    return saved;
}

} // namespace

bool saveServerFormScreens(UIKit::ViewController& presenter, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save)
{
    bool saved = saveForm(presenter, std::make_shared<AddServerViewController>("AddServerView"),
        settle, save, "server-form-new");

    TransmissionServerSettings record;
    // Clearing and defaults come first, so the sample values set below are what the form shows.
    record.clearSettings();
    record.setDefaults();
    record.setName("Living room NAS");
    record.setIp("nas.example.org");
    record.setUser("admin");
    // A known constant from the header, so its appearance in a picture could be recognised.
    record.setPwd(kScreenshotPassword);
    record.setSslEnabled("1");
    record.setSslUser("proxy");
    record.setSslPwd(kScreenshotSslPassword);
    record.setAutoRefreshInterval("10");
    auto editing = std::make_shared<AddServerViewController>(
        "AddServerView", record, UIKit::IndexPath::indexPathForRow(0, 0));
    return saveForm(presenter, std::move(editing), settle, save, "server-form-edit",
               "server-form-edit-end")
        && saved;
}

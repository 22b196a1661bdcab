/*
 * Shows one-button alerts; the error variant only picks its two texts and then goes through
 * popNote.
 */
#include "Alerter.h"

#include "Foundation/Error.h"
#include "UIKit/AlertView.h"

void Alerter::popNote(const std::string& title, const std::string& msg)
{
    const auto alert = UIKit::AlertView::create(title, msg, nullptr, "OK", {});
    alert->show();
}

void Alerter::popError(const Foundation::Error& error)
{
    popNote(error.domain(), error.localizedDescription());
}

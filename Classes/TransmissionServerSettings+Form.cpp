#include "TransmissionServerSettings.h"

#include "UIKit/TextField.h"

void TransmissionServerSettings::setValueForField(UIKit::TextField& field, int row) const
{
    // The switch row and rows the form does not have are not text fields of this record.
    if (row < 0 || row > 9 || row == 6)
        return;
    field.setText(valueForRow(row).text());
}

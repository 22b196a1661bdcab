/*
 * Registers PickerView below View, which has to be registered first, and accepts its indicator
 * flag only as a boolean, so a text such as "true" fails.
 */
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/PickerView.h"

namespace UIKit {

void registerPickerViewInterfaceClass(InterfaceRegistry& registry)
{
    registry.registerClass<PickerView>("PickerView", "View");
    registry.addProperty<PickerView>("PickerView", "showsSelectionIndicator",
        [](PickerView& picker, const Foundation::Value& value) {
            if (!value.isBoolean())
                return false;
            picker.setShowsSelectionIndicator(value.boolValue());
            return true;
        });
}

} // namespace UIKit

#pragma once

namespace UIKit {

class InterfaceRegistry;

// Lets interface files name "PickerView" (a View with the flag "showsSelectionIndicator").
// Registering twice does nothing.
void registerPickerViewInterfaceClass(InterfaceRegistry& registry);

} // namespace UIKit

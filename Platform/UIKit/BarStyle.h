#pragma once

namespace UIKit {

// The look of a navigation bar or a toolbar: the platform's blue-grey, black, or black that lets
// the content behind it show through.
enum class BarStyle { Default, Black, BlackTranslucent };

} // namespace UIKit

#pragma once

namespace UIKit {

// The colour of a scroll view's indicators: dark, for light content, or white, for dark content.
enum class ScrollViewIndicatorStyle { Default, White };

} // namespace UIKit

#pragma once

namespace UIKit {

enum class TextAlignment { Left, Center, Right };

} // namespace UIKit

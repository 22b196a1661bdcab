#pragma once

namespace UIKit {

// A container that highlights the row view it holds while the row is being picked, and can be
// told not to. The desktop picker's row holders highlight nothing, so none of them is one.
class SelectionShowing {
public:
    virtual ~SelectionShowing() = default;
    virtual void setShowSelection(bool showSelection) = 0;
};

} // namespace UIKit

#pragma once

#include "UIKit/GestureRecognizer.h"

#include <memory>

namespace Foundation {
class Timer;
}

namespace UIKit {

// A touch held still: Began once it has been down for the minimum press duration without
// moving further than the allowable movement (else it fails), Changed on every move after
// that, Ended on the release.
class LongPressGestureRecognizer final : public GestureRecognizer {
public:
    static constexpr double kDefaultMinimumPressDuration = 0.5;
    static constexpr double kDefaultAllowableMovement = 10;

    explicit LongPressGestureRecognizer(Action action);
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumPressDuration = seconds; }
    // In points, from where the touch began.
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;
    void reset() override;

private:
    double m_minimumPressDuration = kDefaultMinimumPressDuration;
    double m_allowableMovement = kDefaultAllowableMovement;
    Point m_start;
    std::unique_ptr<Foundation::Timer> m_timer;
};

} // namespace UIKit

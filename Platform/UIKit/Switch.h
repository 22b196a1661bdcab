#pragma once

#include "UIKit/Control.h"

#include <memory>

namespace UIKit {

// An on/off switch. A tap flips it and sends ValueChanged; setOn sends nothing.
class Switch : public Control {
public:
    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

protected:
    void touchesEnded(const Event& event) override;

private:
    Rect knobFrame() const;

    bool m_on = false;
    std::shared_ptr<View> m_knob;
};

} // namespace UIKit

#pragma once

#include "UIKit/Geometry.h"

namespace UIKit {

class GraphicsContext;
class View;

// A drawing of its own that a view holds (View::insertSublayerAtIndex): it lies above the view's
// background and own drawing and beneath its subviews, and draws outside the view's bounds
// unless the view clips. The view owns its layers.
class Layer {
public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();

    // In the view's bounds coordinates.
    Rect frame() const { return m_frame; }
    void setFrame(const Rect& frame);
    // The view that holds it, or none.
    View* view() const { return m_view; }
    void removeFromSuperlayer();
    // Draws it again at the next turn of the event loop.
    void setNeedsDisplay();

    // Platform use: draws the layer in its view's bounds coordinates.
    virtual void draw(GraphicsContext& context) const = 0;

private:
    friend class View;

    Rect m_frame;
    View* m_view = nullptr;
};

} // namespace UIKit

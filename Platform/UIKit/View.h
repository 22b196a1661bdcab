#pragma once

#include "UIKit/Color.h"
#include "UIKit/Event.h"
#include "UIKit/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace UIKit {

class GestureRecognizer;
class GraphicsContext;
class Layer;
class ViewWidget;

// A rectangle of the screen and the root of every visible thing. A view owns its subviews (the
// parent keeps them alive) and is drawn by a widget of its own, which is a child of its parent's
// widget while the view is a subview. Subviews are positioned in the parent's bounds, whose
// origin a scroll view moves. A view draws within its bounds; its subviews may draw outside them
// unless it clips to its bounds. A touch finds only views whose bounds and whose ancestors'
// bounds hold it; unlike the platform, the part of a subview that hangs outside its parent
// passes the touch to that parent's parent rather than to a view beneath it.
// Views are made with std::make_shared: animations and callbacks keep weak references to them.
class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    virtual ~View();

    // The tree.
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adding a view that has another parent moves it.
    void addSubview(std::shared_ptr<View> view);
    void insertSubviewAtIndex(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelowSubview(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    // Releases the parent's reference; the view lives on while someone else holds it.
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first) with that tag.
    std::shared_ptr<View> viewWithTag(int tag);
    // The top-most view of the tree.
    View* rootView();
    const View* rootView() const;

    // Geometry, in points.
    Rect frame() const { return m_frame; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return Rect(m_boundsOrigin, m_frame.size); }
    // Only the origin is taken: the size is the frame's.
    void setBounds(const Rect& bounds);
    Point center() const { return { m_frame.midX(), m_frame.midY() }; }
    void setCenter(Point center);
    // `view` none means the root view.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    // Grows with the parent: the distance to the right and bottom edges is kept.
    enum Autoresizing : unsigned { AutoresizingNone = 0, FlexibleWidth = 1, FlexibleHeight = 2 };
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    unsigned autoresizingMask() const { return m_autoresizingMask; }

    // Look.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    // Off by default: subviews may draw outside the view.
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    void setNeedsDisplay();
    // Draws only `rect` (in bounds coordinates) again; the rest stays as it was drawn.
    void setNeedsDisplayInRect(const Rect& rect);

    // Layout: layoutSubviews runs before the view is next drawn, or at once by layoutIfNeeded.
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Drawing: the bounds background is filled, then drawRect draws in bounds coordinates, then
    // the layers draw, then the subviews.
    virtual void drawRect(GraphicsContext& context, const Rect& rect);
    // The view owns its layers; one that another view holds moves. Index 0 lies beneath the
    // view's other layers. Unlike the platform, where the subviews' layers are among the
    // sublayers too, a layer always lies beneath every subview.
    void insertSublayerAtIndex(std::shared_ptr<Layer> layer, std::size_t index);
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    // Draws the view and its subviews offscreen, in points.
    bool renderToImage(const std::string& path);

    // Touches (the mouse is one touch): a view that does not take them passes them to its parent.
    // Answer true to take the touch; a view that took the begin gets the moves and the end.
    virtual bool touchesBegan(const Event& event);
    virtual void touchesMoved(const Event& event);
    virtual void touchesEnded(const Event& event);
    virtual void touchesCancelled(const Event& event);
    // The view owns its recognizers; adding one that another view has moves it.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const
    {
        return m_gestureRecognizers;
    }

    // Keyboard focus.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;
    // Makes whichever descendant is first responder resign it.
    bool endEditing(bool force);
    // The one view of the process that has the keyboard focus, or none.
    static View* currentFirstResponder();

    // Animates the changes made by `changes` to frames, alphas, bounds origins and the scroll
    // views' offsets and insets over `duration` seconds; `completion` is called from the event loop
    // when done (false when a later animation of the same property took over).
    static void animate(double duration, const std::function<void()>& changes,
        std::function<void(bool finished)> completion = {});

    // Runs `changes` at once, even inside an animation's change block.
    static void performWithoutAnimation(const std::function<void()>& changes);

    // Platform use: the widget that draws this view.
    QWidget* widget() const;

protected:
    // The mouse wheel over the view, in points; answer true to take it, false to pass it on.
    virtual bool scrollWheel(double deltaX, double deltaY);
    // Called after the frame changed, before layout.
    virtual void frameDidChange(const Rect& oldFrame);
    // Called after the bounds origin changed.
    virtual void boundsOriginDidChange();
    // Called when the view got a new parent or lost it.
    virtual void didMoveToSuperview();
    // Called after a subview was added or moved within this view.
    virtual void didAddSubview(View* subview);
    // For views that take the focus: the new first responder (or none).
    static void setCurrentFirstResponder(View* view);
    // Becomes the first responder once the current one has resigned; false when it refused.
    bool takeFirstResponder();
    // Stops being the first responder; false when it was not.
    bool giveUpFirstResponder();
    // The animatable properties. `applyAnimated` returns false when no animation is being
    // recorded, so the caller applies the value itself.
    enum class AnimatedProperty { Frame, Alpha, BoundsOrigin, ContentInset, ContentOffset };
    bool recordAnimation(AnimatedProperty property, std::vector<double> from,
        std::vector<double> to, std::function<void(View&, const std::vector<double>&)> apply);

private:
    friend class Layer;
    friend class ViewWidget;
    void removeSublayer(const Layer* layer);
    void sublayerFrameDidChange();
    void attachSubview(std::shared_ptr<View> view, std::size_t index);
    void placeWidget();
    void placeSubviewWidgets();
    bool refreshOverflow();
    void propagateOverflow();
    // Whether `point` (in bounds coordinates) lies within this view and all its ancestors.
    bool holdsTouchAt(Point point) const;
    void applyVisibility();
    void applyFrame(const Rect& frame);
    void applyAlpha(double alpha);
    void applyBoundsOrigin(Point origin);
    void resizeSubviews(Size oldSize);

    ViewWidget* m_widget;
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    Rect m_frame;
    Point m_boundsOrigin;
    // What the view and the layers and subviews it does not clip cover, relative to its frame's
    // origin: the area of its widget.
    Rect m_overflow;
    Color m_backgroundColor;
    double m_alpha = 1;
    int m_tag = 0;
    unsigned m_autoresizingMask = AutoresizingNone;
    bool m_hidden = false;
    bool m_clipsToBounds = false;
    bool m_userInteractionEnabled = true;
    bool m_needsLayout = true;
};

} // namespace UIKit

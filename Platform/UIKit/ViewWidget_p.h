#pragma once

// Platform use only: the widget behind every view. Classes/ never include this header.

#include <QWidget>

namespace UIKit {

class Event;
class Touch;
class View;
struct Point;

class ViewWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ViewWidget(View* view);
    ~ViewWidget() override;

    View* view() const { return m_view; }
    // The view is being destroyed: no more calls into it.
    void detachView() { m_view = nullptr; }
    void requestLayout();
    // True while one of the widget's own event handlers runs: it must not be deleted then.
    bool isDelivering() const { return m_delivering > 0; }
    // The view loses the touch it took (a gesture recognizer took it over).
    void cancelTouch();
    // The view takes the touch over: pressed at `start`, then moved to `now`.
    void adoptTouch(const Touch& start, const Touch& now);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool deliverPress(QMouseEvent* event);
    Point pointInView(QPointF point) const;
    Event eventAt(QMouseEvent* event) const;

    View* m_view;
    bool m_tracking = false;
    bool m_layoutRequested = false;
    int m_delivering = 0;
};

} // namespace UIKit

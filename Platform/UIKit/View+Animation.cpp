/*
 * Animates view properties by recording their changes rather than applying them at once. While
 * animate() runs its block, recordAnimation() adds start and end values to the innermost list on a
 * stack; a Qt animation then steps through that list. A generation number for each view and
 * property decides which animation may still write, so a newer one, or a plain set, silences the
 * older. Changes hold their views weakly, and a view that has gone is skipped.
 */
#include "UIKit/View.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVariantAnimation>

#include <map>

namespace UIKit {

namespace {
// `from` and `to` need the same length, as step() walks both by the size of `to`.
struct AnimatedChange {
    std::weak_ptr<View> view;
    int property;
    std::uint64_t generation;
    std::vector<double> from;
    std::vector<double> to;
    std::function<void(View&, const std::vector<double>&)> apply;
};

// The changes recorded by the innermost animate() call that is running its change block.
std::vector<std::vector<AnimatedChange>*> recorders;
// The newest animation of each view's property: an older one stops touching it.
std::map<std::pair<const View*, int>, std::uint64_t> newestGeneration;
std::uint64_t nextGeneration = 1;

// No entry also means no: a plain set or a finished animation has removed it.
bool isNewest(const AnimatedChange& change, const View* view)
{
    const auto it = newestGeneration.find({ view, change.property });
    return it != newestGeneration.end() && it->second == change.generation;
}

void step(std::vector<AnimatedChange>& changes, double progress)
{
    for (const AnimatedChange& change : changes) {
        const auto view = change.view.lock();
        if (!view || !isNewest(change, view.get()))
            continue;
        std::vector<double> value(change.to.size());
        // Easing is already part of `progress`, so this is a straight blend: from 10 to 30 at 0.25
        // gives 15.
        for (std::size_t i = 0; i < value.size(); ++i)
            value[i] = change.from[i] + (change.to[i] - change.from[i]) * progress;
        change.apply(*view, value);
    }
}

// Applies the end values; true when no later animation took any property over.
bool finish(std::vector<AnimatedChange>& changes)
{
    bool finished = true;
    for (const AnimatedChange& change : changes) {
        const auto view = change.view.lock();
        if (!view)
            continue;
        if (!isNewest(change, view.get())) {
            finished = false;
            continue;
        }
        // Removed before the value is applied, so that an entry made by a new animation started
        // from apply() would survive.
        newestGeneration.erase({ view.get(), change.property });
        change.apply(*view, change.to);
    }
    return finished;
}
}

bool View::recordAnimation(AnimatedProperty property, std::vector<double> from,
    std::vector<double> to, std::function<void(View&, const std::vector<double>&)> apply)
{
    // A null recorder comes from performWithoutAnimation(). A view not held by a shared_ptr, as
    // during its construction, cannot be tracked weakly and is not animated either.
    if (recorders.empty() || !recorders.back() || weak_from_this().expired()) {
        // Set outside an animation, the value wins over any animation still running.
        newestGeneration.erase({ this, int(property) });
        return false;
    }
    const std::uint64_t generation = nextGeneration++;
    newestGeneration[{ this, int(property) }] = generation;
    recorders.back()->push_back({ weak_from_this(), int(property), generation, std::move(from),
        std::move(to), std::move(apply) });
    return true;
}

void View::performWithoutAnimation(const std::function<void()>& changes)
{
    // The null entry hides an enclosing animate() until it is popped.
    recorders.push_back(nullptr);
    changes();
    recorders.pop_back();
}

void View::animate(double duration, const std::function<void()>& changes,
    std::function<void(bool finished)> completion)
{
    auto recorded = std::make_shared<std::vector<AnimatedChange>>();
    // With no duration nothing is pushed, so inside another animate() block the changes join the
    // outer animation.
    if (duration > 0)
        recorders.push_back(recorded.get());
    changes();
    if (duration <= 0) {
        // Deferred to the event loop, so that the completion runs after animate() has returned, as
        // it does with a real duration.
        if (completion)
            QTimer::singleShot(0, [completion] { completion(true); });
        return;
    }
    recorders.pop_back();
    // Owned by the application, so that one still running at exit goes with it.
    auto* animation = new QVariantAnimation(QCoreApplication::instance());
    // Seconds become whole milliseconds: 0.25 gives 250.
    animation->setDuration(int(duration * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Both handlers share the list, which keeps it alive after this function returns.
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
        [recorded](const QVariant& value) { step(*recorded, value.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [recorded, completion] {
        const bool finished = finish(*recorded);
        if (completion)
            completion(finished);
    });
    // Deleting the animation when it stops also releases the handlers and their list.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace UIKit

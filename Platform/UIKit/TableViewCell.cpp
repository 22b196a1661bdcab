/*
 * Builds a table row from layered subviews and keeps them in step with the cell's state. The view
 * setters mostly store a view and request a layout; layoutSubviews then attaches, removes and
 * places accessories, delete control and content view from the current flags. Selection and
 * highlight go through updateSelectionLook instead, which slides a background under the content
 * view and lights its labels. The table is a raw pointer held between attachToTable and
 * detachFromTable, and accessory or delete taps reach it only in that time.
 */
#include "UIKit/TableViewCell.h"

#include "CellAccessories_p.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/TableView.h"

namespace UIKit {

namespace {
constexpr double kAccessoryMargin = 10;
constexpr double kDeleteControlWidth = 38;

// Recurses so that labels nested at any depth follow the row; callers pass the content view, so
// labels inside an accessory keep their look.
void setLabelsHighlighted(View& view, bool highlighted)
{
    for (const auto& subview : view.subviews()) {
        if (auto* label = dynamic_cast<Label*>(subview.get()))
            label->setHighlighted(highlighted);
        setLabelsHighlighted(*subview, highlighted);
    }
}
}

TableViewCell::TableViewCell(TableViewCellStyle, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44))
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(std::make_shared<View>(Rect(0, 0, 320, 44)))
{
    setBackgroundColor(Color::clearColor());
    addSubview(m_contentView);
}

TableViewCell::~TableViewCell() = default;

Label* TableViewCell::textLabel()
{
    // Created on demand: a cell that never asks for its label has none, and layoutSubviews then
    // skips it.
    if (!m_textLabel) {
        m_textLabel = std::make_shared<Label>();
        m_textLabel->setBackgroundColor(Color::clearColor());
        m_textLabel->setFont(Font::boldSystemFontOfSize(20));
        m_textLabel->setHighlightedTextColor(Color::whiteColor());
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel.get();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    // Index 0 puts the view behind the content and behind a selection background already on show.
    if (m_backgroundView)
        insertSubviewAtIndex(m_backgroundView, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    // The old view has to come off here, because updateSelectionLook knows just the current
    // pointers and could no longer find it.
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    updateSelectionLook();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    if (m_standardAccessory)
        m_standardAccessory->removeFromSuperview();
    // The action reads m_table when it runs, so an accessory made before the cell joins a table
    // still reports to the table it is in when tapped.
    m_standardAccessory = CellAccessories::makeAccessory(type, [this] {
        if (m_table)
            m_table->accessoryButtonTapped(*this);
    });
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    // The view is not attached here; layoutSubviews adds it once shownAccessory picks it.
    m_accessoryView = std::move(view);
    setNeedsLayout();
}

void TableViewCell::setEditingAccessoryView(std::shared_ptr<View> view)
{
    if (m_editingAccessoryView)
        m_editingAccessoryView->removeFromSuperview();
    m_editingAccessoryView = std::move(view);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    updateSelectionLook();
}

void TableViewCell::updateSelectionLook()
{
    // Selected and highlighted share one look, so clearing one leaves the row lit while the other
    // still holds.
    const bool lit
        = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    View* shown = m_selectedBackgroundView.get();
    // A custom background wins; the default one is made the first time it is needed and kept for
    // later.
    if (lit && !shown) {
        if (!m_defaultSelectedBackground)
            m_defaultSelectedBackground = CellAccessories::makeSelectedBackground(m_selectionStyle);
        shown = m_defaultSelectedBackground.get();
    }
    // At most one of the two backgrounds stays attached, and neither does when the row is not lit.
    for (View* candidate : { m_selectedBackgroundView.get(), m_defaultSelectedBackground.get() }) {
        if (candidate && (candidate != shown || !lit))
            candidate->removeFromSuperview();
    }
    if (lit && shown && shown->superview() != this) {
        // Insertion takes a shared pointer, so the raw choice is mapped back to the member that
        // owns it.
        const auto owner = shown == m_selectedBackgroundView.get() ? m_selectedBackgroundView
                                                                   : m_defaultSelectedBackground;
        insertSubviewBelowSubview(owner, m_contentView.get());
        // The background gets its frame in layoutSubviews, so a newly inserted one needs a pass.
        setNeedsLayout();
    }
    setLabelsHighlighted(*m_contentView, lit);
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    // Setting the same mode again leaves an open delete confirmation alone; a real change closes
    // it.
    if (editing == m_editing)
        return;
    m_editing = editing;
    m_showingDeleteConfirmation = false;
    // Layout runs directly inside the block so that its frame changes belong to the animation.
    if (animated)
        View::animate(0.3, [this] { layoutSubviews(); });
    else
        setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(bool shows)
{
    m_showingDeleteConfirmation = shows;
    layoutSubviews();
}

// Clears just selection, highlight and the confirmation. Text, accessories and custom backgrounds
// stay from the last row, so whoever fills the cell must set them again.
void TableViewCell::prepareForReuse()
{
    setSelected(false, false);
    setHighlighted(false, false);
    m_showingDeleteConfirmation = false;
}

void TableViewCell::attachToTable(
    TableView* table, TableViewCellEditingStyle editingStyle, bool separator)
{
    m_table = table;
    m_editingStyle = editingStyle;
    m_separator = separator;
    // `table` must not be null here. setEditing returns early when the mode is unchanged, so the
    // layout and redraw below are requested separately for a new editing style or separator.
    setEditing(table->isEditing(), false);
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::detachFromTable()
{
    m_table = nullptr;
}

std::shared_ptr<View> TableViewCell::shownAccessory() const
{
    // Editing mode does not fall back to the normal accessory: without an editing accessory the
    // right side stays empty.
    if (m_editing)
        return m_showingDeleteConfirmation ? m_deleteConfirmation : m_editingAccessoryView;
    return m_accessoryView ? m_accessoryView : m_standardAccessory;
}

void TableViewCell::layoutSubviews()
{
    const double width = bounds().width();
    // The separator takes the bottom point: a 44-point cell with one lays its subviews out in 43.
    const double height = bounds().height() - (m_separator ? 1 : 0);
    for (View* background : { m_backgroundView.get(), m_selectedBackgroundView.get(),
             m_defaultSelectedBackground.get() }) {
        if (background)
            background->setFrame(Rect(0, 0, width, height));
    }

    // Only the Delete style gets the control and the indent; an Insert row keeps its content at
    // the left edge.
    const bool deletable = m_editing && m_editingStyle == TableViewCellEditingStyle::Delete;
    // Control and confirmation are made together, since tapping the control is what toggles the
    // confirmation.
    if (deletable && !m_deleteControl) {
        m_deleteControl = CellAccessories::makeDeleteControl(
            [this] { showDeleteConfirmation(!m_showingDeleteConfirmation); });
        m_deleteConfirmation = CellAccessories::makeDeleteConfirmation([this] {
            if (m_table)
                m_table->deleteConfirmed(*this);
        });
    }
    if (m_deleteControl) {
        if (deletable && m_deleteControl->superview() != this)
            addSubview(m_deleteControl);
        else if (!deletable)
            m_deleteControl->removeFromSuperview();
        const Size size = m_deleteControl->frame().size;
        m_deleteControl->setFrame(Rect(deletable ? 5 : -kDeleteControlWidth,
            (height - size.height) / 2, size.width, size.height));
    }
    const double left = deletable ? kDeleteControlWidth : 0;

    const std::shared_ptr<View> accessory = shownAccessory();
    // Views that lost their place come off before the chosen one is added, so two accessories
    // never overlap.
    for (View* candidate : { m_accessoryView.get(), m_standardAccessory.get(),
             m_editingAccessoryView.get(), m_deleteConfirmation.get() }) {
        if (candidate && candidate != accessory.get())
            candidate->removeFromSuperview();
    }
    double right = width;
    if (accessory) {
        if (accessory->superview() != this)
            addSubview(accessory);
        const Size size = accessory->frame().size;
        accessory->setFrame(Rect(width - kAccessoryMargin - size.width, (height - size.height) / 2,
            size.width, size.height));
        // One margin lies on each side of the accessory. In a 320-point cell a 20-point accessory
        // sits at x 290 and `right` is 280; with the delete control `left` is 38, so the content
        // is 242 wide and the label 222.
        right = width - 2 * kAccessoryMargin - size.width;
    }
    // Clamped at zero, as a narrow cell with a wide accessory would otherwise give a negative
    // width.
    m_contentView->setFrame(Rect(left, 0, std::max(0.0, right - left), height));
    if (m_textLabel)
        m_textLabel->setFrame(
            Rect(10, 0, std::max(0.0, m_contentView->frame().width() - 20), height));
}

void TableViewCell::drawRect(GraphicsContext& context, const Rect&)
{
    if (m_separator)
        context.fillRectWithColor(
            Rect(0, bounds().height() - 1, bounds().width(), 1), Color::colorWithWhite(0.88));
}

} // namespace UIKit

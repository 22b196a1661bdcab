#pragma once

#include "UIKit/Label.h"
#include "UIKit/View.h"

#include <memory>
#include <string>

namespace UIKit {

class TableView;

enum class TableViewCellStyle { Default };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark
};
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table: a background, the content view (which owns what the row shows), and an
// accessory at the right. In editing mode the editing accessory takes the accessory's place and
// rows that can be deleted show a delete control at the left, which asks for confirmation.
class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~TableViewCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    View* contentView() const { return m_contentView.get(); }
    // Made on first use, in the content view.
    Label* textLabel();
    View* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(std::shared_ptr<View> view);
    View* selectedBackgroundView() const { return m_selectedBackgroundView.get(); }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    View* accessoryView() const { return m_accessoryView.get(); }
    void setAccessoryView(std::shared_ptr<View> view);
    View* editingAccessoryView() const { return m_editingAccessoryView.get(); }
    void setEditingAccessoryView(std::shared_ptr<View> view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

    // Platform use, by the table that shows the cell.
    void attachToTable(TableView* table, TableViewCellEditingStyle editingStyle, bool separator);
    void detachFromTable();

private:
    void updateSelectionLook();
    void showDeleteConfirmation(bool shows);
    std::shared_ptr<View> shownAccessory() const;

    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<View> m_defaultSelectedBackground;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_standardAccessory;
    std::shared_ptr<View> m_editingAccessoryView;
    std::shared_ptr<View> m_deleteControl;
    std::shared_ptr<View> m_deleteConfirmation;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellEditingStyle m_editingStyle = TableViewCellEditingStyle::Delete;
    TableView* m_table = nullptr;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_separator = false;
    bool m_showingDeleteConfirmation = false;
};

} // namespace UIKit

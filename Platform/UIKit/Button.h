#pragma once

#include "UIKit/Control.h"
#include "UIKit/Image.h"
#include "UIKit/Label.h"

#include <map>
#include <memory>
#include <string>

namespace UIKit {

enum class ButtonType { Custom, RoundedRect };

// A push button: an image and a title per control state (the normal state's stand in for the
// others), over a background image or, for the rounded-rect kind, a white rounded panel.
class Button : public Control {
public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    explicit Button(ButtonType type = ButtonType::Custom);

    ButtonType buttonType() const { return m_type; }
    void setImage(std::shared_ptr<const Image> image, ControlState state);
    std::shared_ptr<const Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<const Image> image, ControlState state);
    void setTitle(std::string title, ControlState state);
    std::string titleForState(ControlState state) const;
    void setTitleColor(const Color& color, ControlState state);
    // The label that draws the title: set its font here.
    Label* titleLabel() const { return m_titleLabel.get(); }
    // A white glow over the content while highlighted.
    void setShowsTouchWhenHighlighted(bool shows);
    // Images are drawn darker while highlighted (on by default).
    void setAdjustsImageWhenHighlighted(bool adjusts);

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    template <class T>
    static T forState(const std::map<ControlState, T>& values, ControlState state);
    // Centred across the width, placed in the height by the content alignment.
    Rect imageRect(const Image& image) const;
    void updateTitle();

    ButtonType m_type;
    std::map<ControlState, std::shared_ptr<const Image>> m_images;
    std::map<ControlState, std::shared_ptr<const Image>> m_backgroundImages;
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color> m_titleColors;
    std::shared_ptr<Label> m_titleLabel;
    bool m_showsTouch = false;
    bool m_adjustsImage = true;
};

} // namespace UIKit

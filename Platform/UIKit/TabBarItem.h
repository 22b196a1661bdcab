#pragma once

#include <functional>
#include <memory>
#include <string>

namespace UIKit {

class Image;

// A screen's tab in a tab bar: a title under an image drawn as a mask (grey, or bright when the
// tab is selected).
class TabBarItem final {
public:
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image> image);

    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

private:
    std::string m_title;
    std::shared_ptr<const Image> m_image;
    std::function<void()> m_changeHandler;
};

} // namespace UIKit

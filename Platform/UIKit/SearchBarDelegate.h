#pragma once

#include <string>

namespace UIKit {

class SearchBar;

// Everything is optional.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual void searchBarTextDidBeginEditing(SearchBar&) { }
    // After each edit the user makes, with the new text.
    virtual void textDidChange(SearchBar&, const std::string& /*searchText*/) { }
    // Return in the search field.
    virtual void searchBarSearchButtonClicked(SearchBar&) { }
};

} // namespace UIKit

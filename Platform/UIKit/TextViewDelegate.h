#pragma once

namespace UIKit {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual void textViewDidEndEditing(TextView&) { }
    // After each edit the user makes.
    virtual void textViewDidChange(TextView&) { }
};

} // namespace UIKit

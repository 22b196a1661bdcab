#pragma once

namespace UIKit {

// What an on-screen keyboard would offer. The desktop has none: the kinds are kept, the
// keyboard kind only tells the input method what is typed, and the appearance changes nothing.
enum class KeyboardType { Default, NumbersAndPunctuation, Url, NumberPad, EmailAddress };
enum class KeyboardAppearance { Default, Alert };
enum class ReturnKeyType { Default, Go, Next, Done, Search };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };

struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
};

} // namespace UIKit

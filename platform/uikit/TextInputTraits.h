// What text inputs share: the keyboard's traits; ranges are ns::Range in
// UTF-16 units (the units the system's delegates count in).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/Text.h"

namespace ui {

using Range = ns::Range;

enum class KeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
  Twitter = 9,
  WebSearch = 10,
  ASCIICapableNumberPad = 11,
};

enum class ReturnKeyType {
  Default = 0,
  Go = 1,
  Google = 2,
  Join = 3,
  Next = 4,
  Route = 5,
  Search = 6,
  Send = 7,
  Yahoo = 8,
  Done = 9,
  EmergencyCall = 10,
  Continue = 11,
};

enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };

struct TextInputTraits {
  KeyboardType keyboardType = KeyboardType::Default;
  ReturnKeyType returnKeyType = ReturnKeyType::Default;
  TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::Sentences;
  TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
  bool enablesReturnKeyAutomatically = false;
  bool secureTextEntry = false;
};

// The keyboard now up, as text inputs ask it. Its primary language is a
// language tag, "emoji" for the emoji keyboard, or none when the keyboard
// reports none. A device setting: tests choose it; "zh-Hans" at start.
struct TextInputMode {
  std::optional<std::string> primaryLanguage;

  static TextInputMode current();
  static void setCurrent(TextInputMode mode);
};

// The range cut to the text (UTF-16 units).
Range clampTextRange(const std::string& text, Range range);
// The text with `range` replaced; a cut inside a surrogate pair moves to the
// pair's start.
std::string textByReplacing(const std::string& text, Range range, const std::string& replacement);

}  // namespace ui

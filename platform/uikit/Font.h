// Fonts by name and size. The system asks for the system font and bold system
// font; at start it may swap them for named package fonts (with fallback).
//
// Whatever the name, text is set in one face the install step provides
// ("Noto Sans CJK SC", regular or bold), so measurements are the same on
// every machine; the name says only whether the font exists and is kept for
// trees people read. Bold: the bold system font, and names with "Bold",
// "Semibold", "Heavy" or "Black" in them.
#pragma once

#include <memory>
#include <string>

namespace ui {

class Font {
 public:
  // Nil (nullptr) when no font of that name can be had: known are the
  // platform's own fonts, fonts registered by name, and fonts whose file
  // (<name>.otf or <name>.ttf) the application package holds.
  static std::shared_ptr<Font> fontWithName_size(const std::string& name, double size);
  // A font file of the application package, by its font name.
  static void registerFontName(const std::string& name);
  static std::shared_ptr<Font> systemFontOfSize(double size);
  static std::shared_ptr<Font> boldSystemFontOfSize(double size);
  // The system-font requests answered with these names from now on (empty: the platform's own).
  // A name that no font answers falls back to the platform's own.
  static void setSystemFontNames(const std::string& regular, const std::string& bold);
  // The platform's own system fonts, whatever the swap says.
  static std::shared_ptr<Font> platformSystemFontOfSize(double size);
  static std::shared_ptr<Font> platformBoldSystemFontOfSize(double size);
  static constexpr const char* kSystemFontName = ".SystemFont-Regular";
  static constexpr const char* kBoldSystemFontName = ".SystemFont-Bold";

  Font(std::string name, double size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}
  const std::string& fontName() const { return name_; }
  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  std::shared_ptr<Font> fontWithSize(double size) const { return std::make_shared<Font>(name_, size, bold_); }
  bool operator==(const Font& o) const { return name_ == o.name_ && size_ == o.size_ && bold_ == o.bold_; }
  // Line metrics from the text engine, in points (descender is negative).
  double lineHeight() const;
  double ascender() const;
  double descender() const;

 private:
  std::string name_;
  double size_;
  bool bold_;
};

using FontPtr = std::shared_ptr<Font>;

// A failure the text libraries cannot go on from (a thread or memory they
// could not have) is handed to `end`, which does not return, in place of
// their own stop by a trap; their other messages go as before.
void endOnFatalLibraryErrors(void (*end)(const char* message));

}  // namespace ui

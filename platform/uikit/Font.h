// Fonts by name and size. The system asks for the system font and bold system
// font; at start it may swap them for named package fonts (with fallback).
#pragma once

#include <memory>
#include <string>

namespace ui {

class Font {
 public:
  // Nil (nullptr) when no font of that name can be had.
  static std::shared_ptr<Font> fontWithName_size(const std::string& name, double size);
  static std::shared_ptr<Font> systemFontOfSize(double size);
  static std::shared_ptr<Font> boldSystemFontOfSize(double size);
  // The system-font requests answered with these names from now on (empty: the platform's own).
  static void setSystemFontNames(const std::string& regular, const std::string& bold);

  Font(std::string name, double size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}
  const std::string& fontName() const { return name_; }
  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  std::shared_ptr<Font> fontWithSize(double size) const { return std::make_shared<Font>(name_, size, bold_); }
  // Line metrics from the text engine.
  double lineHeight() const;
  double ascender() const;
  double descender() const;

 private:
  std::string name_;
  double size_;
  bool bold_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace ui

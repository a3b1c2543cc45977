// Colours as screens set them: RGBA components in 0...1.
#pragma once

#include <memory>
#include <string>

namespace ui {

class Color {
 public:
  // Equal to clearColor: all four components start at 0, alpha included.
  constexpr Color() = default;
  // Stores the components as given, without clamping; only the text form limits them.
  constexpr Color(double r, double g, double b, double a = 1) : r_(r), g_(g), b_(b), a_(a) {}
  static Color colorWithRed_green_blue_alpha(double r, double g, double b, double a) { return {r, g, b, a}; }
  static Color colorWithWhite_alpha(double w, double a) { return {w, w, w, a}; }
  static Color blackColor() { return {0, 0, 0, 1}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color clearColor() { return {0, 0, 0, 0}; }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color greenColor() { return {0, 1, 0, 1}; }
  static Color blueColor() { return {0, 0, 1, 1}; }
  static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
  // The 2.0 matters: 2 / 3 in whole numbers would be 0 and give black.
  static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color orangeColor() { return {1, 0.5, 0, 1}; }
  static Color yellowColor() { return {1, 1, 0, 1}; }

  double red() const { return r_; }
  double green() const { return g_; }
  double blue() const { return b_; }
  double alpha() const { return a_; }
  Color colorWithAlphaComponent(double a) const { return {r_, g_, b_, a}; }
  // Exact comparison of all four doubles. Two fully transparent colours with different red are
  // unequal, and colours that print the same text may still differ by less than one step of 255.
  bool operator==(const Color&) const = default;
  // "r g b a" with components in 0...255 for trees people read.
  std::string description() const;

 private:
  double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};

}  // namespace ui

/*
 * Turns a library group's dictionary into its title, picture and header, and keeps track of which
 * groups are unfolded. The unfolded ones are held by the caller as copies of their dictionaries
 * and found again by equality, not by position, so a group stays open when the order changes but
 * not when its contents do. headerButton only draws the state it is given; setStretched is what
 * records a change.
 */
#include "common/browser/LibraryGroups.h"

#include <algorithm>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"

namespace LibraryGroups {

namespace {

const ui::Color kGroupHeaderTitleColor{142 / 255.0, 142 / 255.0, 142 / 255.0, 1};

}  // namespace

std::string title(const ns::Dictionary& group, const Localize& localize) {
  const std::int64_t viewType = group.get("view_doctype").integerValue();
  // A view_doctype of 0 falls through to olddoctype, which has its own numbering: shared documents
  // are 11 here but 4 there.
  if (viewType != 0) {
    switch (viewType) {
      case 10: return localize("个人文档");
      case 11: return localize("共享文档");
      case 20: return localize("个人群组文档");
      case 21: return localize("共享群组文档");
      case 30: return localize("文档库");
      case 40: return localize("归档库");
      default: break;
    }
    const std::string name = localize(group.get("view_name").stringValue());
    const ns::Value typeName = group.get("view_doctypename");
    // A group without a type name shows its name alone.
    if (!typeName.isString() || typeName.string().empty()) return name;
    // The dash and placeholder go through localize as one pattern, so a translation can change the
    // joint. With the pattern unchanged, "A" and type name "B" give "A-B".
    return name + fillTextPlaceholders(localize("-%@"), {typeName.string()});
  }
  switch (group.get("olddoctype").integerValue()) {
    case 1: return localize("个人文档");
    case 2: return localize("群组文档");
    case 3: return localize("文档库");
    case 4: return localize("共享文档");
    case 5: return localize("归档库");
    default: return localize("其他文档库");
  }
}

bool opensOnFirstListing(const ns::Dictionary& group) {
  const ns::Value& type = group.get("view_doctype");
  // A value that is not stored as a number, such as the text "10", leaves the group closed.
  if (!type.isNumber()) return false;
  const std::int64_t t = type.integerValue();
  return t == 10 || t == 20 || t == 30;
}

std::string pictureName(std::int64_t libraryKind, bool big) {
  std::string name;
  switch (libraryKind) {
    case 2: name = "群组文档"; break;
    case 3: name = "文档库"; break;
    case 4: name = "共享文档"; break;
    case 5: name = "归档库"; break;
    // Kinds 2 to 5 match the olddoctype numbers in title, but an unknown kind gets the personal
    // picture here while title calls it "其他文档库".
    default: name = "个人文档"; break;
  }
  return big ? name + "_big" : name;
}

std::shared_ptr<ui::Button> headerButton(double width, std::int64_t section, std::int64_t tagBase, bool expanded,
                                         const std::string& text) {
  auto header = ui::Button::buttonWithType(ui::ButtonType::Custom);
  header->setFrame(ui::RectMake(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  header->setImage_forState(imageNamedForScreenScale("收缩"), ui::ControlState::Normal);
  header->setImage_forState(imageNamedForScreenScale("伸展"), ui::ControlState::Selected);
  // Insets run top, left, bottom, right. At width 320 the right one is 293, which leaves the arrow
  // 12 points from x 15 to 27, and 37 - 15 - 10 = 12 in height.
  header->setImageEdgeInsets({15, 15, 10, width - 27});
  // Carries the section in the tag: base 1000 and section 2 give 1002, so the section is recovered
  // by subtracting the same base.
  header->setTag(tagBase + section);
  header->setSelected(expanded);
  auto strip = ui::View::create(ui::RectMake(0, 0, width, 5));
  strip->setBackgroundColor(ui::Color::whiteColor());
  // The strip and the label let touches pass, so a tap on them still reaches the button.
  strip->setUserInteractionEnabled(false);
  header->addSubview(strip);
  auto label = ui::Label::create(ui::RectMake(32, 5, width - 32, 32));
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setTextColor(kGroupHeaderTitleColor);
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setText(text);
  label->setUserInteractionEnabled(false);
  header->addSubview(label);
  return header;
}

namespace {

// The sign is tested before any cast to size_t, where -1 would become a huge index.
bool groupIndexKnown(const Groups& groups, std::int64_t index) {
  return index >= 0 && index < static_cast<std::int64_t>(groups.size());
}

}  // namespace

bool isStretched(const Groups& groups, const Groups& stretched, std::int64_t index) {
  if (!groupIndexKnown(groups, index)) return false;
  const ns::Dictionary& group = groups[static_cast<std::size_t>(index)];
  // Compares whole dictionaries, so two groups with equal contents would share one fold state.
  return std::find(stretched.begin(), stretched.end(), group) != stretched.end();
}

std::string titleAt(const Groups& groups, std::int64_t section, const Localize& localize) {
  return groupIndexKnown(groups, section) ? title(groups[static_cast<std::size_t>(section)], localize) : std::string();
}

bool setStretched(const Groups& groups, Groups& stretched, std::int64_t index, bool selected) {
  if (!groupIndexKnown(groups, index)) return false;
  const ns::Dictionary& group = groups[static_cast<std::size_t>(index)];
  auto at = std::find(stretched.begin(), stretched.end(), group);
  // Adding only when absent keeps each group in the list once, which is why a single erase is
  // enough to fold it. Repeating the current state changes nothing and still returns true.
  if (selected && at == stretched.end()) stretched.push_back(group);
  if (!selected && at != stretched.end()) stretched.erase(at);
  return true;
}

}  // namespace LibraryGroups

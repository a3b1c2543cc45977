// What both generations' me tabs draw alike: who is signed in, the account
// lifetime notice of the Hexmoor edition, the quota bar and line, the theme
// colour, and the tab bar's own buttons taken away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"

class DataStoreCore;
namespace ui {
class Label;
class TabBarController;
class TableViewCell;
class View;
}  // namespace ui

namespace metab {

inline constexpr const char* kLifetimeNotice =
    "账号和存储空间使用期:学生为离校后一年,教职工为离校后一个月.使用期满系统自动删除文档,请注意移除文档";
inline constexpr double kPadWidth = 321;

// [display name, account]: the user information, else the stored name and
// account when both are set, else the sign-in account ("用户" without one).
ns::Array accountPair(DataStoreCore& store);
// A certified session on the Hexmoor edition's server.
bool showsLifetimeNotice(DataStoreCore& store);
// "KAppMainColor" of the OEM configuration, else 221, 51, 51.
ui::Color themeColor();
// The first section's header: the text on grey, 50 high.
std::shared_ptr<ui::View> noticeHeader(double width, const std::string& text);
// The other sections' headers: an empty grey label.
std::shared_ptr<ui::View> emptyHeader();
// The picture and the two lines of the user row.
void fillAccountCell(ui::TableViewCell& cell, const ns::Array& pair, double width);
// The bar (no progress while the quota is 0) and the "配额空间：%@/%@" line.
void fillQuotaCell(ui::TableViewCell& cell, std::int64_t used, std::int64_t quota, double width,
                   const std::string& lineFormat);
// A row's title label in the system font of 15 points.
std::shared_ptr<ui::Label> rowLabel(const std::string& text, ui::Rect frame);
// The main tab bar draws its own buttons: the system's go.
void removeSystemTabBarButtons(ui::TabBarController* tabs);

}  // namespace metab

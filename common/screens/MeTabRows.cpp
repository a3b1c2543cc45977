#include "common/screens/MeTabRows.h"

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/PackageConfig.h"
#include "common/errors/TextPlaceholders.h"
#include "common/store/DataStoreCore.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ProgressView.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableViewCell.h"

namespace {

std::optional<std::string> meTabNonEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::string meTabTextOr(const ns::Value& v, const std::string& fallback) {
  return v.isNilOrNull() ? fallback : v.stringValue();
}

ui::Color meTabGrey() { return ui::Color::colorWithWhite_alpha(0.95, 1); }

}  // namespace

namespace metab {

ns::Array accountPair(DataStoreCore& store) {
  const std::string fallback =
      meTabNonEmpty(store.sAccount()).value_or(store.getLocalizableStringForKey_withTable("用户"));
  if (auto record = store.userMessage())
    return ns::Array{ns::Value(meTabTextOr(record->get("name"), "")),
                     ns::Value(meTabTextOr(record->get("account"), ""))};
  auto name = meTabNonEmpty(store.sPName());
  auto account = meTabNonEmpty(store.sPAccount());
  if (name && account) return ns::Array{ns::Value(*name), ns::Value(*account)};
  return ns::Array{ns::Value(fallback), ns::Value(fallback)};
}

bool showsLifetimeNotice(DataStoreCore& store) {
  if (!store.isCertify()) return false;
  const ns::Dictionary customer = store.certifyCustomerMessageDic().value_or(ns::Dictionary{});
  const ns::Value& ip = customer.get("ip");
  return ip.isString() && editionServerHost("Hexmoor") == ip.string();
}

ui::Color themeColor() {
  const ns::Value text = DataStoreCore::forGeneration(StoreGeneration::New).OEMConfig().get("KAppMainColor");
  return colorFromOEMString(text.isString() ? std::optional<std::string>(text.string()) : std::nullopt)
      .value_or(ui::Color(221.0 / 255.0, 51.0 / 255.0, 51.0 / 255.0, 1.0));
}

std::shared_ptr<ui::View> noticeHeader(double width, const std::string& text) {
  auto header = ui::View::create(ui::RectMake(0, 0, width, 50));
  header->setBackgroundColor(meTabGrey());
  auto label = ui::Label::create(ui::RectMake(15, 0, ui::isPad() ? kPadWidth - 30 : width - 30, 50));
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setFont(ui::Font::systemFontOfSize(12));
  label->setNumberOfLines(0);
  label->setText(text);
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::View> emptyHeader() {
  auto empty = ui::Label::create();
  empty->setBackgroundColor(meTabGrey());
  return empty;
}

void fillAccountCell(ui::TableViewCell& cell, const ns::Array& pair, double width) {
  auto avatar = ui::ImageView::create(ui::RectMake(16, 10, 60, 60));
  avatar->setImage(scaledBundleImage("设置头像"));
  cell.contentView()->addSubview(avatar);
  const double x = avatar->frame().maxX() + 16;
  auto name = rowLabel(pair.size() > 0 ? pair.at(0).stringValue() : std::string(), ui::RectMake(x, 10, width - 130, 30));
  auto account =
      rowLabel(pair.size() > 1 ? pair.at(1).stringValue() : std::string(), ui::RectMake(x, 40, width - 130, 30));
  for (const auto& label : {name, account}) {
    label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
    cell.contentView()->addSubview(label);
  }
  cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void fillQuotaCell(ui::TableViewCell& cell, std::int64_t used, std::int64_t quota, double width,
                   const std::string& lineFormat) {
  auto bar = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
  bar->setFrame(ui::RectMake(12, 13, width - 24, 4));
  // An empty quota leaves the bar empty.
  bar->setProgress(quota > 0 ? static_cast<float>(static_cast<double>(used) / static_cast<double>(quota)) : 0.0f);
  bar->layer().cornerRadius = 2;
  bar->setClipsToBounds(true);
  bar->setTransform(ui::AffineTransform::scale(1, 2));
  bar->setProgressTintColor(themeColor());
  cell.contentView()->addSubview(bar);
  cell.textLabel()->setText(" ");
  cell.detailTextLabel()->setText(
      fillTextPlaceholders(lineFormat, {UtilOperations::readableSize(used), UtilOperations::readableSize(quota)}));
}

std::shared_ptr<ui::Label> rowLabel(const std::string& text, ui::Rect frame) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(15));
  return label;
}

void removeSystemTabBarButtons(ui::TabBarController* tabs) {
  if (!tabs) return;
  for (const auto& sub : tabs->tabBar()->subviews())
    if (sub->privateRole() == ui::PrivateViewRole::TabBarButton) sub->removeFromSuperview();
}

}  // namespace metab

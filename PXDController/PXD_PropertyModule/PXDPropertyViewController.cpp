#include "PXDController/PXD_PropertyModule/PXDPropertyViewController.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterKeyValues.h"
#include "common/router/RouterObjects.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

using pxdscreen::localized;

constexpr const char* kPlaceholder = "--";

double propertyBarBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

const ns::Value* member(const ns::Dictionary& dic, const char* dictionary, const char* key) {
  const ns::Value* inner = dic.find(dictionary);
  if (!inner || !inner->isDictionary()) return nullptr;
  return inner->dictionary().find(key);
}

bool hasDictionary(const ns::Dictionary& dic, const char* key) {
  const ns::Value* inner = dic.find(key);
  return inner && inner->isDictionary();
}

std::string textOrPlaceholder(const ns::Dictionary& dic, const char* dictionary, const char* key) {
  const ns::Value* value = member(dic, dictionary, key);
  if (!value || value->isNil() || value->isNull()) return localized(kPlaceholder);
  return value->isString() ? value->string() : value->stringValue();
}

std::string timeText(const ns::Dictionary& dic, const char* dictionary, const char* key) {
  if (!hasDictionary(dic, dictionary)) return localized(kPlaceholder);
  const ns::Value* value = member(dic, dictionary, key);
  const ns::Date date = PXDData::getDateFromNumberTime(value ? *value : ns::Value(0));
  ns::DateFormatter formatter;
  formatter.setDateFormat(localized("yyyy/MM/dd HH:mm"));
  return formatter.stringFromDate(date);
}

ui::FontPtr font(double size) { return ui::Font::systemFontOfSize(size); }

ui::Size measure(const std::string& text, double size, double width) {
  ui::TextStyle style;
  style.font = font(size);
  return ui::boundingRectWithSize(text, {width, ui::kTextUnlimited}, style);
}

ui::Size oneLine(const std::string& text, double size) { return ui::sizeWithFont(text, font(size)); }

}  // namespace

std::shared_ptr<PXDPropertyViewController> PXDPropertyViewController::initWithDictionary(ns::Dictionary dictionary) {
  auto screen = std::make_shared<PXDPropertyViewController>();
  screen->dicProperties_ = std::move(dictionary);
  return screen;
}

double PXDPropertyViewController::workingWidth() const {
  return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
}

std::shared_ptr<DocRelation> PXDPropertyViewController::entry() const {
  return routerRecordOf<DocRelation>(dicProperties_.get("object"));
}

std::vector<std::string> PXDPropertyViewController::tags() const {
  std::vector<std::string> out;
  const ns::Value* list = member(dicProperties_, "attribute", "tags");
  if (list && list->isArray())
    for (const auto& tag : list->array()) out.push_back(tag.isString() ? tag.string() : tag.stringValue());
  return out;
}

std::string PXDPropertyViewController::sizeText(std::int64_t totalsize) {
  if (totalsize == 0) return "0 B";
  if (totalsize <= 1023) return std::to_string(totalsize) + " B";
  return ns::formatByteCount(totalsize);
}

std::string PXDPropertyViewController::locationOf(const std::shared_ptr<DocRelation>& entry) {
  if (!entry) return localized(kPlaceholder);
  if (entry->parent()) {
    std::vector<std::string> names;
    for (auto node = entry; node && node->parent(); node = node->parent()) {
      auto detail = node->docDetail();
      names.push_back(detail ? detail->docName().value_or("") : std::string());
    }
    std::reverse(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : "/") + name;
    if (!joined.empty()) return joined;
  }
  auto detail = entry->docDetail();
  const std::string path = detail ? detail->path().value_or("") : std::string();
  const std::size_t first = path.find("://");
  if (first == std::string::npos) return localized(kPlaceholder);
  const std::size_t second = path.find("://", first + 3);
  return path.substr(first + 3, second == std::string::npos ? std::string::npos : second - first - 3);
}

double PXDPropertyViewController::tagsRowHeight(const std::vector<std::string>& tags, double A) {
  double c = 0, t = 0;
  for (const auto& tag : tags) {
    const ui::Size size = oneLine(tag, 16);
    if (size.width + 10 > A) {
      t += measure(tag, 16, A - 10).height + 20;
      c = 0;
    } else if (c == 0) {
      t += size.height + 20;
      c = size.width + 10;
    } else if (c + size.width + 20 <= A) {
      c += size.width + 20;
    } else {
      t += size.height + 20;
      c = size.width + 10;
    }
  }
  return t + 50;
}

// ---------------------------------------------------------------- set-up

void PXDPropertyViewController::viewDidLoad() {
  auto self = sharedAs<PXDPropertyViewController>();
  const double W = workingWidth();
  view()->setBackgroundColor(ui::Color::whiteColor());
  navigationBar_ = PXDNavigationBar::initWithWidth(W);
  auto stack = navigationController();
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("属性"), stack ? stack->navigationBar() : nullptr));
  backButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, self, &PXDPropertyViewController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({backButton_});
  view()->addSubview(navigationBar_);

  // The eight rows.
  const ns::Dictionary& d = dicProperties_;
  std::vector<std::string> labels;
  for (const char* key : {"位置：", "大小：", "创建者：", "创建时间：", "修改者：", "修改时间：", "锁定者：", "归属站点："})
    labels.push_back(localized(key));
  std::vector<std::string> values;
  values.push_back(entry() ? locationOf(entry()) : localized(kPlaceholder));
  const ns::Value* total = member(d, "size", "totalsize");
  values.push_back(total && total->isNumber() ? sizeText(total->integerValue()) : std::string("0 B"));
  values.push_back(textOrPlaceholder(d, "attribute", "creator"));
  values.push_back(timeText(d, "attribute", "create_time"));
  values.push_back(textOrPlaceholder(d, "metadata", "editor"));
  values.push_back(timeText(d, "metadata", "modified"));
  const ns::Value* locked = member(d, "lock", "islocked");
  values.push_back(locked && locked->boolValue() ? textOrPlaceholder(d, "lock", "lockername") : localized(kPlaceholder));
  values.push_back(textOrPlaceholder(d, "metadata", "site"));
  detailArray_ = {labels, values};

  // The detail block.
  detailLabel_ = ui::View::create(ui::RectMake(30, 15, W - 60, 0));
  detailLabel_->setClipsToBounds(false);
  double L = 0, h = 0;
  for (const auto& label : labels) {
    const ui::Size size = oneLine(label, 15);
    L = std::max(L, size.width);
    h = std::max(h, size.height);
  }
  const bool lockerNamed = member(d, "lock", "lockername") != nullptr;
  double y = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const double valueWidth = W - 60 - L - 15;
    const double v = measure(values[i], 15, valueWidth).height;
    auto label = ui::Label::create(ui::RectMake(0, y, L, h + 10));
    label->setText(labels[i]);
    label->setFont(font(15));
    label->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    label->setTextColor(pxdscreen::rgb(153, 153, 153));
    detailLabel_->addSubview(label);
    auto value = ui::Label::create(ui::RectMake(L + 15, y, valueWidth, v + 10));
    value->setText(values[i]);
    value->setFont(font(15));
    value->setNumberOfLines(0);
    value->setTextColor(i == 6 && lockerNamed ? PXOEMMainColor().value_or(pxdscreen::rgb(221, 51, 51))
                                              : pxdscreen::rgb(51, 51, 51));
    detailLabel_->addSubview(value);
    y += v + 10;
  }
  detailMaxHeight_ = y + 30;

  setAutomaticallyAdjustsScrollViewInsets(false);
  const double top = propertyBarBottom();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, W, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);
}

void PXDPropertyViewController::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- the table

bool PXDPropertyViewController::showsIcon() const {
  auto e = entry();
  auto detail = e ? e->docDetail() : nullptr;
  return detail && detail->dataSize().value_or(-1) != -1 && routerImageOf(dicProperties_.get("documentIcon"));
}

std::string PXDPropertyViewController::firstRowText() const {
  auto e = entry();
  auto detail = e ? e->docDetail() : nullptr;
  if (detail && detail->dataSize().value_or(-1) != -1) return detail->docName().value_or("");
  auto count = [&](const char* key) {
    const ns::Value* v = member(dicProperties_, "size", key);
    return v ? v->stringValue() : std::string("0");
  };
  return fillTextPlaceholders(localized("%@个文件，%@个文件夹"), {count("filenum"), count("dirnum")});
}

std::int64_t PXDPropertyViewController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return 3;
}

std::int64_t PXDPropertyViewController::tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) {
  (void)tableView;
  return section >= 0 && section <= 2 ? 1 : 0;
}

double PXDPropertyViewController::tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) {
  (void)tableView;
  if (section == 0 || section == 1) return 5;
  return section == 2 ? 32 : 0;
}

std::shared_ptr<ui::View> PXDPropertyViewController::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                      std::int64_t section) {
  (void)tableView;
  const double W = workingWidth();
  auto header = ui::View::create(ui::RectMake(0, 0, W, 32));
  header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  if (section == 2) {
    auto label = ui::Label::create(ui::RectMake(16, 0, W - 16, 32));
    label->setText(localized("标签"));
    label->setTextColor(pxdscreen::rgb(142, 142, 142));
    label->setBackgroundColor(ui::Color::clearColor());
    header->addSubview(label);
  }
  return header;
}

double PXDPropertyViewController::tableView_heightForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  const double W = workingWidth();
  if (indexPath.section() == 0) {
    const double x = showsIcon() ? 66 : 16;
    return std::max(68.0, measure(firstRowText(), 16, W - x - 16).height + 20);
  }
  if (indexPath.section() == 1) return detailMaxHeight_;
  if (indexPath.section() == 2) {
    if (!entry() || tags().empty()) return 0;
    return tagsRowHeight(tags(), tableView.frame().width() - 100);
  }
  return 0;
}

std::shared_ptr<ui::TableViewCell> PXDPropertyViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const double W = workingWidth();
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "propertyCell");
  if (indexPath.section() == 0) {
    const bool icon = showsIcon();
    if (icon) {
      auto image = ui::ImageView::create(ui::RectMake(16, 10, 40, 40));
      image->setImage(routerImageOf(dicProperties_.get("documentIcon")));
      cell->contentView()->addSubview(image);
    }
    const double x = icon ? 66 : 16;
    auto label = ui::Label::create(ui::RectMake(x, 0, W - x - 16, tableView_heightForRowAtIndexPath(tableView, indexPath)));
    label->setText(firstRowText());
    label->setFont(font(16));
    label->setTextColor(ui::Color::blackColor());
    label->setNumberOfLines(0);
    cell->contentView()->addSubview(label);
  } else if (indexPath.section() == 1) {
    cell->contentView()->addSubview(detailLabel_);
  } else if (indexPath.section() == 2 && entry() && !tags().empty()) {
    const double C = W - 32;
    auto container = ui::View::create(ui::RectMake(16, 10, C, 0));
    container->setTag(1000);
    double c = 0, y = 0, n = 0;
    const auto list = tags();
    auto self = sharedAs<PXDPropertyViewController>();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const ui::Size size = oneLine(list[i], 16);
      auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
      if (size.width + 10 > C) {
        const ui::Size wrapped = measure(list[i], 16, C - 10);
        button->setFrame(ui::RectMake(0, n, wrapped.width + 10, wrapped.height + 10));
        button->setTitleEdgeInsets(ui::EdgeInsetsMake(0, 5, 0, 5));
        n = n + wrapped.height + 20;
        y = n;
        c = 0;
      } else {
        if (c == 0) {
          button->setFrame(ui::RectMake(0, y, size.width + 10, size.height + 10));
          c = size.width + 10;
        } else if (c + size.width + 20 <= C) {
          button->setFrame(ui::RectMake(c + 10, y, size.width + 10, size.height + 10));
          c += size.width + 20;
        } else {
          button->setFrame(ui::RectMake(0, n, size.width + 10, size.height + 10));
          y = n;
          c = size.width + 10;
        }
        n = y + size.height + 20;
      }
      button->setTag(static_cast<std::int64_t>(100 + i));
      button->setTitle_forState(list[i], ui::ControlState::Normal);
      button->setTitle_forState(list[i], ui::ControlState::Selected);
      button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
      if (auto title = button->titleLabel()) {
        title->setNumberOfLines(0);
        title->setFont(font(16));
      }
      button->setTitleColor_forState(pxdscreen::rgb(0, 118, 209), ui::ControlState::Normal);
      button->layer().borderColor = pxdscreen::rgb(0, 118, 209);
      button->layer().borderWidth = 1;
      button->layer().cornerRadius = 3;
      button->setBackgroundColor(ui::Color::clearColor());
      button->addTarget_action_forControlEvents(self, &PXDPropertyViewController::clickTagBtn,
                                                ui::ControlEvents::TouchUpInside, "clickTagBtn:");
      container->addSubview(button);
    }
    ui::Rect frame = container->frame();
    frame.size.height = n;
    container->setFrame(frame);
    cell->contentView()->addSubview(container);
    cell->setSeparatorInset(ui::EdgeInsetsMake(0, 0, 0, W));
  }
  return cell;
}

void PXDPropertyViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

// ---------------------------------------------------------------- a tag

void PXDPropertyViewController::openSearch(const ns::Value& parent, const std::string& tag) {
  auto search = ModuleRouter::sharedInstance().Action_PXDCategorySearchViewController(
      ns::Dictionary{{"DocRelation", parent}, {"searchKey", tag}});
  if (!search) return;
  setRouterValue(search, "entryType", ns::Value("propertyController"));
  if (auto stack = navigationController()) stack->pushViewController_animated(search, false);
}

void PXDPropertyViewController::clickTagBtn(const std::shared_ptr<ui::Button>& sender) {
  const auto list = tags();
  const std::int64_t index = sender ? sender->tag() - 100 : -1;
  const std::string tag = index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index] : std::string();
  auto e = entry();
  if (!e) return;
  if (auto parent = e->parent()) return openSearch(routerRecordValue(parent), tag);
  std::weak_ptr<PXDPropertyViewController> weak = sharedAs<PXDPropertyViewController>();
  PXDData::updateParentDocRelation_Completion(e, [weak, tag](std::shared_ptr<DocRelation> parent, std::int64_t) {
    if (auto self = weak.lock()) self->openSearch(parent ? routerRecordValue(parent) : ns::Value::null(), tag);
  });
}

#include "common/sharing/InternalLinkCore.h"

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"

namespace InternalLinkCore {

namespace {

double screenHeight() { return ui::Screen::mainScreen().bounds().height(); }

std::optional<ns::Value> parsedBody(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(*data);
}

}  // namespace

void placeBar(ui::View& host, const std::shared_ptr<NavigationBarCore>& bar, const std::shared_ptr<ui::Button>& cancel,
              const std::shared_ptr<ui::Button>& save, const std::string& title) {
  save->setEnabled(false);
  bar->setTitleView(UtilOperations::customLabel_inNavigationBar(title, bar));
  bar->setLeftBarButtonItems({cancel});
  bar->setRightBarButtonItems({save});
  host.addSubview(bar);
}

ui::Rect fieldFrame(double hostWidth) {
  return ui::RectMake(10, InternalLinkHeader::contentTop() + 12, ui::isPad() ? 231 : hostWidth - 90, 40);
}

std::shared_ptr<ui::Button> addField(const std::shared_ptr<Host>& screen, ui::View& host, CopyOnlyLinkTextView& field,
                                     const std::string& copyTitle) {
  InternalLinkHeader::styleField(field);
  field.setDelegate(std::weak_ptr<ui::TextViewDelegate>(screen));
  field.setActionDelegate(std::weak_ptr<InterLinkTxtViewDelegate>(screen));
  screen->changeTxtViewLineSpace(20);
  host.addSubview(field.sharedAs<ui::View>());

  auto copy = ui::Button::buttonWithType(ui::ButtonType::Custom);
  copy->setFrame(ui::RectMake(field.frame().maxX(), InternalLinkHeader::contentTop() + 5, 80, 54));
  copy->setTitle_forState(copyTitle, ui::ControlState::Normal);
  copy->setTitleColor_forState(ui::Color::colorWithRed_green_blue_alpha(43 / 255.0, 123 / 255.0, 240 / 255.0, 1),
                               ui::ControlState::Normal);
  copy->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  std::weak_ptr<Host> weak = screen;
  copy->addAction_forControlEvents(
      [weak](const std::shared_ptr<ui::Control>&) {
        if (auto me = weak.lock()) me->copyLink();
      },
      ui::ControlEvents::TouchUpInside);
  host.addSubview(copy);
  return copy;
}

std::shared_ptr<ui::Button> addVisitorRow(const std::shared_ptr<Host>& screen, ui::View& host, const ui::View& field,
                                          double titleWidth) {
  const double W = host.frame().width();
  auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
  row->setFrame(ui::RectMake(0, field.frame().maxY() + 10, W, 50));
  row->setBackgroundColor(ui::Color::whiteColor());
  std::weak_ptr<Host> weak = screen;
  row->addAction_forControlEvents(
      [weak](const std::shared_ptr<ui::Control>&) {
        if (auto me = weak.lock()) me->addVisitors();
      },
      ui::ControlEvents::TouchUpInside);
  auto title = ui::Label::create(ui::RectMake(16, 0, titleWidth, 50));
  title->setTextColor(ui::Color::blackColor());
  title->setText(screen->text("添加访问者"));
  row->addSubview(title);
  auto arrow = ui::ImageView::create(ui::RectMake(W - 30, 17, 18, 16));
  arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
  arrow->setImage(bundleImageNamed("accessoryDisclosure"));
  row->addSubview(arrow);
  host.addSubview(row);
  return row;
}

std::shared_ptr<ui::TableView> addVisitorTable(ui::View& host, const ui::View& field, const ui::View* addRow,
                                               std::weak_ptr<ui::TableViewDataSource> dataSource,
                                               std::weak_ptr<ui::TableViewDelegate> delegate) {
  const double top = addRow ? addRow->frame().maxY() : field.frame().maxY() + 10;
  auto table = ui::TableView::create(ui::RectMake(0, top, host.frame().width(), screenHeight() - top),
                                     ui::TableViewStyle::Plain);
  table->setDataSource(std::move(dataSource));
  table->setDelegate(std::move(delegate));
  table->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setContentInset({0, 0, 40, 0});
  table->setTableFooterView(ui::View::create());
  table->setEstimatedRowHeight(0);
  host.addSubview(table);
  return table;
}

std::shared_ptr<ui::View> addNotOwnerView(const Host& screen, ui::View& host, const ui::View& field, bool folder) {
  const double T = InternalLinkHeader::contentTop(), W = host.frame().width(), H = screenHeight();
  auto cover = ui::View::create(ui::RectMake(0, field.frame().maxY() + 10, W, H - T));
  cover->setBackgroundColor(ui::Color::whiteColor());
  auto notice = ui::Label::create(ui::RectMake(40, (H - T - 44) / 2 - 100, W - 80, 80));
  notice->setNumberOfLines(0);
  notice->setTextAlignment(ui::TextAlignment::Center);
  notice->setTextColor(ui::Color::lightGrayColor());
  notice->setText(screen.text(folder ? "无法执行权限配置，您没有该文件夹的所有者权限" : "无法执行权限配置，您没有该文件的所有者权限"));
  cover->addSubview(notice);
  host.addSubview(cover);
  return cover;
}

std::shared_ptr<kit::ProgressHUD> showHud(const Host& screen, const std::shared_ptr<ui::View>& host,
                                          const std::string& labelKey,
                                          std::weak_ptr<kit::ProgressHUDDelegate> delegate) {
  auto hud = kit::ProgressHUD::showHUDAddedTo_animated(host, true);
  hud->setLabelText(screen.text(labelKey));
  hud->setDelegate(std::move(delegate));
  return hud;
}

void save(const std::shared_ptr<Host>& screen) {
  ns::DispatchQueue::main()->async([screen] { screen->showHud("正在提交..."); });
  ns::dispatchAfter(0.6, ns::DispatchQueue::main(), [screen] {
    const InternalLinkRules::SavedEntries saved =
        InternalLinkRules::savedEntries(screen->savedRows(), screen->isNewPort());
    screen->beforeSave();
    if (!screen->savePermSettingWithPermArr(saved.permissions)) return;
    if (!screen->saveOwnerSettingWithOwnerArr(saved.owners)) return;
    screen->hideMyHud();
    if (!screen->isNeedReview()) return screen->pop();
    auto alert = screen->reviewAlert();
    std::weak_ptr<Host> weak = screen;
    alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        screen->text("提示"), screen->text("您的共享已提交审核，请登录Web客户端\"共享申请\"中查看"), screen->text("好"),
        std::nullopt, [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (auto me = weak.lock(); me && index == 0) me->pop();
        });
    ns::DispatchQueue::main()->async([alert] { alert->show(); });
  });
}

bool store(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
           const TransferAnswers::Row& row, const std::function<void()>& stop,
           const std::function<void(const ns::Value& answer)>& onConflict, bool& review) {
  review = false;
  if (!request || !built) {
    stop();
    return false;
  }
  const RequestOutcome outcome = request->sendRequestAndWait(*built);
  // Read once, by the row; what it tells waits until the overlay is gone.
  std::optional<RequestOutcome> toTell;
  const TransferAnswers::Reading reading =
      TransferAnswers::read(row, outcome, [&toTell](const RequestOutcome& failed) { toTell = failed; });
  if (reading.succeeded()) {
    review = reading.object && reading.object->get("result").integerValue() == 1;
    return true;
  }
  stop();
  if (!toTell) return false;
  // The pending review is told by the screen, with the visitors it names.
  if (onConflict && toTell->data && !toTell->data->empty()) {
    if (std::optional<ns::Value> answer = parsedBody(toTell->data);
        answer && (*answer)["errcode"].integerValue() == kPendingReview) {
      onConflict(*answer);
      return false;
    }
  }
  request->checkDataException_withResponse_withError(toTell->data, toTell->response, toTell->error);
  return false;
}

}  // namespace InternalLinkCore

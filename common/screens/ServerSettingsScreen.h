// One server settings screen for both generations: the server's address and
// its two service ports, the servers used before (at most five, newest
// first) in a list under the address, and the OK button that checks the
// entries, probes the server (the access-control port's ping, the file
// service's ping, the configuration) and then hands over to the sign-in
// screen of the generation the server's version calls for.
//
// The entries are read once, when the user submits; every probe goes to
// that address and scheme, and nothing of the new server is stored until
// the configuration has answered with status 200, so a failed probe leaves
// the previous server in force.
//
// Traits names the generation's store class (Store, its StoreGeneration as
// `generation`), bar, ping and configuration request, and supplies
// `localized(key)`, `answers()` (the generation's judge table, whose
// configuration row tells a 200 that is the server's refusal) and
// `configurationDone(request)`. The definitions are in
// ServerSettingsScreen+Impl.h, included by each generation's screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class DataStoreCore;
class ServerMessage;
struct RequestOutcome;

// What both generations' screens check and share, apart from their stores
// and requests.
class ServerSettingsParts {
 public:
  // The message key of the first check the entries fail, nothing when they
  // pass: the address's characters, its kind (IPv4 or a host name of 3 to
  // 100 characters), then each port 1 to 65535.
  static std::optional<std::string> validationMessageForAddress_korp_vlspformat(const std::string& address,
                                                                                const std::string& korpText,
                                                                                const std::string& vlspformatText);
  // HTTPS for the port pair as the store's edition decides it: in the
  // Kestro edition whenever the customer settings hold "IsHttps" at all;
  // otherwise unless the pair is exactly 9998 and 9123.
  static bool useHttpsInStore_korpPort_vlspPort(const DataStoreCore& store, std::int64_t korpPort,
                                                std::int64_t vlspPort);

 protected:
  static const ui::Color kBackground;
  static const ui::Color kLabelColour;
  static const ui::Color kLineColour;
  static constexpr const char* kKeyboardBoundsKey = "UIKeyboardBoundsUserInfoKey";

  // Typing filter: what the address and the port fields take.
  static bool isDigitText(const std::string& text);
  static bool isAddressText(const std::string& text);
  static bool isPad();
  // A session for one probe, with the standard trust evaluation.
  static ns::URLSessionPtr probeSession();
  // "thirdauth" of a configuration answer when it is a dictionary.
  static std::optional<ns::Dictionary> thirdAuthOf(const ns::Data& data);
};

template <class Traits>
class ServerSettingsScreen : public ui::ViewController,
                             public ui::TableViewDelegate,
                             public ui::TableViewDataSource,
                             public ui::TextFieldDelegate,
                             public ServerSettingsParts {
 public:
  static constexpr std::size_t kMaxSavedServers = 5;
  static constexpr std::int64_t kDeleteButtonTagBase = 5000;
  static constexpr double kRowHeight = 44;
  static constexpr double kKeyboardAnimation = 0.3;

  // What the user submitted, read from the fields once per submit.
  struct ServerEntry {
    std::string ip;
    std::int64_t korpPort = 0;
    std::int64_t vlspformatPort = 0;
    bool useHttps = true;
  };

  using Store = typename Traits::Store;
  using NavigationBar = typename Traits::NavigationBar;
  using Ping = typename Traits::Ping;
  using Config = typename Traits::Config;

  ServerSettingsScreen() = default;
  ~ServerSettingsScreen() override;

  // HTTPS for the port pair in this generation's store.
  static bool useHttpsForKorpPort_vlspPort(std::int64_t korpPort, std::int64_t vlspPort);

  // ---- life cycle
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // ---- building
  void setBGColorAndNavBar();
  void creatUI();
  void layoutUI();
  void setTxtFieldText();

  // ---- actions
  void doneButtonPressed(const std::shared_ptr<ui::Button>& sender = nullptr);
  void cancelButtonPressed(const std::shared_ptr<ui::Button>& sender = nullptr);
  void clickShowIP(const std::shared_ptr<ui::Button>& sender = nullptr);
  void deleteSavedIp(const std::shared_ptr<ui::Button>& sender);
  void textFieldChanged(const std::shared_ptr<ui::TextField>& sender = nullptr);

  // ---- probe steps, each for the submitted entry
  // The access-control port's ping, on a session of its own.
  void checkSPortKORP(const ServerEntry& entry);
  // The file service's ping, through the request layer's runner.
  void checkSPortKORPLegal(const ServerEntry& entry);
  // The configuration request, on a session of its own.
  void checkServerVersionWithIP(const ServerEntry& entry);

  // ---- the saved-server list
  void hiddenPortOkShowIP(bool show);
  void checkCurrentView();

  // ---- keyboard
  void KeyboardWillShow(const ns::Notification& notification);
  void KeyboardWillHide(const ns::Notification& notification);
  void autoAdjustTextFieldHeight(const std::shared_ptr<ui::TextField>& textField);
  void hideKeyBoard();

  // ---- text-field delegate
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  bool textFieldShouldClear(ui::TextField& textField) override;
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // A tap outside the fields.
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  // ---- fields
  std::shared_ptr<NavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  const std::vector<std::shared_ptr<ServerMessage>>& fetchedIPArray() const { return fetchedIPArray_; }
  std::shared_ptr<ui::ImageView> ipAddressLine() const { return ipAddressLine_; }
  std::shared_ptr<ui::ImageView> korpLine() const { return korpLine_; }
  std::shared_ptr<ui::ImageView> vlspformatLine() const { return vlspformatLine_; }
  std::shared_ptr<ui::TextField> ipAddress() const { return ipAddress_; }
  std::shared_ptr<ui::TextField> korp() const { return korp_; }
  std::shared_ptr<ui::TextField> vlspformat() const { return vlspformat_; }
  std::shared_ptr<ui::Button> showIPButton() const { return showIPButton_; }
  std::shared_ptr<ui::Button> OkButton() const { return OkButton_; }

 protected:
  std::shared_ptr<ServerSettingsScreen> self() {
    return std::static_pointer_cast<ServerSettingsScreen>(shared_from_this());
  }
  void loadSavedServers();
  void showValidationAlert(const std::string& messageKey);
  // On the main queue.
  void enableOkButtonLater();
  // A ping's answer by the generation's row: no transport error and status
  // 200, its body not read.
  static bool pingAnswered(const RequestOutcome& outcome);
  bool allFieldsFilled() const;
  std::shared_ptr<ui::ImageView> lineOf(const ui::TextField& textField) const;
  // After a status-200 configuration answer (main queue): the saved
  // servers, then the generation the server calls for.
  void recordServerAndSwitch(const ServerEntry& entry, const std::optional<ns::Dictionary>& thirdAuth);
  void recordServer(const ServerEntry& entry);
  // The submitted server into the store of the generation its version
  // calls for, and that generation's sign-in screen; the "thirdauth" of
  // the configuration answer when it held one.
  virtual void switchToServer(const ServerEntry& entry, const std::optional<ns::Dictionary>& thirdAuth) = 0;

  std::shared_ptr<NavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::shared_ptr<ServerMessage>> fetchedIPArray_;
  std::shared_ptr<ui::ImageView> ipAddressLine_;
  std::shared_ptr<ui::ImageView> korpLine_;
  std::shared_ptr<ui::ImageView> vlspformatLine_;
  std::shared_ptr<ui::TextField> ipAddress_;
  std::shared_ptr<ui::TextField> korp_;
  std::shared_ptr<ui::TextField> vlspformat_;
  std::shared_ptr<ui::Button> showIPButton_;
  std::shared_ptr<ui::Button> OkButton_;
  std::vector<std::shared_ptr<ui::TextField>> inputFocuses_;
  std::shared_ptr<ui::TextField> activeTextField_;
  float keyboardHeight_ = 0;
  bool isKeyboardShowing_ = false;
  bool invokeDelegateNow_ = false;
  bool pressedReturn_ = false;
  bool addedObserver_ = false;
  // From a submit that passed the checks until its probe has ended; the
  // OK button stays disabled meanwhile, whatever is typed.
  bool probing_ = false;
};

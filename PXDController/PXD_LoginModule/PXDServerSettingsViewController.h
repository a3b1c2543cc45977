// The server settings: the server's address and its two service ports, the
// servers used before (at most five, newest first) in a list under the
// address, and the OK button that checks the entries, probes the server
// (the access-control port's ping, the file service's ping, the
// configuration) and then puts the sign-in screen of the generation the
// server's version calls for at the window's root.
//
// The entries are read once, when the user submits; every probe goes to
// that address and scheme, and nothing of the new server is stored until
// the configuration has answered with status 200, so a failed probe leaves
// the previous server in force.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLResponse.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class PXDNavigationBar;
class ServerMessage;

class PXDServerSettingsViewController : public ui::ViewController,
                                        public ui::TableViewDelegate,
                                        public ui::TableViewDataSource,
                                        public ui::TextFieldDelegate {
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

  PXDServerSettingsViewController() = default;
  ~PXDServerSettingsViewController() override;
  static std::shared_ptr<PXDServerSettingsViewController> init();
  std::string className() const override { return "PXDServerSettingsViewController"; }

  // ---- the checks of a submit (also for callers that check before showing)
  // The message key of the first check the entries fail, nothing when they
  // pass: the address's characters, its kind (IPv4 or a host name of 3 to
  // 100 characters), then each port 1 to 65535.
  static std::optional<std::string> validationMessageForAddress_korp_vlspformat(const std::string& address,
                                                                                const std::string& korpText,
                                                                                const std::string& vlspformatText);
  // HTTPS for the port pair: in the Kestro edition whenever the customer
  // settings hold "IsHttps" at all; otherwise unless the pair is exactly
  // 9998 and 9123.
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
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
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

 private:
  std::shared_ptr<PXDServerSettingsViewController> self() {
    return std::static_pointer_cast<PXDServerSettingsViewController>(shared_from_this());
  }
  void loadSavedServers();
  void showValidationAlert(const std::string& messageKey);
  // On the main queue.
  void enableOkButtonLater();
  bool allFieldsFilled() const;
  std::shared_ptr<ui::ImageView> lineOf(const ui::TextField& textField) const;
  // After a status-200 configuration answer (main queue).
  void recordServerAndSwitch(const ServerEntry& entry);
  void recordServer(const ServerEntry& entry);

  std::shared_ptr<PXDNavigationBar> navigationBar_;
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

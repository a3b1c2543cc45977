// What both generations consult before either of them runs: the generation
// flag, the signed-in flag, the server address, the two service ports and the
// HTTPS choice as the settings file of the previous run left them; the
// getconfig probe that asks a server for its version and the reading of its
// answer; and three small helpers of the screens (a navigation-bar button, a
// one-colour image and a version comparison).
//
// The shared instance is published before it loads the settings file, under
// a re-entrant lock: the HTTPS rule that the loading runs asks for it again.
// The probe's completion writes the flag and the server version on its
// session's queue while the main queue reads them, so every field is atomic
// or locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/store/LockedValue.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Image.h"

// The OEM colour rule: a colour text of the OEM configuration as
// "R-G-B-A" (whole numbers, R, G and B out of 255, A taken as it is),
// "RRGGBB-A" (hexadecimal, then a decimal alpha) or "RRGGBB"; nothing for a
// text shorter than 6 characters or one that does not read.
std::optional<ui::Color> PXColorFromText(std::string_view text);
// "KAppMainColor" of the new store's OEM configuration by that rule.
std::optional<ui::Color> PXOEMMainColor();
// What callers use when the OEM configuration gives no colour: 221, 51, 51.
ui::Color PXDefaultMainColor();

class PXUtility {
 public:
  static constexpr std::uint64_t kDefaultPortKORP = 9999;
  static constexpr std::uint64_t kDefaultPortVLSPFORMAT = 9124;
  static constexpr double kRequestTimeout = 15;

  // The first call makes the instance and loads the settings file.
  static std::shared_ptr<PXUtility> sharedInstance();
  // Tests only: forgets the shared instance, so that the next use reads the
  // settings file again as a fresh process would.
  static void forgetSharedForTesting();

  // ---- class operations
  // The application's Documents folder (made when missing).
  static std::optional<ns::URL> getUserDocumentsURL();
  // The HTTPS rule of the data store that the generation flag selects.
  static bool checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort);
  // Reads the version of a getconfig answer into the shared instance and
  // both data stores (nothing: the flag becomes NO).
  static void setVersionFromData(const std::optional<ns::Data>& data);
  // YES when the first version is at least the second, compared part by
  // part as numbers ("-" counts as "."); equal up to the end of the shorter
  // one is YES; a missing text on either side is NO.
  static bool compareVersionIsBiggerFirstNumBer_SecondNumber(const std::optional<std::string>& first,
                                                              const std::optional<std::string>& second);
  // A 40 x 40 button for a custom navigation bar in the edition's main
  // colour; with a title it sizes itself to fit. The index only chooses the
  // right-hand image insets.
  template <class T, class Method>
  static std::shared_ptr<ui::Button> creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      const std::optional<std::string>& title, const ui::ImagePtr& image, bool isLeft, const std::shared_ptr<T>& target,
      Method action, std::int64_t index, std::string selector = {}) {
    auto button = makeNavigationButton(title, image, isLeft, index);
    if (target) button->addTarget_action_forControlEvents(target, action, ui::ControlEvents::TouchUpInside, std::move(selector));
    return button;
  }
  // A 1-point-wide image of the height filled with the colour.
  static ui::ImagePtr GetImageWithColor_andHeight(ui::Color color, double height);

  // ---- fields
  bool isNewBigVersion() const { return isNewBigVersion_.load(); }
  void setIsNewBigVersion(bool on) { isNewBigVersion_.store(on); }
  bool sFlagIsLogin() const { return flagIsLogin_.load(); }
  void setSFlagIsLogin(bool on) { flagIsLogin_.store(on); }
  // The server's version text with every "." and "-" removed, as a number;
  // 0 until a probe has been answered.
  std::int64_t serverVersion() const { return serverVersion_.load(); }
  void setServerVersion(std::int64_t version) { serverVersion_.store(version); }
  std::optional<std::string> sIpAddress() const { return ipAddress_.get(); }
  void setSIpAddress(std::optional<std::string> address) { ipAddress_.set(std::move(address)); }
  std::uint64_t sPortKORP() const { return portKORP_.load(); }
  void setSPortKORP(std::uint64_t port) { portKORP_.store(port); }
  std::uint64_t sPortVLSPFORMAT() const { return portVLSPFORMAT_.load(); }
  void setSPortVLSPFORMAT(std::uint64_t port) { portVLSPFORMAT_.store(port); }
  bool sUseHttps() const { return useHttps_.load(); }
  void setSUseHttps(bool on) { useHttps_.store(on); }

  // ---- the settings file and the getconfig probe
  // Loads "Data.txt" of the Documents folder: the two flags (absent: NO),
  // the ports (absent: 9999 and 9124) and HTTPS by the rule, unless
  // "UseHttps" is present.
  void initDataFromFile();
  // POST <scheme>://<ip>:<port>/<openapi_version>/auth1?method=getconfig,
  // 15 seconds.
  ns::URLRequest getMutableURLRequtestIp_port_useHttps(const std::string& ip, std::int64_t port, bool useHttps) const;
  // "http[s]://ip[:port]/" + path, then "?" and "key=value" pairs joined by
  // "&" in the dictionary's order; no "?" without pairs. Port -1: no port.
  // Keys and values are percent-encoded (RFC 3986 unreserved characters
  // stay), so no value can add a key.
  std::string requestStringWithRequestMethod_port_params_ip_useHttps(const std::string& path, std::int64_t port,
                                                                     const ns::Dictionary& params,
                                                                     const std::string& ip, bool useHttps) const;
  // A request for the URL text, 15 seconds; method code 0 POST, 1 GET, 2 PUT
  // (others: the default method); header fields and body when given. A text
  // that is not a URL gives a request without one, which fails when sent.
  ns::URLRequest requestWithRequestString_isPOST_headFields_body(const std::string& urlString, std::int64_t isPOST,
                                                                 const std::optional<ns::Dictionary>& headFields,
                                                                 const std::optional<ns::Data>& body) const;
  // The same with the caller's time-out; both generations' request layers
  // build their requests through it.
  static ns::URLRequest requestWithTimeout(double timeout, const std::string& urlString, std::int64_t isPOST,
                                           const std::optional<ns::Dictionary>& headFields,
                                           std::optional<ns::Data> body);

  // The generation a "server_version" text selects: only the first digit
  // (after removing ".") counts, 6 and more is the new generation; no text,
  // an empty one or one that does not start with a digit is the old one.
  static bool isNewGenerationVersion(const std::optional<std::string>& version);
  // The text with every "." and "-" removed, read as a number.
  static std::int64_t numericServerVersion(const std::string& version);

  // Reads a getconfig answer's "server_version" into serverVersion and the
  // flag (only the first digit counts: 6 and more is the new generation; no
  // data, no text, or an empty one: NO). Answers the text, nothing when
  // there is none.
  std::optional<std::string> takeVersionFromAnswer(const std::optional<ns::Data>& data);
  // The flag into both data stores, the old one first.
  void copyFlagIntoDataStores() const;

 private:
  static std::shared_ptr<ui::Button> makeNavigationButton(const std::optional<std::string>& title,
                                                          const ui::ImagePtr& image, bool isLeft, std::int64_t index);

  std::atomic<bool> isNewBigVersion_{false};
  std::atomic<bool> flagIsLogin_{false};
  std::atomic<std::int64_t> serverVersion_{0};
  std::atomic<std::uint64_t> portKORP_{kDefaultPortKORP};
  std::atomic<std::uint64_t> portVLSPFORMAT_{kDefaultPortVLSPFORMAT};
  std::atomic<bool> useHttps_{true};
  LockedValue<std::optional<std::string>> ipAddress_;
};

// The client-update check: the version-too-old alert when the server asks
// for a newer client.
#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/helpers/PackageConfig.h"
#include "newgen/requests/account/PXDCheckVersionUpdateRequest.h"
#include "newgen/requests/account/PXDGetDownloadUrlRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/ViewController.h"

namespace {

// The first server version that answers the update check.
constexpr const char* kUpdateCheckServerVersion = "6.0.7";

// "RealVersion" of "UnmovableVersion" in the package's OEM configuration,
// read from the package at each check; "" when the package names none, so
// that the server still judges this client.
std::string packageClientVersion() {
  const ns::Value entry =
      packagePropertyList(kOEMConfigName).value_or(ns::Dictionary{}).get("UnmovableVersion");
  if (!entry.isDictionary()) return {};
  const ns::Value& version = entry.dictionary().get("RealVersion");
  return version.isString() ? version.string() : std::string();
}

void showUpdateAlert(bool isForced, std::optional<std::string> downloadUrl) {
  ns::DispatchQueue::main()->async([isForced, downloadUrl] {
    std::shared_ptr<ui::View> view;
    if (auto services = AppServices::current())
      if (auto root = services->rootViewController()) view = root->view();
    std::make_shared<PXDMyDefineView>()->createVersionUpdateAlertInView_isForced_downloadUrl(view, isForced,
                                                                                              downloadUrl);
  });
}

}  // namespace

void PXDData::checkVersionUpdateNew() {
  auto store = sharedInstance();
  auto config = store->getServerConfig();
  if (!config) return;
  auto serverVersion = formattServerVersion(config);
  if (!serverVersion || !compareVersionIsBiggerFirstNumBer_SecondNumber(serverVersion, kUpdateCheckServerVersion))
    return;
  if (store->isShowedVersionUpdateMessage()) return;
  PXDGetDownloadUrlRequest::installAsUpdatePackageAddressQuery();
  PXDCheckVersionUpdateRequest::initWithVersion(packageClientVersion())
      ->sendAsyncRequestWithCompletion([](std::optional<ns::Value> answer) {
        if (!answer || !answer->isDictionary()) return;
        const ns::Dictionary& object = answer->dictionary();
        const ns::Value& result = object.get("result");
        // An answer that gives no verdict (an error object, an empty one)
        // says nothing of this client's version: no prompt claims it is old.
        if (!result.isString() || result.string() == "ok") return;
        const ns::Value& address = object.get("downloadurl");
        showUpdateAlert(result.string() == "forced",
                        address.isString() ? std::optional<std::string>(address.string()) : std::nullopt);
      });
}

// The old generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), the twin of PXDData. The old
// generation's own operations join it here as they are built.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/store/GenerationStore.h"
#include "common/store/LockedValue.h"
#include "platform/foundation/Value.h"

namespace ui {
class ViewController;
}

#define KM_PROPERTY(Type, name, Setter)                       \
 public:                                                      \
  Type name() const { return name##_.get(); }                 \
  void Setter(Type value) { name##_.set(std::move(value)); } \
                                                              \
 private:                                                     \
  LockedValue<Type> name##_;                                  \
                                                              \
 public:

class KMData : public GenerationStore<KMData, StoreGeneration::Old> {
 public:
  // Makes the old generation's store one of this class.
  static void registerClass();

  // When the application last became inactive, for the local lock (whole
  // seconds since 1970; Nil when never). Kept in memory until the old
  // store's settings file keeps it.
  KM_PROPERTY(ns::Value, sLastHandleTimePasswordLock, setSLastHandleTimePasswordLock)

  // ---- launch: the customer's authentication application and the first screens
  // Signing in goes through the customer's authentication application.
  KM_PROPERTY(bool, isAppJumpCertifyOpened, setIsAppJumpCertifyOpened)
  KM_PROPERTY(bool, isCertify, setIsCertify)
  KM_PROPERTY(bool, isOnlyJumpAuthorizedLogin, setIsOnlyJumpAuthorizedLogin)
  KM_PROPERTY(bool, isThirdAppHandleOpenAuthorized, setIsThirdAppHandleOpenAuthorized)
  // The scheme under which the authentication application returns, and its own.
  KM_PROPERTY(std::optional<std::string>, backScheme, setBackScheme)
  KM_PROPERTY(std::optional<std::string>, authorizedBackURL, setAuthorizedBackURL)
  // The fixed-time sign-out settings of the OEM configuration.
  KM_PROPERTY(std::optional<ns::Dictionary>, customerFixTimeExitDic, setCustomerFixTimeExitDic)
  KM_PROPERTY(bool, isFirstEnterAPP, setIsFirstEnterAPP)
  // The signed-in interface's tab bar controller.
  KM_PROPERTY(std::shared_ptr<ui::ViewController>, tabBarController, setTabBarController)
};

#undef KM_PROPERTY

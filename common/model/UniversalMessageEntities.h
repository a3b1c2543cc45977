// The record classes of the servers-and-accounts model "UniversalMessage",
// shared by both generations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/EntityValues.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObject.h"

// ServerMessage names Account in its signatures before Account is defined. Declaring shared_ptr to
// an incomplete type is allowed, but code that needs Account's base class has to wait for the full
// definition.
class Account;

// One server the client has signed in to.
class ServerMessage : public cd::ManagedObject {
 public:
  // A plain string that fetchRequest() asks by, so the compiler cannot catch a mismatch with the
  // model.
  static constexpr const char* kEntityName = "ServerMessage";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // The optional keeps an absent text distinct from an empty one, so test it before reading.
  std::optional<std::string> serverIP() const { return EntityValues::text(*this, "serverIP"); }
  void setServerIP(std::optional<std::string> value) { EntityValues::setText(*this, "serverIP", std::move(value)); }
  // The type fixes neither unit nor epoch, so writers and readers must agree on both.
  std::optional<std::int64_t> saveIPTime() const { return EntityValues::integer(*this, "saveIPTime"); }
  void setSaveIPTime(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "saveIPTime", std::move(value)); }
  // Untyped and not optional, unlike its neighbours: check which kind of value it holds before
  // reading it.
  ns::Value serverConfig() const { return EntityValues::value(*this, "serverConfig"); }
  void setServerConfig(const ns::Value& value) { EntityValues::setValue(*this, "serverConfig", value); }
  // The vector is returned by value, so changing it leaves the relationship as it was; use the add
  // and remove calls below.
  std::vector<std::shared_ptr<Account>> childrenAccounts() const;
  void addChildrenAccountsObject(const std::shared_ptr<Account>& object);
  void removeChildrenAccountsObject(const std::shared_ptr<Account>& object);
};

// One account used on a server.
class Account : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "Account";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  std::optional<std::string> accountName() const { return EntityValues::text(*this, "accountName"); }
  void setAccountName(std::optional<std::string> value) { EntityValues::setText(*this, "accountName", std::move(value)); }
  std::optional<std::int64_t> saveAccountTime() const { return EntityValues::integer(*this, "saveAccountTime"); }
  void setSaveAccountTime(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "saveAccountTime", std::move(value)); }
  std::shared_ptr<ServerMessage> parentServerMessage() const;
  void setParentServerMessage(const std::shared_ptr<ServerMessage>& object);
};

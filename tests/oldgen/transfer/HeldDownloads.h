// An old server whose ticket answers are held: a download the old list
// starts asks it for its file and stays the one being loaded, for suites
// about the scheduling rather than the bytes. The store and the request
// manager name the server while this lives; the held requests are given up
// before the server goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestCorvane.h"

class HeldDownloads {
 public:
  HeldDownloads() : server_(std::make_unique<corvane::test::TestCorvane>(corvane::test::oldGenerationServer())) {
    // What screens ask as they load, and the downloads.
    server_->addEntryResources();
    server_->addPermissionAndMessageResources();
    server_->addDownloadResources();
    ticket_ = server_->vlsp().hold("/file", "osdownload");
    auto store = KMData::sharedInstance();
    store->setSIpAddress(std::string("127.0.0.1"));
    store->setSUseHttps(server_->options().https);
    store->setSPortKORP(server_->korp().port());
    store->setSPortVLSPFORMAT(server_->vlsp().port());
    store->setSIsAvailableNetwork(true);
    auto manager = KMRequestManager::sharedManager();
    previous_ = {manager->ipAddress(), manager->sPortKORP(), manager->sPortVLSPFORMAT(), manager->useHttps(),
                 manager->userID(), manager->tokenID()};
    manager->setIpAddress(std::string("127.0.0.1"));
    manager->setUseHttps(server_->options().https);
    manager->setSPortKORP(server_->korp().port());
    manager->setSPortVLSPFORMAT(server_->vlsp().port());
    manager->setUserID(server_->organisation().userByAccount("alice")->id);
    manager->setTokenID(server_->signIn("alice"));
  }
  HeldDownloads(const HeldDownloads&) = delete;
  HeldDownloads& operator=(const HeldDownloads&) = delete;
  ~HeldDownloads() {
    stop();
    // The held requests are given up before their server goes.
    KMRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    ticket_.release();
    server_.reset();
    auto manager = KMRequestManager::sharedManager();
    manager->setIpAddress(previous_.ip);
    manager->setSPortKORP(previous_.korp);
    manager->setSPortVLSPFORMAT(previous_.vlsp);
    manager->setUseHttps(previous_.https);
    manager->setUserID(previous_.user);
    manager->setTokenID(previous_.token);
  }

  // The list's loading ends; the ticket requests stay held, so none of
  // them ends and moves the list on while a later case runs.
  void stop() {
    if (auto list = TransferViewController::sharedManager()->downloadController()) {
      if (auto queue = list->loadQueue()) queue->sync([] {});
      list->setDownloader(nullptr);
    }
    KMData::sharedInstance()->setDataTask_download(nullptr);
    ns::RunLoop::main().drain();
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::TestServer::Hold& ticket() { return ticket_; }
  // The documents the list asked for, in order.
  std::vector<std::string> asked() const {
    std::vector<std::string> ids;
    for (const auto& q : server_->vlsp().requestsFor("/file", "osdownload")) ids.push_back(q.json["docid"].stringValue());
    return ids;
  }

 private:
  struct Session {
    std::optional<std::string> ip;
    std::uint64_t korp = 0, vlsp = 0;
    bool https = false;
    std::optional<std::string> user, token;
  };
  std::unique_ptr<corvane::test::TestCorvane> server_;
  corvane::test::TestServer::Hold ticket_;
  Session previous_;
};

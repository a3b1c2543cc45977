// An old server whose ticket answers are held: a download the old list
// starts asks it for its file and stays the one being loaded, for suites
// about the scheduling rather than the bytes. The store and the request
// manager name the server while this lives; the ticket request in flight is
// given up before the server goes.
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
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSessionTask.h"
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

  // The list's loading ends and the ticket request in flight is given up
  // (and has ended), so nothing of it reaches a later case. A request given
  // up makes the list go on a moment later, which may start another: that
  // one is given up too.
  void stop() {
    auto store = KMData::sharedInstance();
    for (int round = 0; round < 10; ++round) {
      if (auto task = store->dataTask_download()) {
        task->cancel();
        ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
      }
      store->setDataTask_download(nullptr);
      // The list's delayed steps (0.2 s each) have run, on both queues.
      ns::Clock::advance(1);
      ns::RunLoop::main().drain();
      if (auto list = TransferViewController::sharedManager()->downloadController()) {
        if (auto queue = list->loadQueue()) queue->sync([] {});
        list->setDownloader(nullptr);
      }
      ns::RunLoop::main().drain();
      if (!store->dataTask_download()) break;
    }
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

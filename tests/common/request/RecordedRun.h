// What a request's run handed its completion, as both generations' request
// suites record it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/BaseRequestCore.h"
#include "platform/foundation/RunLoop.h"

// What a run's completion got, from whichever thread it ran on.
struct RecordedRun {
  std::mutex m;
  std::atomic<int> calls{0};
  std::optional<ns::Data> data;
  ns::URLResponsePtr response;
  ns::ErrorPtr error;
  bool onMainThread = false;
  // For the checking runner.
  bool success = false;
  std::optional<ns::Value> json;

  BaseRequestCore::DataTaskCompletion completion() {
    return [this](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
      std::lock_guard lock(m);
      data = std::move(d);
      response = std::move(r);
      error = std::move(e);
      onMainThread = ns::isMainThread();
      calls.fetch_add(1);
    };
  }
  using CheckedCompletion = std::function<void(bool success, std::optional<ns::Value> json, std::optional<ns::Data>,
                                               ns::URLResponsePtr, ns::ErrorPtr)>;
  CheckedCompletion checkedCompletion() {
    return [this](bool ok, std::optional<ns::Value> j, std::optional<ns::Data> d, ns::URLResponsePtr r,
                  ns::ErrorPtr e) {
      std::lock_guard lock(m);
      success = ok;
      json = std::move(j);
      data = std::move(d);
      response = std::move(r);
      error = std::move(e);
      calls.fetch_add(1);
    };
  }
  bool done() const { return calls.load() > 0; }
  long status() {
    std::lock_guard lock(m);
    return RequestOutcome{std::nullopt, response, nullptr}.statusCode();
  }
  long errorCode() {
    std::lock_guard lock(m);
    return error ? error->code() : 0;
  }
  std::string body() {
    std::lock_guard lock(m);
    return data ? std::string(data->begin(), data->end()) : std::string();
  }
};


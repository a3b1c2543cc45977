#include "common/transfer/StepRetries.h"

#include <map>
#include <mutex>
#include <utility>

#include "common/transfer/UploadParts.h"

namespace StepRetries {

namespace {

struct Counts {
  std::mutex m;
  std::map<std::pair<std::string, std::string>, int, std::less<>> byStep;
};

Counts& counts() {
  static auto* kept = new Counts;
  return *kept;
}

thread_local std::string stepOfThisThread;

}  // namespace

int countFailure(std::string_view upload, std::string_view step) {
  Counts& c = counts();
  std::lock_guard lock(c.m);
  return ++c.byStep[{std::string(upload), std::string(step)}];
}

int failures(std::string_view upload, std::string_view step) {
  Counts& c = counts();
  std::lock_guard lock(c.m);
  auto it = c.byStep.find(std::pair<std::string, std::string>(upload, step));
  return it == c.byStep.end() ? 0 : it->second;
}

void forget(std::string_view upload, std::string_view step) {
  Counts& c = counts();
  std::lock_guard lock(c.m);
  c.byStep.erase({std::string(upload), std::string(step)});
}

bool anyCounted() {
  Counts& c = counts();
  std::lock_guard lock(c.m);
  return !c.byStep.empty();
}

void forgetUpload(std::string_view upload) {
  Counts& c = counts();
  std::lock_guard lock(c.m);
  for (auto it = c.byStep.begin(); it != c.byStep.end();) it = it->first.first == upload ? c.byStep.erase(it) : std::next(it);
}

bool triesAgain(int failures) { return triesAgain(failures, UploadParts::kJoinAttempts); }

bool triesAgain(int failures, int tries) { return failures < tries; }

double delayAfter(int failures) { return UploadParts::joinRetryDelay(failures); }

InHand::InHand(std::string_view step) : before_(std::exchange(stepOfThisThread, std::string(step))) {}

InHand::~InHand() { stepOfThisThread = std::move(before_); }

std::string stepInHand() { return stepOfThisThread; }

}  // namespace StepRetries

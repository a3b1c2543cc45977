#include "common/transfer/CarriedParts.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/transfer/StorageAnswer.h"
#include "common/transfer/UploadSteps.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSessionTask.h"

namespace CarriedParts {

namespace {

struct Part {
  enum class State { Waiting, TakenOver, Ended };
  std::string sessionIdentifier;
  ns::URLSessionTaskPtr task;
  UploadParts::PartTaskName name;
  State state = State::Waiting;
  bool acknowledged = false;
  std::optional<ns::Dictionary> etag;
};

struct Registry {
  std::mutex m;
  std::vector<Part> parts;
};

Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

bool isOf(const Part& part, const std::string& docID, const std::string& uploadid) {
  return part.name.docID == docID && part.name.uploadid == uploadid;
}

}  // namespace

void note(const ns::URLSessionPtr& session) {
  if (!session) return;
  const std::string identifier = session->configuration().identifier();
  std::vector<Part> found;
  for (const auto& task : session->allTasks())
    if (auto name = UploadParts::partTaskNameOf(task->taskDescription())) {
      Part part;
      part.sessionIdentifier = identifier;
      part.task = task;
      part.name = *name;
      found.push_back(std::move(part));
    }
  Registry& r = registry();
  std::lock_guard lock(r.m);
  std::erase_if(r.parts, [&](const Part& p) { return p.sessionIdentifier == identifier; });
  for (auto& part : found) r.parts.push_back(std::move(part));
}

bool hasRunning(const std::string& docID, const std::string& uploadid) {
  Registry& r = registry();
  std::lock_guard lock(r.m);
  return std::any_of(r.parts.begin(), r.parts.end(),
                     [&](const Part& p) { return p.state != Part::State::Ended && isOf(p, docID, uploadid); });
}

bool holds(const std::string& docID, const std::string& uploadid, std::uint64_t index) {
  Registry& r = registry();
  std::lock_guard lock(r.m);
  return std::any_of(r.parts.begin(), r.parts.end(), [&](const Part& p) {
    return p.name.index == index && isOf(p, docID, uploadid) && (p.state != Part::State::Ended || p.acknowledged);
  });
}

std::optional<TakeOver> takeOver(const std::string& docID, const std::string& uploadid, std::uint64_t index,
                                 const std::function<void(const ns::URLSessionTaskPtr&)>& install,
                                 bool keepRunningLater) {
  std::optional<TakeOver> taken;
  std::vector<ns::URLSessionTaskPtr> strays;
  {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    for (auto it = r.parts.begin(); it != r.parts.end();) {
      if (!isOf(*it, docID, uploadid)) {
        ++it;
        continue;
      }
      if (index != 0 && it->name.index == index) {
        if (it->state != Part::State::Ended) {
          it->state = Part::State::TakenOver;
          taken = TakeOver{TakeOver::Kind::Running, it->task, std::nullopt};
          ++it;
          continue;
        }
        if (it->acknowledged) taken = TakeOver{TakeOver::Kind::Ended, it->task, it->etag};
      } else if (index != 0 && it->name.index > index && it->state != Part::State::TakenOver &&
                 (it->state == Part::State::Ended ? it->acknowledged : keepRunningLater)) {
        ++it;
        continue;
      } else if (it->state != Part::State::Ended) {
        strays.push_back(it->task);
      }
      it = r.parts.erase(it);
    }
    // Installed while its end cannot be taken: the end then finds the
    // upload waiting for it.
    if (taken && install) install(taken->task);
  }
  for (const auto& task : strays) {
    ns::Log("upload: a part of an earlier run that the resume does not go on with is cancelled");
    task->cancel();
  }
  return taken;
}

End ended(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error, Settled* settled) {
  if (!task) return End::NotCarried;
  auto response = ns::asHTTPURLResponse(task->response());
  // A page of a portal or a proxy is no storage's word that it stored the part.
  const bool acknowledged =
      !error && response && UploadSteps::isSuccessStatus(response->statusCode()) && !StorageAnswer::isPage(response);
  std::optional<ns::Dictionary> etag;
  if (acknowledged)
    if (auto value = UploadSteps::etagOf(response->allHeaderFields())) etag = ns::Dictionary{{"Etag", ns::Value(*value)}};
  Settled out;
  {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    auto it = std::find_if(r.parts.begin(), r.parts.end(), [&](const Part& p) { return p.task == task; });
    if (it == r.parts.end()) return End::NotCarried;
    if (it->state == Part::State::TakenOver) {
      r.parts.erase(it);
      return End::TakenOver;
    }
    if (it->state == Part::State::Ended) return End::Settled;
    it->state = Part::State::Ended;
    it->acknowledged = acknowledged;
    it->etag = etag;
    out.name = it->name;
  }
  out.acknowledged = acknowledged;
  out.etag = etag;
  out.length = std::max<std::int64_t>(task->countOfBytesExpectedToSend() > 0 ? task->countOfBytesExpectedToSend()
                                                                              : task->countOfBytesSent(),
                                      0);
  if (!acknowledged)
    ns::Log("upload: a part of an earlier run did not reach the storage; it goes again at its upload's resume");
  if (settled) *settled = std::move(out);
  return End::Settled;
}

}  // namespace CarriedParts

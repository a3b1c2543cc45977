#include "common/errors/ErrorMapping.h"

#include <algorithm>

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/helpers/NameTexts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/reachability/Reachability.h"

bool ErrorAnswer::isKindOf(std::string_view kind) const {
  return std::find(requestKinds.begin(), requestKinds.end(), kind) != requestKinds.end();
}

// ---- tables

ErrorTable ErrorTable::withRows(std::vector<ErrcodeRow> added) const {
  ErrorTable t = *this;
  added.insert(added.end(), t.rows.begin(), t.rows.end());
  t.rows = std::move(added);
  return t;
}

ErrorTable ErrorTable::withoutCodes(const std::vector<std::int64_t>& codes) const {
  ErrorTable t = *this;
  for (ErrcodeRow& row : t.rows) {
    std::erase_if(row.codes, [&](std::int64_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); });
  }
  std::erase_if(t.rows, [](const ErrcodeRow& row) { return row.codes.empty(); });
  return t;
}

ErrorTable ErrorTable::withOtherCodes(ErrcodeRow row) const {
  ErrorTable t = *this;
  t.otherCodes = std::move(row);
  return t;
}

ErrorTable ErrorTable::withReactions(std::vector<ReactionRow> added) const {
  ErrorTable t = *this;
  added.insert(added.end(), t.reactions.begin(), t.reactions.end());
  t.reactions = std::move(added);
  return t;
}

ErrorTable ErrorTable::withoutReactions(const std::vector<ErrorClass>& classes) const {
  ErrorTable t = *this;
  std::erase_if(t.reactions, [&](const ReactionRow& row) {
    return row.caught && std::find(classes.begin(), classes.end(), *row.caught) != classes.end();
  });
  return t;
}

ErrorTable ErrorTable::withOtherException(ReactionRow row) const {
  ErrorTable t = *this;
  t.otherException = std::move(row);
  return t;
}

ErrorTable ErrorTable::named(std::string newName) const {
  ErrorTable t = *this;
  t.name = std::move(newName);
  return t;
}

const ErrcodeRow* ErrorTable::rowForCode(std::int64_t code, bool isFolder, bool transportError) const {
  for (const ErrcodeRow& row : rows) {
    if (std::find(row.codes.begin(), row.codes.end(), code) == row.codes.end()) continue;
    if (row.entry == EntryKind::Folder && !isFolder) continue;
    if (row.entry == EntryKind::File && isFolder) continue;
    if (row.onlyWithoutTransportError && transportError) continue;
    return &row;
  }
  return nullptr;
}

ErrcodeRow ErrorTable::unreadableAnswerRowFor(bool isFolder, const std::string& generationText) const {
  const ErrcodeRow* own = unreadableAnswerRow ? &*unreadableAnswerRow
                                              : rowForCode(ErrorTables::kServerInternalError, isFolder, false);
  ErrcodeRow row = own ? *own : ErrorTables::serverInternalErrorRow();
  // Words of the row's own, fixed or made: kept unless they name a failed
  // connection, which this was not.
  const bool ownWords = (row.message.source == TextSpec::Source::Fixed &&
                         row.message.key != ErrorTables::serverInternalErrorRow().message.key) ||
                        row.message.source == TextSpec::Source::Composed;
  if (!ownWords && !generationText.empty()) {
    row.message = TextSpec::fixed(generationText);
    row.textOnlyWhenRaised = false;
  }
  return row;
}

ErrorAction ErrorAction::networkAvailable(bool available) {
  ErrorAction a;
  a.kind = Kind::SetNetworkAvailable;
  a.available = available;
  return a;
}

ErrorAction ErrorAction::signOutWith(SignOutKind kind) {
  ErrorAction a;
  a.kind = Kind::SignOut;
  a.signOut = kind;
  return a;
}

ErrorAction ErrorAction::batch(BatchStep step) {
  ErrorAction a;
  a.kind = Kind::Batch;
  a.step = std::move(step);
  return a;
}

// ---- the mapping

namespace {

bool isURLError(const ns::ErrorPtr& error) { return error && error->domain() == ns::NSURLErrorDomain; }

int reachabilityOf(const ErrorAnswer& answer) {
  if (answer.reachability) return *answer.reachability;
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
}

// The answer's JSON object, when it is one.
std::optional<ns::Dictionary> answerObject(const std::optional<ns::Data>& data) {
  return RequestAnswer::dictionary(data);
}

// The body parses as JSON (no fragments) and is no object: an array.
bool isNonObjectJSON(const std::optional<ns::Data>& data) {
  auto value = RequestAnswer::parse(data);
  return value && !value->isDictionary();
}

// What the platform says when a key is asked of an array.
constexpr const char* kNonObjectReadingReason = "-[NSArray objectForKey:]: unrecognized selector sent to instance";

// What it says when a number is asked of a value that has none; nothing for
// a value that reads as one (a number, a text, a truth value).
std::optional<std::string> unreadableNumberReason(const ns::Value& v) {
  const char* kind = v.isNull() ? "NSNull" : v.isArray() ? "NSArray" : v.isDictionary() ? "NSDictionary" : nullptr;
  if (!kind) return std::nullopt;
  return std::string("-[") + kind + " integerValue]: unrecognized selector sent to instance";
}

struct Mapping {
  const ErrorAnswer& answer;
  const ErrorTable& table;
  const Localizer& localize;
  ErrorDecision d;
  // The answer's "errmsg"; nothing when it had none.
  std::optional<std::string> serverMessage;
  // The answer's JSON object, once read.
  std::optional<ns::Dictionary> object;
  // The reaction shows nothing (a cancelled run).
  bool quiet = false;

  std::string serverText() const { return serverMessage.value_or(""); }

  // The names it quotes are drawn as the place showing it draws them.
  std::string text(const TextSpec& spec, nametexts::Place place = nametexts::Place::Alert) const {
    std::string out;
    switch (spec.source) {
      case TextSpec::Source::None:
        return {};
      case TextSpec::Source::ServerMessage:
        out = serverText();
        break;
      case TextSpec::Source::Reason:
        out = d.reason;
        break;
      case TextSpec::Source::DeviceMessage:
        out = d.strDeviceMsg.value_or("");
        break;
      case TextSpec::Source::Composed: {
        std::string server = serverText();
        out = spec.compose ? spec.compose(TextInputs{answer, object, server, localize}) : std::string();
        break;
      }
      case TextSpec::Source::Fixed: {
        std::vector<std::string> arguments;
        for (const std::string& name : spec.arguments) {
          const ns::Value& v = answer.arguments.get(name);
          if (v.isNilOrNull() && spec.serverMessageWhenArgumentMissing) return serverText();
          arguments.push_back(v.isNilOrNull() ? std::string() : v.stringValue());
        }
        out = spec.oldStoreLookup ? ErrorMapping::localizerFor(StoreGeneration::Old)(spec.key) : localize(spec.key);
        if (!spec.arguments.empty()) out = nametexts::quoting(place, out, arguments);
        break;
      }
    }
    return spec.lookUpAgain ? localize(out) : out;
  }

  bool holds(const ReactionCondition& c) const {
    switch (c.kind) {
      case ReactionCondition::Kind::Always:
        return true;
      case ReactionCondition::Kind::RequestFlagIn:
        return answer.requestFlag &&
               std::find(c.flags.begin(), c.flags.end(), *answer.requestFlag) != c.flags.end();
      case ReactionCondition::Kind::Folder:
        return answer.isFolder;
      case ReactionCondition::Kind::File:
        return !answer.isFolder;
      case ReactionCondition::Kind::StatusCodeIs:
        return d.statusErrorCode == c.statusCode;
      case ReactionCondition::Kind::EmptyReason:
        return d.reason.empty();
      case ReactionCondition::Kind::BatchValueIs: {
        std::optional<std::int64_t> v = answer.batchValue ? answer.batchValue(c.name) : std::nullopt;
        return v.value_or(0) == c.value;
      }
      case ReactionCondition::Kind::ArgumentIs: {
        const ns::Value& v = answer.arguments.get(c.name);
        return (v.isNilOrNull() ? 0 : v.integerValue()) == c.value;
      }
      case ReactionCondition::Kind::All:
        return std::all_of(c.parts.begin(), c.parts.end(), [this](const ReactionCondition& p) { return holds(p); });
    }
    return false;
  }

  // Whether a row of the reactions names the class.
  bool named(const std::optional<ErrorClass>& cls) const {
    return cls && std::any_of(table.reactions.begin(), table.reactions.end(),
                              [&](const ReactionRow& r) { return r.caught == cls; });
  }

  void react() {
    const ReactionRow* row = &table.otherException;
    const bool unnamed = !named(d.raised);
    for (const ReactionRow& r : table.reactions) {
      const bool classMatches = r.caught ? (d.raised && r.caught == d.raised) : unnamed;
      if (classMatches && holds(r.when)) {
        row = &r;
        break;
      }
    }
    show(row);
  }

  void steps(const std::vector<BatchStep>& list) {
    for (const BatchStep& step : list) d.reaction.push_back(ErrorAction::batch(step));
  }

  void show(const ReactionRow* row) {
    steps(row->before);
    if (row->signOut) d.reaction.push_back(ErrorAction::signOutWith(*row->signOut));
    const Presentation presentation = quiet ? Presentation::Nothing : row->show;
    if (presentation == Presentation::Alert) {
      ErrorAction a;
      a.kind = ErrorAction::Kind::Alert;
      a.alert.title = localize(row->title);
      a.alert.message = text(row->message);
      a.alert.cancelButtonTitle = localize(row->cancelButton);
      if (row->otherButton) a.alert.otherButtonTitle = localize(*row->otherButton);
      a.alert.offersPasswordChange = row->offersPasswordChange;
      a.alert.dismissesCodeScreenFirst = row->dismissesCodeScreenFirst;
      a.alert.view = table.alertView.value_or(row->view);
      a.alert.viewChosenByTable = table.alertView.has_value();
      a.alert.delay = row->delay;
      a.buttons = row->buttons;
      d.reaction.push_back(std::move(a));
    } else if (presentation == Presentation::Notice || presentation == Presentation::NoticeBox) {
      ErrorAction a;
      a.kind = ErrorAction::Kind::Notice;
      a.notice.text = text(row->message, nametexts::Place::Toast);
      a.notice.imageName = row->imageName;
      a.notice.delay = row->delay;
      a.notice.inNoticeBox = presentation == Presentation::NoticeBox;
      d.reaction.push_back(std::move(a));
    }
    steps(row->after);
    if (row->resultIsData) d.result = answer.data;
    d.followUps.insert(d.followUps.end(), row->followUps.begin(), row->followUps.end());
  }

  void raise(std::optional<ErrorClass> cls, std::string name, std::string reason) {
    d.outcome = ErrorDecision::Outcome::Caught;
    d.raised = cls;
    d.name = std::move(name);
    d.reason = std::move(reason);
    react();
  }

  void transportFailure() {
    int reach = reachabilityOf(answer);
    long code = answer.error ? answer.error->code() : 0;
    // Only the URL loading's -999 is a run the system cancelled.
    if (code == ns::NSURLErrorCancelled && !isURLError(answer.error)) code = 0;
    std::optional<std::string> key = ErrorMapping::transportMessageKey(reach, code, table.timeoutOverAnyConnection);
    // A cancelled run takes the failure's reaction, without its message.
    if (!key) quiet = true;
    if (!answer.data && table.transportFailureWithoutDataIsSilent) {
      d.outcome = ErrorDecision::Outcome::Silent;
      d.name = localize(table.connectionFailedName);
      d.reason = key ? localize(*key) : std::string();
      return;
    }
    if (table.timeoutMarksNetworkDown && key == "您的请求已超时") {
      d.beforeRaise.push_back(ErrorAction::networkAvailable(false));
    }
    raise(ErrorClass::KMConnectionFailedException, localize(table.connectionFailedName),
          key ? localize(*key) : std::string());
  }

  void errcodeRows(std::int64_t code) {
    d.errcode = code;
    bool transportError = isURLError(answer.error);
    const ErrcodeRow* row = table.rowForCode(code, answer.isFolder, transportError);
    if (!row && table.reading == AnswerReading::Upload && transportError) {
      transportFailure();
      return;
    }
    applyRow(row ? row : &table.otherCodes);
  }

  // An answer the request cannot read failed on the server's side: the
  // table's row for it tells it, in the generation's words where that row
  // would show the server's (absent) text or a failed connection's.
  void unreadableAnswer() {
    const ErrcodeRow row = table.unreadableAnswerRowFor(answer.isFolder, answer.answeredFailureText.value_or(""));
    applyRow(&row);
    // The body is no answer to hand on, whatever the reaction keeps.
    d.result.reset();
  }

  // The platform's reading of the answer failed: its reason goes to the
  // log, never to a person, who is told the answer could not be read.
  void failedReading(const std::string& reason) {
    ErrorAction log;
    log.kind = ErrorAction::Kind::Log;
    log.logLine = table.name + ": the answer could not be read (" + reason + ")";
    d.beforeRaise.push_back(std::move(log));
    unreadableAnswer();
  }

  void applyRow(const ErrcodeRow* row) {
    if (row->logLine) {
      ErrorAction log;
      log.kind = ErrorAction::Kind::Log;
      log.logLine = *row->logLine;
      d.beforeRaise.push_back(std::move(log));
    }
    if (row->before) d.beforeRaise.push_back(ErrorAction::signOutWith(*row->before));
    d.followUps = row->followUps;
    std::string message = text(row->message);
    bool fixedText =
        row->message.source == TextSpec::Source::Fixed || row->message.source == TextSpec::Source::Composed;
    bool raises = true;
    switch (row->rule) {
      case RaiseRule::Always:
        break;
      case RaiseRule::WhileSignedIn:
        d.readsSignedIn = true;
        raises = answer.signedIn;
        break;
      case RaiseRule::UnlessRequestKind:
        raises = !answer.isKindOf(row->requestKind);
        break;
      case RaiseRule::Never:
        raises = false;
        break;
    }
    if (row->textOnlyWhenRaised && !raises) fixedText = false;
    switch (row->field) {
      case MessageField::ErrorMessage:
        if (fixedText) {
          d.setsErrorMessage = true;
          d.errorMessage = message;
        }
        break;
      case MessageField::DeviceMessage:
        d.strDeviceMsg = message;
        break;
      case MessageField::ReasonOnly:
        break;
    }

    if (!raises) {
      d.outcome = ErrorDecision::Outcome::Silent;
      if (row->unraisedResultIsData) d.result = answer.data;
      if (row->shownWithoutRaise) {
        d.reason = message;
        show(&*row->shownWithoutRaise);
      }
      return;
    }
    const Localizer& nameLookup =
        row->message.oldStoreLookup ? oldStoreLocalizer() : localize;
    raise(row->raised, nameLookup(table.errorName), message);
  }

  // An answer with "errcode" goes to the rows, whatever else came with it.
  const Localizer& oldStoreLocalizer() {
    static const Localizer old = ErrorMapping::localizerFor(StoreGeneration::Old);
    return old;
  }

  bool serverErrcode() {
    object = answerObject(answer.data);
    if (!object || !object->contains("errcode")) return false;
    if (table.unreadableErrcodeFailsReading) {
      if (auto reason = unreadableNumberReason(object->get("errcode"))) {
        failedReading(*reason);
        return true;
      }
    }
    // Only a text is the server's message: a number or null is none.
    const ns::Value& message = object->get("errmsg");
    if (message.isString()) serverMessage = message.string();
    if (table.storesServerMessage) {
      d.setsErrorMessage = true;
      d.errorMessage = serverMessage;
    }
    errcodeRows(object->get("errcode").integerValue());
    return true;
  }

  // A failed run without a body, for tables that read it as a transport
  // failure whatever its error. False when the table does not.
  bool bodilessFailure() {
    if (!table.bodilessFailureIsTransport || answer.data) return false;
    const bool failed = answer.error || answer.statusCode != 200;
    const bool offlineAnswer = !answer.error && answer.statusCode == 301;
    if (!failed || offlineAnswer) return false;
    transportFailure();
    return true;
  }

  // The server answered, with nothing the request can read, or the run or
  // its caller marked the answer so: the server's own error object still
  // goes to its row; anything else is told by unreadableAnswer, whatever
  // the table reads, never as a failed connection or a success. Only the
  // table of cancelled runs reads nothing but the transport.
  bool answeredUnreadably() {
    if (table.reading == AnswerReading::TransportOnly) return false;
    const bool marked = RequestAnswer::isUnreadableAnswerError(answer.error);
    const bool unreadableBody = table.reading == AnswerReading::Standard && !answer.error && answer.data &&
                                RequestAnswer::isUnreadableAnswer(answer.statusCode, answer.data, answer.answerForm);
    if (!marked && !unreadableBody) return false;
    if (!serverErrcode()) unreadableAnswer();
    return true;
  }

  void run() {
    d.strDeviceMsg = answer.strDeviceMsg;
    if (table.networkAvailableFirst) d.beforeRaise.push_back(ErrorAction::networkAvailable(true));
    if (answeredUnreadably()) return;
    if (bodilessFailure()) return;
    switch (table.reading) {
      case AnswerReading::TransportOnly:
        d.outcome = ErrorDecision::Outcome::Silent;
        if (answer.data || !isURLError(answer.error)) return;
        transportFailure();
        return;

      case AnswerReading::Standard: {
        if (!answer.data) {
          if (!isURLError(answer.error)) {
            d.outcome = ErrorDecision::Outcome::Silent;
            return;
          }
          transportFailure();
          return;
        }
        if (table.nonObjectAnswerFailsReading && isNonObjectJSON(answer.data)) {
          failedReading(kNonObjectReadingReason);
          return;
        }
        if (serverErrcode()) return;
        // A run that failed on its way is no answer to read.
        if (answer.statusCode == 200 && !(answer.error && table.failureWithBodyIsTransport)) {
          d.outcome = ErrorDecision::Outcome::Success;
          d.result = answer.data;
          return;
        }
        transportFailure();
        return;
      }

      case AnswerReading::Upload:
      case AnswerReading::ErrorCode: {
        d.outcome = ErrorDecision::Outcome::Silent;
        if (!answer.data && !answer.error) return;
        if (serverErrcode()) return;
        long code = answer.error ? answer.error->code() : 0;
        if (code == 0) return;
        errcodeRows(code);
        return;
      }
    }
  }
};

}  // namespace

Localizer ErrorMapping::localizerFor(StoreGeneration generation) {
  return [generation](std::string_view key) {
    return DataStoreCore::forGeneration(generation).getLocalizableStringForKey_withTable(key);
  };
}

std::optional<std::string> ErrorMapping::transportMessageKey(int reachability, long errorCode,
                                                             bool timeoutOverAnyConnection) {
  // A run the system cancelled (a newer request, a screen leaving) is no
  // failure the user has to hear of.
  if (errorCode == ns::NSURLErrorCancelled) return std::nullopt;
  if (reachability == 0) return "网络连接失败";
  if (errorCode == ns::NSURLErrorTimedOut && (reachability != 2 || timeoutOverAnyConnection)) return "您的请求已超时";
  return "无法连接服务器";
}

ErrorDecision ErrorMapping::decide(const ErrorAnswer& answer, const ErrorTable& table, const Localizer& localize) {
  Mapping m{answer, table, localize, {}, std::nullopt, std::nullopt, false};
  m.run();
  return std::move(m.d);
}

ErrorDecision ErrorMapping::react(std::optional<ErrorClass> caught, std::string reason, std::optional<std::int64_t> statusErrorCode,
                                  const ErrorAnswer& answer, const ErrorTable& table, const Localizer& localize) {
  Mapping m{answer, table, localize, {}, std::nullopt, std::nullopt, false};
  m.d.strDeviceMsg = answer.strDeviceMsg;
  m.d.statusErrorCode = statusErrorCode;
  m.raise(caught, caught ? errorClassInfo(*caught).exceptionName : "NSException", std::move(reason));
  return std::move(m.d);
}

// ---- the checker

ErrorChecker::ErrorChecker(std::shared_ptr<const ErrorTable> table, std::shared_ptr<ErrorDecisionPerformer> performer,
                           StoreGeneration generation)
    : table_(std::move(table)),
      performer_(std::move(performer)),
      localize_(ErrorMapping::localizerFor(generation)),
      generation_(generation) {}

ErrorDecision ErrorChecker::check(ErrorAnswer answer) {
  if (!answer.answeredFailureText)
    answer.answeredFailureText = DataStoreCore::forGeneration(generation_).answeredFailureText();
  if (!answer.batchValue) {
    std::shared_ptr<ErrorDecisionPerformer> performer = performer_;
    answer.batchValue = [performer](std::string_view name) { return performer->batchValue(name); };
  }
  ErrorDecision decision = ErrorMapping::decide(answer, *table_, localize_);
  // The sign-in test goes by the flag as it stood before the row's own
  // sign-out: that sign-out only queues its work on the main queue, which may
  // run it at once when the check runs on a worker.
  std::optional<bool> signedInBefore;
  if (decision.readsSignedIn) signedInBefore = performer_->sFlagIsLogin();
  perform(decision.beforeRaise);
  if (signedInBefore) {
    answer.signedIn = *signedInBefore;
    ErrorDecision settled = ErrorMapping::decide(answer, *table_, localize_);
    settled.beforeRaise = decision.beforeRaise;
    decision = std::move(settled);
  }
  perform(decision.reaction);
  return decision;
}

ErrorDecision ErrorChecker::handle(const ns::Exception& caught, const ErrorAnswer& given) {
  std::optional<std::int64_t> status;
  if (auto* s = dynamic_cast<const KMConnectionStatusCodeException*>(&caught)) status = s->errorCode();
  ErrorAnswer answer = given;
  if (!answer.batchValue) {
    std::shared_ptr<ErrorDecisionPerformer> performer = performer_;
    answer.batchValue = [performer](std::string_view name) { return performer->batchValue(name); };
  }
  ErrorDecision decision = ErrorMapping::react(errorClassOf(caught), caught.reason(), status, answer, *table_, localize_);
  decision.name = caught.name();
  perform(decision.reaction);
  return decision;
}

namespace {

// Writes a batch value through the performer, or hands a delegate step on.
void takeBatchStep(const BatchStep& step, ErrorDecisionPerformer& performer, ErrorBatchDelegate* delegate) {
  if (step.kind == BatchStep::Kind::Set) {
    performer.setBatchValue(step.name, step.value);
  } else if (delegate) {
    delegate->performBatchStep(step);
  }
}

}  // namespace

void ErrorChecker::perform(const std::vector<ErrorAction>& actions) {
  for (const ErrorAction& a : actions) {
    switch (a.kind) {
      case ErrorAction::Kind::SetNetworkAvailable:
        performer_->setSIsAvailableNetwork(a.available);
        break;
      case ErrorAction::Kind::SignOut:
        switch (a.signOut) {
          case SignOutKind::IPDisabled:
            performer_->handleWithIPDisabled();
            break;
          case SignOutKind::LogoutWithoutClearCache:
            performer_->handleWithLogoutWithoutClearCache();
            break;
          case SignOutKind::InvalidDevice:
            performer_->invalidDeviceAndLogout(std::nullopt);
            break;
          case SignOutKind::InvalidDeviceErase:
            performer_->invalidDeviceAndLogout(std::string("erase"));
            break;
        }
        break;
      case ErrorAction::Kind::Batch:
        takeBatchStep(a.step, *performer_, batchDelegate_.get());
        break;
      case ErrorAction::Kind::Alert: {
        ErrorDecisionPerformer::AlertBlock block;
        if (!a.buttons.empty()) {
          // The tap's steps: those of the first rule for the tapped button.
          // The block keeps the performer and the request's delegate alive.
          block = [performer = performer_, delegate = batchDelegate_, buttons = a.buttons](std::size_t index) {
            for (const ButtonRule& rule : buttons) {
              if (rule.index && *rule.index != index) continue;
              for (const BatchStep& step : rule.steps) takeBatchStep(step, *performer, delegate.get());
              return;
            }
          };
        } else if (a.alert.offersPasswordChange) {
          std::weak_ptr<ErrorDecisionPerformer> weak = performer_;
          bool overCodeScreen = a.alert.dismissesCodeScreenFirst;
          block = [weak, overCodeScreen](std::size_t index) {
            if (index != 1) return;
            auto p = weak.lock();
            if (!p) return;
            if (overCodeScreen) {
              p->presentChangePasswordOverCodeScreen();
            } else {
              p->presentChangePassword();
            }
          };
        } else {
          block = [](std::size_t) {};
        }
        performer_->showAlert(a.alert, std::move(block));
        break;
      }
      case ErrorAction::Kind::Notice:
        if (a.notice.inNoticeBox) {
          performer_->showNoticeBox(a.notice);
        } else {
          performer_->showNotice(a.notice);
        }
        break;
      case ErrorAction::Kind::Log:
        ns::Log(a.logLine);
        break;
    }
  }
}

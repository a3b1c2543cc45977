// The one engine that turns a failed exchange into what the user sees.
//
// An answer (body, HTTP status, platform error, reachability, sign-in state,
// the request's kind and flag) goes through a table of rows (ErrorTable):
// errcode rows pick the error class raised, its message and the sign-out done
// before raising; reaction rows, tried in order, pick what catching that
// class shows, which sign-out it does and what the caller gets back. The
// decision names all of it; an ErrorChecker carries it out through an
// ErrorDecisionPerformer, which each generation's data store implements.
//
// Request classes do not copy the frame: they take a table of
// ErrorTables.h and change only the rows in which they differ.
//
// Batches of entries (a move, a copy, a multi-delete) are data too. A
// reaction row names the batch steps it takes (BatchStep: go on with the
// next entry, send the entry again with an ondup, open the same-name dialog,
// end the batch, or write one of the store's batch values) before and after
// its message, and what each button of its alert does; its conditions may
// read the store's batch values (the don't-show-again flags, the dialog's
// remembered answers) and the request's own arguments. The checker writes
// batch values through its performer and hands the other steps to the
// request's ErrorBatchDelegate, which knows its delegate and its queues.
// A run the system cancelled shows no alert or notice but keeps its row's
// other actions (its batch steps, its sign-out), so a batch still ends or
// goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors/KMRequestExceptions.h"
#include "common/request/AnswerReading.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// ---- the answer

struct ErrorAnswer {
  // The answer body; nothing when no answer came (an empty body is a body).
  std::optional<ns::Data> data;
  // The HTTP status; 0 without a response.
  std::int64_t statusCode = 0;
  // The platform error of the run; only NSURLErrorDomain counts as transport.
  ns::ErrorPtr error;
  // 0 not reachable, 1 cellular, 2 Wi-Fi; nothing: read the reachability
  // monitor when a transport failure needs it.
  std::optional<int> reachability;
  // sFlagIsLogin as it stood before the row's own sign-out (an ErrorChecker
  // reads it from its performer just before it asks for that sign-out, which
  // only queues its work).
  bool signedIn = true;
  // The request's class and the classes it derives from
  // ("PXDLogoutAccountRequest", "PXDBaseRequest").
  std::vector<std::string> requestKinds;
  // The request's purpose ("download", "mutilDownload", "open").
  std::optional<std::string> requestFlag;
  // What a 200 answer's body must be (the request's answerForm): a body the
  // request cannot read, or one its run or caller marked so
  // (RequestAnswer::unreadableAnswerError), is the server's failure
  // (ErrorTable::unreadableAnswerRowFor), never a success nor a failed
  // connection.
  RequestAnswer::Form answerForm = RequestAnswer::Form::JSONOrEmpty;
  // What the request's generation tells of such an answer where its table
  // has no words of its own (DataStoreCore::answeredFailureText; an
  // ErrorChecker fills it in from its generation's store).
  std::optional<std::string> answeredFailureText;
  // The entry the request works on is a folder (its data size is -1).
  bool isFolder = false;
  // Texts a request's own rows fill into their messages, by name
  // ("oldName", "lockername").
  ns::Dictionary arguments;
  // The request's strDeviceMsg before this exchange (read by the device
  // reaction when another site raised the device class).
  std::optional<std::string> strDeviceMsg;
  // The store's batch values by property name, as the conditions of the
  // reaction rows read them (an ErrorChecker reads them from its performer);
  // a name without a value reads 0.
  std::function<std::optional<std::int64_t>(std::string_view name)> batchValue;

  bool isKindOf(std::string_view kind) const;
};

// Looks a source text up in the chosen language.
using Localizer = std::function<std::string(std::string_view)>;

// ---- the table

enum class SignOutKind {
  IPDisabled,               // handleWithIPDisabled: signs out and clears the cache
  LogoutWithoutClearCache,  // handleWithLogoutWithoutClearCache
  InvalidDevice,            // invalidDeviceAndLogout: with nil
  InvalidDeviceErase,       // invalidDeviceAndLogout: with "erase" (remote erase)
};

// What a composed text may read.
struct TextInputs {
  const ErrorAnswer& answer;
  // The answer's JSON object, when it was one.
  const std::optional<ns::Dictionary>& answerObject;
  // The answer's "errmsg" ("" when it had none or it was not a text).
  const std::string& serverMessage;
  const Localizer& localize;
};

// A message: where it comes from and how it is looked up.
struct TextSpec {
  enum class Source {
    None,           // no text
    ServerMessage,  // the answer's "errmsg" (empty when missing)
    Fixed,          // a source text, looked up, then its placeholders filled
    Reason,         // the caught error's reason (reaction rows)
    DeviceMessage,  // the request's strDeviceMsg (reaction rows)
    Composed,       // made by compose (texts that read the answer or join texts)
  };
  Source source = Source::None;
  std::string key;
  // Names in ErrorAnswer::arguments filled into the looked-up text.
  std::vector<std::string> arguments;
  // The finished text is looked up once more.
  bool lookUpAgain = false;
  // An argument that is missing gives the server's message instead.
  bool serverMessageWhenArgumentMissing = false;
  // Looked up in the old generation's store (and so is the raised name).
  bool oldStoreLookup = false;
  std::function<std::string(const TextInputs&)> compose;


  static TextSpec none() { return {}; }
  static TextSpec serverMessage() { return of(Source::ServerMessage); }
  static TextSpec fixed(std::string key, std::vector<std::string> arguments = {}, bool lookUpAgain = false) {
    TextSpec t = of(Source::Fixed);
    t.key = std::move(key);
    t.arguments = std::move(arguments);
    t.lookUpAgain = lookUpAgain;
    return t;
  }
  static TextSpec fixedOrServerMessage(std::string key, std::vector<std::string> arguments) {
    TextSpec t = fixed(std::move(key), std::move(arguments));
    t.serverMessageWhenArgumentMissing = true;
    return t;
  }
  static TextSpec reason(bool lookUpAgain = false) {
    TextSpec t = of(Source::Reason);
    t.lookUpAgain = lookUpAgain;
    return t;
  }
  static TextSpec deviceMessage() { return of(Source::DeviceMessage); }
  static TextSpec fixedByOldStore(std::string key) {
    TextSpec t = fixed(std::move(key));
    t.oldStoreLookup = true;
    return t;
  }
  static TextSpec composed(std::function<std::string(const TextInputs&)> compose) {
    TextSpec t = of(Source::Composed);
    t.compose = std::move(compose);
    return t;
  }

 private:
  static TextSpec of(Source source) {
    TextSpec t;
    t.source = source;
    return t;
  }
};

enum class EntryKind { Any, Folder, File };

// Whether a matched row raises its class.
enum class RaiseRule {
  Always,
  WhileSignedIn,      // only while signed in (read before the row's sign-out)
  UnlessRequestKind,  // not for requests of ErrcodeRow::requestKind
  Never,              // the message is kept, nothing is raised
};

// Where a row's message is kept on the request.
enum class MessageField {
  ErrorMessage,  // errorMessage (a fixed text replaces the server's)
  DeviceMessage, // strDeviceMsg
  ReasonOnly,    // only the raised reason; errorMessage keeps the server's text
};


// NoticeBox: the one-second notice box, shown only while no screen notice is up.
enum class Presentation { Nothing, Alert, Notice, NoticeBox };
// The alert object that shows it.
enum class AlertView { PXDSingleAlertView, SingleAlertView };

struct ReactionCondition {
  enum class Kind {
    Always, RequestFlagIn, Folder, File, StatusCodeIs, EmptyReason,
    BatchValueIs,  // the store's batch value `name` is `value`
    ArgumentIs,    // the answer's argument `name` is `value` (a YES reads 1; missing reads 0)
    All,           // every one of `parts` holds
  };
  Kind kind = Kind::Always;
  std::vector<std::string> flags;
  std::int64_t statusCode = 0;
  std::string name = {};
  std::int64_t value = 0;
  std::vector<ReactionCondition> parts = {};

  static ReactionCondition always() { return {}; }
  static ReactionCondition requestFlagIn(std::vector<std::string> flags) {
    return {Kind::RequestFlagIn, std::move(flags), 0};
  }
  static ReactionCondition folder() { return {Kind::Folder, {}, 0}; }
  static ReactionCondition file() { return {Kind::File, {}, 0}; }
  // The status class's errorCode.
  static ReactionCondition statusCodeIs(std::int64_t code) { return {Kind::StatusCodeIs, {}, code}; }
  static ReactionCondition emptyReason() { return {Kind::EmptyReason, {}, 0}; }
  static ReactionCondition batchValueIs(std::string name, std::int64_t value) {
    return {Kind::BatchValueIs, {}, 0, std::move(name), value};
  }
  static ReactionCondition argumentIs(std::string name, std::int64_t value) {
    return {Kind::ArgumentIs, {}, 0, std::move(name), value};
  }
  static ReactionCondition all(std::vector<ReactionCondition> parts) {
    return {Kind::All, {}, 0, {}, 0, std::move(parts)};
  }
};

// One step of a batch of entries, taken by a failure's handling or by a tap
// on its alert. Next, Resend, Dialog and End go to the request's batch
// delegate (ErrorBatchDelegate); Set writes one of the store's batch values.
struct BatchStep {
  enum class Kind {
    Next,    // go on with the next entry (the batch ends when none is left)
    Resend,  // send the same entry again with `ondup`
    Dialog,  // open the same-name dialog for the entry
    End,     // end the batch
    Set,     // the store's batch value `name` becomes `value` (YES 1, NO 0)
  };
  Kind kind = Kind::Next;
  std::string ondup = {};
  std::string name = {};
  std::int64_t value = 0;

  static BatchStep next() { return {Kind::Next}; }
  static BatchStep resend(std::string ondup) { return {Kind::Resend, std::move(ondup)}; }
  static BatchStep dialog() { return {Kind::Dialog}; }
  static BatchStep end() { return {Kind::End}; }
  static BatchStep set(std::string name, std::int64_t value) { return {Kind::Set, {}, std::move(name), value}; }
  bool operator==(const BatchStep&) const = default;
};

// What a tap on a button of a row's alert does beyond closing it: the steps
// of the first rule whose index is the tapped one (nothing: any button).
struct ButtonRule {
  std::optional<std::size_t> index;
  std::vector<BatchStep> steps;
};

struct ReactionRow {
  // The caught class. Nothing: in a table's reactions, a class that no row
  // of those reactions names, or an exception outside the family (tried at
  // its place); as the table's otherException, the last resort.
  std::optional<ErrorClass> caught;
  ReactionCondition when;
  // The sign-out done before the message.
  std::optional<SignOutKind> signOut;
  Presentation show = Presentation::Alert;
  std::string title = "提示";
  TextSpec message = TextSpec::reason();
  std::string cancelButton = "好";
  std::optional<std::string> otherButton;
  // The other button ("是") opens the change-password screen.
  bool offersPasswordChange = false;
  // ... after the code screen, when in front, has been dismissed.
  bool dismissesCodeScreenFirst = false;
  AlertView view = AlertView::PXDSingleAlertView;
  // Seconds before the alert or notice shows.
  double delay = 0;
  bool resultIsData = false;
  std::string imageName = "哭脸";
  // Batch steps taken first (before the sign-out and the message), and
  // right after the message is queued (without waiting for a tap).
  std::vector<BatchStep> before = {};
  std::vector<BatchStep> after = {};
  // What the alert's buttons do.
  std::vector<ButtonRule> buttons = {};
  // Steps only the request's own checker knows, handed back in the decision
  // after the errcode row's (a delegate call the clause queues). Kept when
  // the clause shows nothing for a cancelled run.
  std::vector<std::string> followUps;
};

struct ErrcodeRow {
  std::vector<std::int64_t> codes;
  EntryKind entry = EntryKind::Any;
  // The sign-out done before raising (and before the sign-in test).
  std::optional<SignOutKind> before;
  ErrorClass raised = ErrorClass::KMRequestLoginInfoException;
  TextSpec message = TextSpec::serverMessage();
  MessageField field = MessageField::ErrorMessage;
  RaiseRule rule = RaiseRule::Always;
  std::string requestKind;
  // What the caller gets when the row raises nothing.
  bool unraisedResultIsData = false;
  // The row is passed over when the platform error is a URL-loading one
  // (the upload checker's 501002).
  bool onlyWithoutTransportError = false;
  // The row's text replaces errorMessage only when the row raises.
  bool textOnlyWhenRaised = false;
  // What is shown when the row raises nothing (its text is the reason).
  std::optional<ReactionRow> shownWithoutRaise;
  // A line written to the log before anything else.
  std::optional<std::string> logLine;
  // Steps only the request's own checker knows, handed back in the
  // decision for it to carry out ("goToLoginController").
  std::vector<std::string> followUps;
};

// How the checker reads the answer before the rows.
enum class AnswerReading {
  Standard,       // an "errcode" anywhere wins; no "errcode" and status 200 is success
  TransportOnly,  // any body ends silently; only URL-loading errors are looked at
  Upload,         // no "errcode": the platform error's code stands in for it
  // As Upload, but a platform error's code of any domain goes to the rows
  // like a server's (a code without a row takes otherCodes).
  ErrorCode,
};

struct ErrorTable {
  std::string name;
  AnswerReading reading = AnswerReading::Standard;
  // The network flag is set to available before anything else.
  bool networkAvailableFirst = false;
  // The time-out message also marks the network unavailable.
  bool timeoutMarksNetworkDown = false;
  // A failed run without an answer body is a transport failure whatever
  // its error (one of another domain, or none with a status other than
  // 200); only the runner's offline answer (status 301 without an error,
  // its notice already shown) stays silent.
  bool bodilessFailureIsTransport = false;
  // A run that failed with an answer body without "errcode" (a status 200
  // and an error among them) is a transport failure, never a success.
  bool failureWithBodyIsTransport = false;
  // The server's "errmsg" is kept in errorMessage.
  bool storesServerMessage = true;
  // A body that is JSON but no object (an array) cannot be asked for its
  // "errcode": the reading fails, and is told as an unreadable answer (the
  // platform's reason only in the log).
  bool nonObjectAnswerFailsReading = false;
  // So does an "errcode" of null, an array or an object, which cannot be
  // read as a number.
  bool unreadableErrcodeFailsReading = false;
  // The row that tells an answer the request cannot read (or one marked
  // so, RequestAnswer::unreadableAnswerError), in the request's own failure
  // words; none: the table's row of the server's internal error. Either is
  // told in its own words only where they are neither the server's (there
  // are none) nor a failed connection's: then in the generation's
  // (ErrorAnswer::answeredFailureText). Every reading but TransportOnly
  // tells such an answer so.
  std::optional<ErrcodeRow> unreadableAnswerRow;
  // A failed run without answer data is told apart as usual, but nothing
  // is raised or shown.
  bool transportFailureWithoutDataIsSilent = false;
  // The request leaves the live-request list on every way out.
  bool removesRequestFromLiveList = true;
  // The name of the transport failure's error (looked up).
  std::string connectionFailedName = "连接服务器失败";
  // A time-out reads "您的请求已超时" over Wi-Fi as well (every old table,
  // the new preview map).
  bool timeoutOverAnyConnection = false;
  // The name of the errcode rows' errors (looked up).
  std::string errorName = "提示";
  // Every alert of the table on this view, whatever the performer's own.
  std::optional<AlertView> alertView;
  // First match wins.
  std::vector<ErrcodeRow> rows;
  // Every code without a row of its own.
  ErrcodeRow otherCodes;
  // Tried in order; first match wins.
  std::vector<ReactionRow> reactions;
  // Every other platform exception.
  ReactionRow otherException;

  // The row that tells an answer the request could not read, in the words
  // it is told with (generationText: the generation's answered failure).
  ErrcodeRow unreadableAnswerRowFor(bool isFolder, const std::string& generationText) const;

  // The same table with rows placed before its own (so they win for their
  // codes and entry kinds).
  ErrorTable withRows(std::vector<ErrcodeRow> rows) const;
  // The same table without rows for these codes: they take otherCodes.
  ErrorTable withoutCodes(const std::vector<std::int64_t>& codes) const;
  ErrorTable withOtherCodes(ErrcodeRow row) const;
  // Reaction rows placed before the table's own.
  ErrorTable withReactions(std::vector<ReactionRow> rows) const;
  // The same table without reactions for these classes: they take otherException.
  ErrorTable withoutReactions(const std::vector<ErrorClass>& classes) const;
  ErrorTable withOtherException(ReactionRow row) const;
  ErrorTable named(std::string name) const;

  // The row for a code and entry (nullptr: otherCodes).
  const ErrcodeRow* rowForCode(std::int64_t code, bool isFolder, bool transportError) const;
};

// ---- the decision

struct ErrorAlert {
  std::string title;
  std::string message;
  std::string cancelButtonTitle;
  std::optional<std::string> otherButtonTitle;
  bool offersPasswordChange = false;
  bool dismissesCodeScreenFirst = false;
  AlertView view = AlertView::PXDSingleAlertView;
  // The table chose the view: a performer shows it there.
  bool viewChosenByTable = false;
  double delay = 0;
};

struct ErrorNotice {
  // As handed to the store's notice operation (which looks it up once more).
  std::string text;
  std::string imageName;
  double delay = 0;
  // In the one-second notice box (ReactionRow's NoticeBox).
  bool inNoticeBox = false;
};

struct ErrorAction {
  enum class Kind { SetNetworkAvailable, SignOut, Alert, Notice, Log, Batch };
  Kind kind = Kind::Alert;
  std::string logLine;
  bool available = false;
  SignOutKind signOut = SignOutKind::IPDisabled;
  ErrorAlert alert;
  ErrorNotice notice;
  // Batch: the step; Alert: what its buttons do.
  BatchStep step;
  std::vector<ButtonRule> buttons;

  static ErrorAction networkAvailable(bool available);
  static ErrorAction signOutWith(SignOutKind kind);
  static ErrorAction batch(BatchStep step);
};

struct ErrorDecision {
  enum class Outcome {
    Success,  // nothing went wrong
    Silent,   // nothing is raised or shown (beyond the actions listed)
    Caught,   // an error was raised and caught
  };
  Outcome outcome = Outcome::Success;
  std::optional<std::int64_t> errcode;
  std::optional<ErrorClass> raised;
  std::string name;
  std::string reason;
  // The status class's errorCode.
  std::optional<std::int64_t> statusErrorCode;
  // The request's fields after the exchange; errorMessage only when set.
  bool setsErrorMessage = false;
  std::optional<std::string> errorMessage;
  std::optional<std::string> strDeviceMsg;
  // The row read sFlagIsLogin after its sign-out.
  bool readsSignedIn = false;
  // In order: what happens before raising, then the reaction.
  std::vector<ErrorAction> beforeRaise;
  std::vector<ErrorAction> reaction;
  // What the caller gets: the answer body, or nothing.
  std::optional<ns::Data> result;
  // The matched row's own steps, for the request's checker.
  std::vector<std::string> followUps;
};

class ErrorMapping {
 public:
  // The texts of a generation's data store.
  static Localizer localizerFor(StoreGeneration generation);

  // The whole mapping of one exchange.
  static ErrorDecision decide(const ErrorAnswer& answer, const ErrorTable& table, const Localizer& localize);
  // The reaction to an error raised elsewhere (the old generation's status
  // class, a request's own raise): class (nothing: a platform exception
  // outside the family), reason and the status code.
  static ErrorDecision react(std::optional<ErrorClass> caught, std::string reason, std::optional<std::int64_t> statusErrorCode,
                             const ErrorAnswer& answer, const ErrorTable& table, const Localizer& localize);
  // The transport-failure message: nothing for a run the system cancelled
  // (-999), which every table takes silently; "网络连接失败" without a
  // connection, "您的请求已超时" for -1001 off Wi-Fi (on any connection
  // where the caller's generation says so), "无法连接服务器" otherwise.
  // Source texts, not yet looked up.
  static std::optional<std::string> transportMessageKey(int reachability, long errorCode,
                                                        bool timeoutOverAnyConnection);
};

// ---- carrying it out

// What a generation's data store does for a decision. Alerts and notices
// return at once and show from the main queue; sign-outs likewise.
class ErrorDecisionPerformer {
 public:
  virtual ~ErrorDecisionPerformer() = default;
  virtual bool sFlagIsLogin() = 0;
  virtual void setSIsAvailableNetwork(bool available) = 0;
  virtual void handleWithIPDisabled() = 0;
  virtual void handleWithLogoutWithoutClearCache() = 0;
  // "erase" for a remote erase, nothing otherwise.
  virtual void invalidDeviceAndLogout(const std::optional<std::string>& kind) = 0;
  // The block is called with the tapped button's index (0 cancel, 1 other).
  using AlertBlock = std::function<void(std::size_t buttonIndex)>;
  virtual void showAlert(const ErrorAlert& alert, AlertBlock block) = 0;
  // The same, for a caller that waits for the answer: `replaced` runs when a
  // later alert takes the shared alert over before this one was answered.
  // A performer without a shared alert only shows it.
  virtual void showAwaitedAlert(const ErrorAlert& alert, AlertBlock block, std::function<void()> replaced) {
    (void)replaced;
    showAlert(alert, std::move(block));
  }
  virtual void showNotice(const ErrorNotice& notice) = 0;
  // The one-second notice box; nothing while a screen notice is up.
  virtual void showNoticeBox(const ErrorNotice& notice) { showNotice(notice); }
  // The change-password screen, presented from the window's root.
  virtual void presentChangePassword() = 0;
  // The same, but when the sign-in screen is not the one in front (read
  // now), the root first dismisses what it presents.
  virtual void presentChangePasswordOverCodeScreen() { presentChangePassword(); }
  // The store's batch values by property name (BOOL flags read 0 or 1, the
  // dialog's remembered choices their number); nothing for a name the store
  // does not keep, and a write of such a name is dropped.
  virtual std::optional<std::int64_t> batchValue(std::string_view name) {
    (void)name;
    return std::nullopt;
  }
  virtual void setBatchValue(std::string_view name, std::int64_t value) {
    (void)name;
    (void)value;
  }
};

// Where a request class takes a batch's delegate steps (Next, Resend,
// Dialog, End): to its delegate, read when the step runs, on the queues the
// class names (BatchDelegateSteps.h). Called on the checking thread, or on
// the main queue for a tap.
class ErrorBatchDelegate {
 public:
  virtual ~ErrorBatchDelegate() = default;
  virtual void performBatchStep(const BatchStep& step) = 0;
};

class ErrorChecker {
 public:
  ErrorChecker(std::shared_ptr<const ErrorTable> table, std::shared_ptr<ErrorDecisionPerformer> performer,
               StoreGeneration generation = StoreGeneration::New);

  // Maps the exchange and carries the decision out: the actions before
  // raising, then (reading sFlagIsLogin where the row asks) the reaction.
  ErrorDecision check(ErrorAnswer answer);
  // Reacts to an error raised elsewhere and carries the reaction out; an
  // exception outside the family takes the table's otherException row.
  ErrorDecision handle(const ns::Exception& caught, const ErrorAnswer& answer);

  const ErrorTable& table() const { return *table_; }
  const std::shared_ptr<ErrorDecisionPerformer>& performer() const { return performer_; }
  // Takes the batch steps of the decisions; without one they are dropped
  // (the batch values are still written).
  void setBatchDelegate(std::shared_ptr<ErrorBatchDelegate> delegate) { batchDelegate_ = std::move(delegate); }

 private:
  void perform(const std::vector<ErrorAction>& actions);

  std::shared_ptr<const ErrorTable> table_;
  std::shared_ptr<ErrorDecisionPerformer> performer_;
  std::shared_ptr<ErrorBatchDelegate> batchDelegate_;
  Localizer localize_;
  StoreGeneration generation_;
};

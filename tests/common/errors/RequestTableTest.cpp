// A request class's own table on the one engine: the rename's rows, which
// depend on whether the entry is a folder, fill the names into their texts,
// fall back to the server's text, and show some failures late or through
// the old generation's alert.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "tests/common/PackageFixture.h"

namespace {

using C = ErrorClass;

// Narrows a one-code row to folders, files or either. With the default field the row's text
// becomes only the reason and errorMessage keeps the server's words; MessageField::ErrorMessage
// puts the row's text in both.
ErrcodeRow entryRow(long long code, EntryKind entry, ErrorClass raised, TextSpec text,
                    MessageField field = MessageField::ReasonOnly) {
  ErrcodeRow r = ErrorTables::row({code}, raised, std::move(text));
  r.entry = entry;
  r.field = field;
  return r;
}

// Takes the row by value and returns the changed copy, so a shared row passed in keeps its own
// delay.
ReactionRow late(ReactionRow r) {
  r.delay = 0.6;
  return r;
}

// The rows of the rename that these cases need, as its checker has them.
std::shared_ptr<const ErrorTable> renameTable() {
  // This alert differs from the frame's usual one in two ways: it is delayed, and it goes through
  // SingleAlertView instead of PXDSingleAlertView.
  ReactionRow oldAlert = ErrorTables::alert(C::KMRequestUserNotCompletedRealNameException);
  oldAlert.view = AlertView::SingleAlertView;
  oldAlert.delay = 0.6;
  ReactionRow lockedNotice = ErrorTables::notice(C::KMRequestIsLockedException);
  // This flag is why a locked file yields a true result although an error is shown; the name
  // clash, whose row lacks it, yields false.
  lockedNotice.resultIsData = true;
  // The rename's rows are layered on the base table, so a base code such as 401011 still resolves.
  // The fallback row has an empty code list because it is used for whatever no row matches, and
  // reactions are chosen by the raised class, not by the code.
  return std::make_shared<const ErrorTable>(
      ErrorTables::base()
          ->withRows({
              // The same code appears twice, told apart by entry kind: 403039 gives the folder
              // text when isFolder is true and the file text otherwise.
              entryRow(403039, EntryKind::Folder, C::KMRequestLoginInfoException,
                       TextSpec::fixed("重命名失败，文件夹名已存在")),
              entryRow(403039, EntryKind::File, C::KMRequestLoginInfoException,
                       TextSpec::fixed("重命名失败，文件名已存在")),
              entryRow(403002, EntryKind::Folder, C::KMRequestLoginInfoException,
                       TextSpec::fixed("重命名失败，您对文件夹\"%@\"没有修改权限", {"oldName"})),
              entryRow(403002, EntryKind::File, C::KMRequestLoginInfoException,
                       TextSpec::fixed("重命名失败，您对文件\"%@\"没有修改权限", {"oldName"})),
              entryRow(403031, EntryKind::Any, C::KMRequestIsLockedException,
                       TextSpec::fixedOrServerMessage("重命名失败，文件\"%@\"已被 %@ 锁定", {"oldName", "lockername"}),
                       MessageField::ErrorMessage),
              entryRow(403179, EntryKind::Any, C::KMRequestUserNotCompletedRealNameException,
                       TextSpec::fixed("您未完成实名认证，无法进行重命名，请在Web客户端进行验证"),
                       MessageField::ErrorMessage),
          })
          .withOtherCodes(ErrorTables::row({}, C::KMRequestOtherException))
          .withReactions({lockedNotice, oldAlert, late(ErrorTables::notice(C::KMRequestLoginInfoException)),
                          late(ErrorTables::notice(C::KMConnectionFailedException))})
          .named("rename"));
}

// Feeds made-up server answers through the real mapping engine, with the rename table and the new
// generation's texts.
class RequestTableTest : public PackageFixture {
 protected:
  // The server's message is the same for every code, so any expectation showing it proves that the
  // text came from the answer and not from a row.
  ErrorDecision decide(long long code, bool folder, ns::Dictionary arguments = {}) {
    ErrorAnswer a;
    std::string body = "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"服务器的原话\"}";
    a.data = ns::Data(body.begin(), body.end());
    // The HTTP status is a success, so the decision rests on the errcode in the body.
    a.statusCode = 200;
    a.reachability = 2;
    a.isFolder = folder;
    a.arguments = std::move(arguments);
    // The table is built anew for each call. The temporary shared pointer lives until the full
    // expression ends, which keeps the table valid while decide reads it.
    return ErrorMapping::decide(a, *renameTable(), ErrorMapping::localizerFor(StoreGeneration::New));
  }
  // Returns a reference into the decision, so the decision must outlive its use; the tests keep
  // each one in a named variable.
  static const ErrorAction& shown(const ErrorDecision& d) {
    EXPECT_EQ(d.reaction.size(), 1u);
    return d.reaction.back();
  }
};

// Covers row choice, name filling and fallback together. For 403031 with both names, the text is
// filled and used twice; without lockername the whole text gives way to the server's. The name
// "a%@.txt" shows that a placeholder inside an argument is not filled again.
TEST_F(RequestTableTest, RowsTellFoldersFromFilesAndFillInTheNames) {
  // The arguments are keyed by the names listed in the row's TextSpec, so a misspelt key counts as
  // a missing value.
  struct Case {
    long long code;
    bool folder;
    ns::Dictionary arguments;
    std::optional<ErrorClass> raised;
    std::string reason;
    std::optional<std::string> errorMessage;
  } cases[] = {
      {403039, true, {}, C::KMRequestLoginInfoException, "重命名失败，文件夹名已存在", "服务器的原话"},
      {403039, false, {}, C::KMRequestLoginInfoException, "重命名失败，文件名已存在", "服务器的原话"},
      {403002, true, {{"oldName", "报告"}}, C::KMRequestLoginInfoException, "重命名失败，您对文件夹\"报告\"没有修改权限",
       "服务器的原话"},
      {403002, false, {{"oldName", "a%@.txt"}}, C::KMRequestLoginInfoException,
       "重命名失败，您对文件\"a%@.txt\"没有修改权限", "服务器的原话"},
      {403031, false, {{"oldName", "a.txt"}, {"lockername", "张三"}}, C::KMRequestIsLockedException,
       "重命名失败，文件\"a.txt\"已被 张三 锁定", "重命名失败，文件\"a.txt\"已被 张三 锁定"},
      // Without the lock holder the server's own text stands.
      {403031, false, {{"oldName", "a.txt"}}, C::KMRequestIsLockedException, "服务器的原话", "服务器的原话"},
      {403179, true, {}, C::KMRequestUserNotCompletedRealNameException,
       "您未完成实名认证，无法进行重命名，请在Web客户端进行验证", "您未完成实名认证，无法进行重命名，请在Web客户端进行验证"},
      // Codes of no row, 0 included, take the rename's own fallback.
      {403040, false, {}, C::KMRequestOtherException, "服务器的原话", "服务器的原话"},
      {0, true, {}, C::KMRequestOtherException, "服务器的原话", "服务器的原话"},
      // The common rows stay as they were.
      {401011, false, {}, C::KMRequestLoginAccountOnlyBoundedDevice, "服务器的原话", "服务器的原话"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.folder ? " folder" : " file"));
    ErrorDecision d = decide(c.code, c.folder, c.arguments);
    EXPECT_EQ(d.raised, c.raised);
    EXPECT_EQ(d.reason, c.reason);
    // Here the two fields part ways: 403039 keeps the server's words, while 403179 repeats its
    // reason.
    EXPECT_EQ(d.errorMessage, c.errorMessage);
  }
}

// Takes one code for each way of showing an error: a notice at once, a late alert in the old view,
// a late notice, and the frame's default alert.
TEST_F(RequestTableTest, ReactionsShowLateOrThroughTheOldAlertAsTheirRowsSay) {
  ErrorDecision locked = decide(403031, false, {{"oldName", "a.txt"}, {"lockername", "张三"}});
  EXPECT_EQ(shown(locked).kind, ErrorAction::Kind::Notice);
  // The locked notice is the one reaction in the rename's list without a delay, so it must stay at
  // 0.
  EXPECT_EQ(shown(locked).notice.delay, 0);
  EXPECT_TRUE(locked.result);

  ErrorDecision realName = decide(403179, false);
  // The kind is asserted first because the alert fields below mean something only for an alert.
  ASSERT_EQ(shown(realName).kind, ErrorAction::Kind::Alert);
  EXPECT_EQ(shown(realName).alert.view, AlertView::SingleAlertView);
  EXPECT_EQ(shown(realName).alert.delay, 0.6);
  EXPECT_EQ(shown(realName).alert.message, "您未完成实名认证，无法进行重命名，请在Web客户端进行验证");

  ErrorDecision exists = decide(403039, true);
  ASSERT_EQ(shown(exists).kind, ErrorAction::Kind::Notice);
  EXPECT_EQ(shown(exists).notice.delay, 0.6);
  EXPECT_EQ(shown(exists).notice.text, "重命名失败，文件夹名已存在");
  EXPECT_FALSE(exists.result);

  // A class the rename does not name takes the frame's alert.
  ErrorDecision other = decide(403040, false);
  // 403040 raises KMRequestOtherException, which has no row among the rename's reactions, so the
  // base table decides how it is shown.
  ASSERT_EQ(shown(other).kind, ErrorAction::Kind::Alert);
  EXPECT_EQ(shown(other).alert.view, AlertView::PXDSingleAlertView);
  EXPECT_EQ(shown(other).alert.message, "服务器的原话");
}

}  // namespace

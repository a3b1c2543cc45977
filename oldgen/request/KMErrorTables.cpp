#include "oldgen/request/KMErrorTables.h"

#include "common/errors/ErrorTables.h"

namespace {

using C = ErrorClass;

// The rows the old base changes, placed before the shared ones.
std::vector<ErrcodeRow> oldSessionRows() {
  ErrcodeRow expired =
      ErrorTables::row({401001}, C::KMRequestLoginInfoException, TextSpec::fixed("账户已失效或过期,请重新登录"));
  expired.before = SignOutKind::IPDisabled;
  ErrcodeRow disabled =
      ErrorTables::row({401004}, C::KMRequestLoginInfoException, TextSpec::fixed("账户已被禁用，请联系管理员"));
  return {expired, disabled};
}

ErrcodeRow oldLogoutRow() {
  ErrcodeRow logout = ErrorTables::row({400003}, C::KMRequestLoginInfoException);
  logout.rule = RaiseRule::UnlessRequestKind;
  logout.requestKind = "KMLogoutAccountRequest";
  return logout;
}

// Every old table tells a time-out as one whatever the connection.
std::shared_ptr<const ErrorTable> made(ErrorTable table) {
  table.timeoutOverAnyConnection = true;
  return std::make_shared<const ErrorTable>(std::move(table));
}

}  // namespace

std::shared_ptr<const ErrorTable> KMErrorTables::base() {
  static const auto table = [] {
    std::vector<ErrcodeRow> rows = oldSessionRows();
    rows.insert(rows.begin(), oldLogoutRow());
    return made(ErrorTables::base()
                    ->withRows(rows)
                    .withoutReactions({C::KMConnectionStatusCodeException, C::KMRequestProductionException})
                    .named("KMBase"));
  }();
  return table;
}

std::shared_ptr<const ErrorTable> KMErrorTables::upload() {
  static const auto table = [] {
    return made(ErrorTables::upload()
                    ->withRows({oldSessionRows().front()})
                    .withoutReactions({C::KMConnectionStatusCodeException, C::KMRequestProductionException,
                                       C::KMRequestAdminHasDisabledTheClientLogin})
                    .named("KMUpload"));
  }();
  return table;
}

std::shared_ptr<const ErrorTable> KMErrorTables::probe() {
  static const auto table = [] {
    return made(ErrorTables::probe()
                    ->withRows(oldSessionRows())
                    .withoutReactions({C::KMConnectionStatusCodeException})
                    .named("KMProbe"));
  }();
  return table;
}

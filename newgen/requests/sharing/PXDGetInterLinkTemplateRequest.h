// The administrator's internal-link template: a body-less POST of "/perm1"
// method "getinternallinktemplate" on the KORP port, 15 seconds, answered
// with "allowperm", "defaultperm", "allowowner", "defaultowner",
// "allowexpiredays" and "limitexpiredays". Built here; the caller runs it
// and takes the built-in template for any answer it cannot use.
//
// Beside it, what the internal-link screen makes of a template: the preset
// of a new visitor in an archive library, and the expiry of a new visitor.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "newgen/requests/sharing/PXDSharingRequest.h"
#include "platform/foundation/Date.h"

class PXDGetInterLinkTemplateRequest : public PXDSharingRequest {
 public:
  static constexpr double kTimeout = 15;

  static std::shared_ptr<PXDGetInterLinkTemplateRequest> init() {
    return std::make_shared<PXDGetInterLinkTemplateRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetInterLinkTemplateRequest"; }

  std::shared_ptr<const ErrorTable> errorTable() const override;

  // Every bit and the owner role may be granted, new visitors get display,
  // preview, download and copy (71) for ever, nothing is limited.
  static ns::Dictionary builtInTemplate();
  // The answer's object of a run without an error and with status 200;
  // the built-in template for anything else.
  static ns::Dictionary templateOf(const PXDRequestOutcome& outcome);

  // A new visitor's preset in an archive library: modify (16) goes only when
  // display, preview, download, copy, create and modify are all there, and
  // delete (32) only when all seven are (127 and 95 give 79).
  static std::int64_t archiveDefaultPerm(std::int64_t defaultPerm);
  // The template with "defaultperm" adjusted so.
  static ns::Dictionary withArchiveDefaultPerm(ns::Dictionary linkTemplate);

  // The end of a new visitor's access, in microseconds since 1970 (-1:
  // for ever): N days from now ("allowexpiredays", at most 30 while
  // "limitexpiredays"), moved to 23:59 of the day before unless it shows
  // 23:59 already. Unlimited with -1 days is for ever.
  static std::int64_t newVisitorEndTime(const ns::Dictionary& linkTemplate, ns::Date now);
  // The date the permission screen suggests for a visitor without one: as
  // above, with 30 days where a new visitor would have no end.
  static std::int64_t suggestedEndTime(const ns::Dictionary& linkTemplate, ns::Date now);
  // The latest date the picker offers while "limitexpiredays": now plus
  // "allowexpiredays" days, in whole seconds; nothing without a limit.
  static std::optional<ns::Date> latestEndDate(const ns::Dictionary& linkTemplate, ns::Date now);

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
};

// The entry actions' and sharing screens' rows of a generation's judge
// table (the metadata road): which body that stands in place of an answer
// each takes for its request's success (only rows listed here with why take
// any), and how the one reader (JudgedReading.h) hands each on or tells it.
// A row added to the road joins by itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "tests/support/AccountJudgeRows.h"

namespace corvane::test::metadatajudge {

using accountjudge::Listed;

// Rows whose request takes any 200 but an error object, each with why.
inline const std::vector<Listed>& takingAnyBody() {
  static const std::vector<Listed> listed{
      {"/message read2", "the marks' answer is not read"},
      {"setwatermarkconfig", "the server answers a saved watermark with an empty body"},
      {"/dir checkwatermark", "the waited check takes any 200, its body parsed where it is JSON"},
      {"/autolock unlock", "any 200 unlocks; the callers look only at whether it failed"},
      {"/dir copy", "any 200 makes the copy; its body is not read"},
      {"/favorites add", "any 200 adds the favourite; its body is not read"},
      {"addtags", "any 200 adds the tags; the counts an answer does not give are 0"},
      {"deletetag", "any 200 takes the tag off; its body is not read"},
      {"share switches", "any 200 is the sharing switches' answer; without a body they stay on"},
      {"checked run", "any 200 is the checking runner's success, its body parsed where it is JSON"},
      // ---- the new generation's recycle bin
      {"/managedoc get", "any 200 lists the bin's top level; without a body it lists nothing"},
      {"/recycle list", "any 200 lists a level's page; without a body it lists nothing"},
      {"recycle size", "any 200 adds its entry's size, 0 where it names none"},
      // ---- the tag suggestions
      {"/search tagsuggest", "any 200 is the suggestions' answer; without a body the list stays"},
      // ---- the play
      {"/file play", "any body of a 200 or a 206 is the media's, kept byte for byte"},
      // ---- the old generation's own callers
      {"/perm1 getexternallinktemplate", "any 200 opens the share screen, the template being its object if any"},
      {"/file delete", "any 200 deletes and lists the folder again; its body is not read"},
      // ---- the new generation's properties reads
      {"classification levels", "only the status counts: any 200 lets the properties go on to the lock step"},
      // ---- the waited watermark check
      {"waited watermark check", "the waited check's success road is any 200, its body parsed where it is JSON"},
      // ---- the new folder of a more menu or a folder chooser
      {"/dir create", "any 200 makes the folder and lists the level again; its body is not read"},
  };
  return listed;
}

// Rows whose request takes any 200 with a body, each with why.
inline const std::vector<Listed>& takingAnyBodyWithContent() {
  static const std::vector<Listed> listed{
      {"/owner check", "a body that is no JSON object is an answer without \"isowner\": no owner"},
      {"/owner get", "a body that is no JSON object is an answer without owners"},
      {"/link getdetail", "any body is the link's details (\"{}\" too); a 200 without one is the caller's alert"},
      {"properties lock", "the properties lock step stores what any body parses to (nothing for a page) and goes on"},
      // ---- the new generation's store
      {"/entrydoc get", "the libraries' converter reads any body; one without libraries merges nothing"},
      // ---- the shared screens' reads
      {"/department level", "a level's body is read for its lists: a page or \"{}\" names none, and the level has none"},
      // ---- the visitor search
      {"/department search", "a search's body is read for its lists: one that names none found nothing"},
      // ---- the comment screens
      {"/file getcomment", "any body is read for the comments: one without them has the comments off"},
  };
  return listed;
}

// Rows whose request takes "{}", each with why.
inline const std::vector<Listed>& takingAnEmptyObject() {
  static const std::vector<Listed> listed{
      {"/autolock trylock", "\"{}\" is an attempt that took nothing: the lock failed"},
      {"/autolock getlockinfo", "\"{}\" is a file not locked"},
      {"lock holder", "\"{}\" names no holder: the caller keeps the server's words"},
      {"getwatermarkconfig", "\"{}\" is settings without a watermark's"},
      {"/owner set", "a save's answer without \"result\" 1 is stored, not held for review"},
      {"perm set", "a save's answer without \"result\" 1 is stored, not held for review"},
      {"owner info", "the owner request's callers read what it hands on themselves"},
      {"watermark switch", "a configuration without the switch has it off"},
      {"/recycle getretentiondays", "any object is the bin's keeping, and its listing follows"},
      {"properties metadata", "the file's object is stored whole for the properties screen, \"{}\" too"},
      // ---- the shared lookups
      {"/file getinfobypath", "the lookup hands back any object whole, \"{}\" too"},
      {"/file convertpath", "the conversion hands back any object whole; its caller reads \"namepath\""},
      {"/file playinfo", "the waited play information hands back any object; no \"status\" 2 plays nothing"},
      {"/redirect gethostinfo", "the waited streaming host hands back any object; a missing port is the default"},
      // ---- the new generation's store
      {"entry metadata", "a 200's object is the entry's metadata, \"{}\" too"},
      // ---- the outside sign-out
      {"outside sign-out", "the sign-out's parsed answer comes back whole, \"{}\" too; nobody reads it"},
      // ---- the shared screens' reads
      {"comment config", "a configuration without the comment switch keeps the one an earlier answer left"},
      // ---- the old generation's own callers
      {"store metadata", "the data store's metadata fetch hands back the file's object, \"{}\" too"},
      // ---- the new generation's sharing reads
      {"/entrydoc getdoctype", "the document type's caller reads any object for \"doctype\", \"{}\" naming none"},
      // ---- the old internal-link screen
      {"old doc type", "an object without \"doctype\" leaves the screen's flag as it was given"},
      // ---- the waited size
      {"waited size", "the waited size hands back any object, \"{}\" naming no size"},
      // ---- the new link settings' template and the browsers' rights check
      {"link settings template", "\"{}\" names no rights: the settings keep the template in force"},
      {"/perm1 check", "\"{}\" has no \"result\": its callers grant nothing"},
      // ---- the old folder attributes
      {"/dir attribute", "the attributes come back as whatever object the server sent, \"{}\" too"},
  };
  return listed;
}

// Rows whose request reads the status alone: any 200, the server's error
// object too, each with why.
inline const std::vector<Listed>& readingTheStatusAlone() {
  static const std::vector<Listed> listed{
      // ---- the probes and the preview's copy
      {"/ping", "a probe is answered by \"no error and status 200\", its body not read"},
      {"preview document", "the storage's 200 brings the document's bytes, the converter's to read"},
      // ---- the old thumbnail's synchronous send
      {"old thumbnail", "the bytes of any answer come back as they came, the server's error object too"},
  };
  return listed;
}

// Rows whose request takes only a 200 without a body, each with why.
inline const std::vector<Listed>& takingOnlyNoBody() {
  static const std::vector<Listed> listed{
      // ---- the external link's settings screens
      {"/link close", "the server closes a link with an empty body; one with a body is no close"},
  };
  return listed;
}

inline bool listedIn(const std::vector<Listed>& list, std::string_view request) {
  for (const Listed& l : list)
    if (request == l.route) return true;
  return false;
}

inline void expectEveryRowTakesOnlyWhatItSaysAndIsReadAsItSays(const TransferAnswers::Table& table) {
  using TransferAnswers::Verdict;
  const std::vector<AnswerFaultRow> bodies = bodiesOf200();
  const auto rows = table.rowsOf(TransferAnswers::Road::Metadata);
  ASSERT_FALSE(rows.empty());
  for (const TransferAnswers::Row& row : rows) {
    ASSERT_TRUE(row.proves) << row.request;
    const bool anyBody = listedIn(takingAnyBody(), row.request);
    const bool anyContent = anyBody || listedIn(takingAnyBodyWithContent(), row.request);
    const bool emptyObject = anyContent || listedIn(takingAnEmptyObject(), row.request);
    const bool noBody = anyBody || listedIn(takingOnlyNoBody(), row.request);
    const bool handsOn = row.errcodeUnder200 == TransferAnswers::ErrcodeUnder200::HandedOn;
    const bool statusAlone = listedIn(readingTheStatusAlone(), row.request);
    EXPECT_EQ(row.statusOnly, statusAlone) << row.request;
    for (const AnswerFaultRow& body : bodies) {
      SCOPED_TRACE(std::string(row.request) + " answered 200 " + body.stem);
      const RequestOutcome outcome = accountjudge::answeredWith(body);
      int told = 0;
      const TransferAnswers::Reading reading =
          TransferAnswers::read(row, outcome, [&told](const RequestOutcome&) { ++told; });
      const bool errcode = body.fault == AnswerFault::ErrcodeWithOK || body.fault == AnswerFault::NoSuchFileWithOK;
      if (statusAlone) {
        EXPECT_EQ(reading.verdict, Verdict::Success);
        EXPECT_EQ(told, 0);
      } else if (errcode) {
        EXPECT_EQ(reading.verdict, Verdict::Refused);
        EXPECT_EQ(told, handsOn ? 0 : 1);
        EXPECT_EQ(reading.handedOn, handsOn);
        EXPECT_EQ(TransferAnswers::answerOf(reading).has_value(), handsOn);
      } else if (body.fault == AnswerFault::EmptyObject ? emptyObject
                 : body.fault == AnswerFault::EmptyBody   ? noBody
                                                          : anyContent) {
        EXPECT_EQ(reading.verdict, Verdict::Success);
        EXPECT_EQ(told, 0);
      } else {
        EXPECT_EQ(reading.verdict, Verdict::Unproven);
        EXPECT_EQ(told, row.tellsUnproven ? 1 : 0);
        EXPECT_FALSE(TransferAnswers::answerOf(reading));
      }
    }
  }
  for (const auto* list :
       {&takingAnyBody(), &takingAnyBodyWithContent(), &takingAnEmptyObject(), &readingTheStatusAlone(),
        &takingOnlyNoBody()})
    for (const Listed& l : *list) EXPECT_TRUE(table.find(l.route)) << "no row " << l.route;
}

}  // namespace corvane::test::metadatajudge

// A local Corvane that plays a seeded video on its three play addresses,
// and the addresses the system builds for it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "common/store/PlayAddress.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/media/TestMedia.h"

// Starts a local server for each test, seeds one video in a user's library and signs that user in,
// so that tests can ask for the video by address form. SetUp fills the session from the running
// server, and the address helpers build on that session. Time moves only when a test advances the
// shared clock, while waiting runs the main loop until a condition holds.
class PlayFixture : public testing::Test {
 public:
  enum class Form { FileService, StreamingHost, StreamingHostTls, HLS };

 protected:
  void SetUp() override {
    server = std::make_unique<corvane::test::TestCorvane>();
    server->addPlayAddressResources();
    auto& org = server->organisation();
    const auto alice = *org.userByAccount("alice");
    library = org.librariesOf(alice.id).front().docid;
    // The document comes first, because its id is the key under which the play media is
    // registered.
    clip = org.addFile(library, "clip.mp4", media().file).docid;
    server->setPlayMedia(clip, media());
    session.ipAddress = "127.0.0.1";
    session.filePort = static_cast<std::uint64_t>(server->vlsp().port());
    session.userID = alice.id;
    session.tokenID = server->signIn("alice");
    sec::TrustStore::shared().importAnchor(*ca);
  }
  // The trust store is shared by the whole process, so an anchor left behind would reach later
  // tests.
  void TearDown() override { sec::TrustStore::shared().removeAnchor(*ca); }

  static const corvane::test::PlayMedia& media() { return corvane::test::testMedia({.seconds = 12}); }

  std::string address(Form form, const std::string& docid) const {
    // A copy, so that switching on HTTPS for one form does not leak into later addresses.
    PlayAddress::Session s = session;
    switch (form) {
      case Form::FileService: return PlayAddress::currentForm(s, docid, false);
      case Form::StreamingHost:
        return PlayAddress::streamingHostForm(s, std::to_string(server->stream().port()), docid, false);
      case Form::StreamingHostTls:
        s.useHttps = true;
        return PlayAddress::streamingHostForm(s, std::to_string(server->streamTls().port()), docid, true);
      case Form::HLS: return PlayAddress::hlsForm(s, std::to_string(server->stream().port()), docid, false);
    }
    // Reached only by a value outside the enumerators.
    return {};
  }
  ns::URL url(Form form, const std::string& docid) const { return *ns::URL::URLWithString(address(form, docid)); }

  static void waitUntil(const std::function<bool()>& condition) { ns::RunLoop::main().runUntil(condition); }
  // Moves the clock in small steps, as a running program would see it.
  static void play(double seconds) {
    // play(0.55) advances by 0.25, 0.25 and about 0.05; the small threshold keeps a rounding
    // remainder from adding another step.
    for (; seconds > 1e-9; seconds -= 0.25) ns::Clock::advance(std::min(seconds, 0.25));
    ns::RunLoop::main().drain();
  }

  std::unique_ptr<corvane::test::TestCorvane> server;
  std::string library, clip;
  PlayAddress::Session session;
  // Parsed when the fixture is constructed, so SetUp can already dereference it.
  std::optional<sec::Certificate> ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
};

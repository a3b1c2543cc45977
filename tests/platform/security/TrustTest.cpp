/*
 * Tests how a server's certificate chain is judged against a store of anchors, with CAs and leaves
 * made at run time. In the fixture's tests the store starts without machine roots; a test imports
 * the anchors it wants, builds a Trust from a chain and a host, and checks the result. Tests of
 * reuse read a running count of chain verifications before and after an evaluation, which shows
 * whether an earlier pass was taken over. The last tests fill the machine roots from files
 * instead.
 */
#include <gtest/gtest.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/security/Trust.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

namespace {

using corvane::test::CertificateSpec;
using corvane::test::TestCertificate;
using sec::Trust;
using sec::TrustFailure;
using sec::TrustResultType;

// Date intervals are in seconds, so offsets given in days are multiplied by this.
constexpr double kDay = 24 * 3600;

// For certificates the test helpers made: the result is dereferenced at once, so the DER must
// decode. Broken bytes go through Trust::fromDERChain instead.
sec::Certificate cert(const TestCertificate& made) { return *sec::Certificate::fromDER(made.certificateDer()); }

// The names cover a DNS name, localhost and both loopback addresses, so one leaf serves the host
// name and the IP address cases alike. The common name is repeated among the DNS names.
CertificateSpec serverSpec(std::string cn = "files.example.test") {
  CertificateSpec spec;
  spec.commonName = cn;
  spec.dnsNames = {cn, "localhost"};
  spec.ipAddresses = {"127.0.0.1", "::1"};
  return spec;
}

// Sets the validity relative to the real date, in days, with negative values in the past: (-30,
// -1) ended yesterday and (1, 30) starts tomorrow. The spec comes by value, so the caller's own is
// not changed.
CertificateSpec validFor(CertificateSpec spec, double fromDays, double toDays) {
  const ns::Date now = ns::Date::realDate();
  spec.notBefore = now.dateByAddingTimeInterval(fromDays * kDay);
  spec.notAfter = now.dateByAddingTimeInterval(toDays * kDay);
  return spec;
}

// A CA made at run time, the server's certificates it signs, and a store
// whose machine roots are empty so that nothing of this machine takes part.
class TrustTest : public ::testing::Test {
 protected:
  // With no machine roots, a chain can pass only through what the test itself puts in the store.
  void SetUp() override { store.setSystemAnchorsForTesting(std::vector<sec::Certificate>{}); }

  // The chain is in the order a server sends it, leaf first. A host of nullopt leaves out the name
  // check, whereas an empty string is a host that matches no name.
  sec::TrustResult evaluate(const std::vector<const TestCertificate*>& chain, std::optional<std::string> host) {
    std::vector<sec::Certificate> certs;
    for (const auto* c : chain) certs.push_back(cert(*c));
    return Trust(certs, std::move(host)).evaluate(store);
  }

  sec::TrustStore store;
  // Must stay declared before the leaf: members are initialised in this order, and the leaf's
  // initialiser signs with this CA. GoogleTest builds a new fixture for each test, so neither keys
  // nor anchors carry over.
  const TestCertificate ca = corvane::test::makeCA("Trust Test Root");
  const TestCertificate leaf = corvane::test::makeLeaf(ca, serverSpec());
};

TEST_F(TrustTest, ChainOfAnImportedCAPassesForEveryNameItCarries) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  // The spellings differ from the certificate's names in letter case, in the final dot of an
  // absolute name and in the brackets an IPv6 address has in a URL. They must match all the same.
  for (const char* host : {"files.example.test", "FILES.example.test", "files.example.test.", "localhost",
                           "127.0.0.1", "::1", "[::1]"}) {
    SCOPED_TRACE(host);
    auto r = evaluate({&leaf}, host);
    EXPECT_TRUE(r.proceed()) << r.reason;
    EXPECT_EQ(r.failure, TrustFailure::None);
  }
}

TEST_F(TrustTest, EachFaultGivesItsOwnRecoverableFailure) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  // Each certificate from here on has a single fault, so the failure reported can come from
  // nothing else.
  const TestCertificate expired = corvane::test::makeLeaf(ca, validFor(serverSpec(), -30, -1));
  const TestCertificate notYet = corvane::test::makeLeaf(ca, validFor(serverSpec(), 1, 30));
  // Names and dates are good; what is missing is an anchor.
  const TestCertificate selfSigned = corvane::test::makeSelfSigned(serverSpec());
  const TestCertificate otherCA = corvane::test::makeCA("Unknown Root");
  const TestCertificate ofOtherCA = corvane::test::makeLeaf(otherCA, serverSpec());
  const TestCertificate nameless = corvane::test::makeLeaf(ca, [] {
    CertificateSpec s;
    s.commonName = "only-this.example.test";
    s.dnsNames = {"only-this.example.test"};
    return s;
  }());

  struct Case {
    const char* what;
    // Pointers to the certificates above, which must outlive the table.
    std::vector<const TestCertificate*> chain;
    std::string host;
    TrustFailure failure;
  };
  // The host with a NUL is given its full length, 9 + 1 + 10 = 20 characters. A comparison that
  // stopped at the NUL would see "localhost", a name the leaf does carry, and let it pass. In the
  // last row the unknown CA comes with the chain, which must not make it an anchor.
  const Case cases[] = {
      {"other host", {&leaf}, "other.example.test", TrustFailure::HostMismatch},
      {"partial label", {&leaf}, "example.test", TrustFailure::HostMismatch},
      {"other IP address", {&leaf}, "127.0.0.2", TrustFailure::HostMismatch},
      {"IP address not in the certificate", {&nameless}, "127.0.0.1", TrustFailure::HostMismatch},
      {"empty host", {&leaf}, "", TrustFailure::HostMismatch},
      {"host with NUL", {&leaf}, std::string("localhost\0.evil.test", 20), TrustFailure::HostMismatch},
      {"expired leaf", {&expired}, "localhost", TrustFailure::Expired},
      {"leaf not yet valid", {&notYet}, "localhost", TrustFailure::NotYetValid},
      {"self-signed leaf", {&selfSigned}, "localhost", TrustFailure::UnknownRoot},
      {"unknown CA", {&ofOtherCA}, "localhost", TrustFailure::UnknownRoot},
      {"unknown CA sent along", {&ofOtherCA, &otherCA}, "localhost", TrustFailure::UnknownRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = evaluate(c.chain, c.host);
    // All of these are failures a caller may choose to override, unlike the fatal ones for chains
    // that can't be decoded.
    EXPECT_EQ(r.type, TrustResultType::RecoverableTrustFailure);
    EXPECT_EQ(r.failure, c.failure) << r.reason;
    EXPECT_FALSE(r.reason.empty());
  }
}

TEST_F(TrustTest, TrustFollowsTheAnchorsAsTheyChange) {
  EXPECT_EQ(evaluate({&leaf}, "localhost").failure, TrustFailure::UnknownRoot);
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  // The result tells whether the anchors changed, so importing a second time gives false, as does
  // removing a second time below.
  EXPECT_FALSE(store.importAnchor(cert(ca)));
  EXPECT_TRUE(evaluate({&leaf}, "localhost").proceed());
  ASSERT_TRUE(store.removeAnchor(cert(ca)));
  EXPECT_FALSE(store.removeAnchor(cert(ca)));
  EXPECT_EQ(evaluate({&leaf}, "localhost").failure, TrustFailure::UnknownRoot);
  // The machine's roots count as much as imported ones.
  store.setSystemAnchorsForTesting({cert(ca)});
  EXPECT_TRUE(evaluate({&leaf}, "localhost").proceed());
  // A machine root counts for trust but is not listed as imported.
  EXPECT_TRUE(store.importedAnchors().empty());
}

TEST_F(TrustTest, ImportedServerCertificateIsItsOwnAnchor) {
  const TestCertificate selfSigned = corvane::test::makeSelfSigned(serverSpec());
  ASSERT_TRUE(store.importAnchor(cert(selfSigned)));
  EXPECT_TRUE(evaluate({&selfSigned}, "localhost").proceed());
  // Being an anchor settles who vouches for the certificate, not which hosts it stands for.
  EXPECT_EQ(evaluate({&selfSigned}, "other.example.test").failure, TrustFailure::HostMismatch);
}

TEST_F(TrustTest, IntermediatesSentByTheServerCompleteTheChain) {
  const TestCertificate intermediate = corvane::test::makeCA("Trust Test Intermediate", &ca);
  const TestCertificate deepLeaf = corvane::test::makeLeaf(intermediate, serverSpec());
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  EXPECT_TRUE(evaluate({&deepLeaf, &intermediate}, "localhost").proceed());
  // Sending the root along as well makes no difference.
  EXPECT_TRUE(evaluate({&deepLeaf, &intermediate, &ca}, "localhost").proceed());
  // The root is known, but nothing links the leaf to it once the intermediate is left out.
  EXPECT_EQ(evaluate({&deepLeaf}, "localhost").failure, TrustFailure::UnknownRoot);
  // An imported intermediate is an anchor in its own right.
  ASSERT_TRUE(store.removeAnchor(cert(ca)));
  ASSERT_TRUE(store.importAnchor(cert(intermediate)));
  // The chain may end at the intermediate, although the root that signed it is no longer in the
  // store.
  EXPECT_TRUE(evaluate({&deepLeaf}, "localhost").proceed());
}

// A chain that passed is not verified again while nothing a verification
// reads has changed; any change of certificates, host or anchors is judged
// afresh, a failure always.
TEST_F(TrustTest, APassedChainIsVerifiedOnceAndJudgedAgainWhenAnythingChanges) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  const TestCertificate intermediate = corvane::test::makeCA("Passed Intermediate", &ca);
  const TestCertificate deepLeaf = corvane::test::makeLeaf(intermediate, serverSpec());
  const TestCertificate otherLeaf = corvane::test::makeLeaf(ca, serverSpec());
  // A second store without anchors: a pass earned in one store must not count in another.
  sec::TrustStore empty;
  empty.setSystemAnchorsForTesting(std::vector<sec::Certificate>{});
  // One step of a sequence. The rows share the store and the passes kept so far, so the verified
  // count of a row holds only after the rows before it; moving or adding one can change the counts
  // that follow.
  struct Case {
    const char* what;
    // Run before the evaluation, to alter the anchors or, in many rows, to do nothing.
    std::function<void()> change;
    std::vector<const TestCertificate*> chain;
    std::optional<std::string> host;
    sec::TrustStore* in;
    TrustFailure failure;
    // How many chain verifications the evaluation may cost: 0 when an earlier pass is reused, 1
    // when the chain is judged afresh.
    std::uint64_t verified;
  };
  // The first row verifies and the second reuses its pass. A mismatched host costs 1 both times,
  // since failures are not kept. Removing the root and importing it again leaves the same anchors
  // as at the start, yet the old pass does not come back: that row costs 1 too. Another root
  // imported beside it also ends the pass, though it has no part in this chain.
  const std::vector<Case> cases = {
      {"the first time", [] {}, {&leaf}, "localhost", &store, TrustFailure::None, 1},
      {"the same chain and host", [] {}, {&leaf}, "localhost", &store, TrustFailure::None, 0},
      {"another host", [] {}, {&leaf}, "elsewhere.example.test", &store, TrustFailure::HostMismatch, 1},
      {"that host again", [] {}, {&leaf}, "elsewhere.example.test", &store, TrustFailure::HostMismatch, 1},
      {"no host", [] {}, {&leaf}, std::nullopt, &store, TrustFailure::None, 1},
      {"another leaf of the same root", [] {}, {&otherLeaf}, "localhost", &store, TrustFailure::None, 1},
      {"a chain through an intermediate", [] {}, {&deepLeaf, &intermediate}, "localhost", &store, TrustFailure::None,
       1},
      {"the leaf without its intermediate", [] {}, {&deepLeaf}, "localhost", &store, TrustFailure::UnknownRoot, 1},
      {"another store", [] {}, {&leaf}, "localhost", &empty, TrustFailure::UnknownRoot, 1},
      {"the root removed", [&] { ASSERT_TRUE(store.removeAnchor(cert(ca))); }, {&leaf}, "localhost", &store,
       TrustFailure::UnknownRoot, 1},
      {"the root imported again", [&] { ASSERT_TRUE(store.importAnchor(cert(ca))); }, {&leaf}, "localhost", &store,
       TrustFailure::None, 1},
      {"another root imported beside it",
       [&] { ASSERT_TRUE(store.importAnchor(cert(corvane::test::makeCA("Beside")))); }, {&leaf}, "localhost", &store,
       TrustFailure::None, 1},
      {"and once more as it was", [] {}, {&leaf}, "localhost", &store, TrustFailure::None, 0},
      {"the machine's roots replaced",
       [&] { store.setSystemAnchorsForTesting(std::vector<sec::Certificate>{}); }, {&leaf}, "localhost", &store,
       TrustFailure::None, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    std::vector<sec::Certificate> certs;
    for (const auto* made : c.chain) certs.push_back(cert(*made));
    // The counter is never reset here, so the difference is what counts. It is read after the
    // change, so that the evaluation alone is measured.
    const auto before = Trust::chainVerificationsForTesting();
    const auto r = Trust(certs, c.host).evaluate(*c.in);
    EXPECT_EQ(r.failure, c.failure) << r.reason;
    EXPECT_EQ(r.proceed(), c.failure == TrustFailure::None);
    EXPECT_EQ(Trust::chainVerificationsForTesting() - before, c.verified);
  }
}

// A pass stands only at dates every certificate of its chain is valid at
// (the intermediate's end comes two minutes from now, long before the
// leaf's), and not for long.
TEST_F(TrustTest, APassedChainStandsOnlyWhileEveryCertificateOfItIsValid) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  // Taken once, so that the validity dates and the evaluation dates below are measured from the
  // same moment.
  const ns::Date now = ns::Date::realDate();
  CertificateSpec shortLived;
  shortLived.notBefore = now.dateByAddingTimeInterval(-kDay);
  shortLived.notAfter = now.dateByAddingTimeInterval(120);
  const TestCertificate intermediate = corvane::test::makeCA("Short-lived Intermediate", &ca, shortLived);
  // Starts two days ago, before the intermediate, which starts one day ago. At a day and a half
  // ago the leaf is therefore valid already and the intermediate is not.
  const TestCertificate deepLeaf = corvane::test::makeLeaf(intermediate, validFor(serverSpec(), -2, 30));
  // The same Trust objects are evaluated at several dates, so chain and host stay equal and the
  // date alone decides whether a pass is reused.
  const Trust throughShortLived({cert(deepLeaf), cert(intermediate)}, "localhost");
  const Trust direct({cert(leaf)}, "localhost");
  struct Case {
    const char* what;
    const Trust* trust;
    double after;  // seconds from now
    TrustFailure failure;
    std::uint64_t verified;
  };
  // The rows depend on their order, as each may reuse the pass of one before. The intermediate
  // ends at 120 seconds: 60 is still covered by the pass, 200 is not and fails. At -60 the chain
  // is valid, but the date lies before the pass was made, so it is verified again. For the
  // long-lived chain a pass still stands after 240 seconds and no longer after 600, though its
  // certificates are valid throughout.
  const Case cases[] = {
      {"now", &throughShortLived, 0, TrustFailure::None, 1},
      {"a minute later", &throughShortLived, 60, TrustFailure::None, 0},
      {"after the intermediate's end", &throughShortLived, 200, TrustFailure::Expired, 1},
      {"before its start", &throughShortLived, -1.5 * kDay, TrustFailure::NotYetValid, 1},
      {"earlier than the pass", &throughShortLived, -60, TrustFailure::None, 1},
      {"a long-lived chain now", &direct, 0, TrustFailure::None, 1},
      {"within the pass's time", &direct, 240, TrustFailure::None, 0},
      {"long after the pass", &direct, 600, TrustFailure::None, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Trust::chainVerificationsForTesting();
    // The date is handed in, so the test needn't wait for time to go by.
    const auto r = c.trust->evaluateAtDateForTesting(store, now.dateByAddingTimeInterval(c.after));
    EXPECT_EQ(r.failure, c.failure) << r.reason;
    EXPECT_EQ(Trust::chainVerificationsForTesting() - before, c.verified);
  }
}

// Only a few passes are kept: a server of many names keeps no list that grows.
TEST_F(TrustTest, OnlyTheLatestPassesAreKept) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  std::vector<TestCertificate> leaves;
  // 40 leaves are more than the passes kept, so the earliest must have been dropped by the end.
  // They share the name localhost, which lets one host serve for all.
  for (int i = 0; i < 40; ++i)
    leaves.push_back(corvane::test::makeLeaf(ca, serverSpec("n" + std::to_string(i) + ".example.test")));
  for (const auto& l : leaves) ASSERT_TRUE(evaluate({&l}, "localhost").proceed());
  // Evaluates the leaf once more and returns what that cost: 0 if its pass was still kept, 1 if it
  // had to be verified.
  auto verifiedFor = [&](const TestCertificate& l) {
    const auto before = Trust::chainVerificationsForTesting();
    EXPECT_TRUE(evaluate({&l}, "localhost").proceed());
    return Trust::chainVerificationsForTesting() - before;
  };
  EXPECT_EQ(verifiedFor(leaves.back()), 0u);
  EXPECT_EQ(verifiedFor(leaves.front()), 1u);
}

// The process clock's date is the virtual one in tests and may be the one a
// script chose; a server's certificate lives in the world's time.
TEST_F(TrustTest, ValidityIsJudgedAtTheRealDateUnderEitherClock) {
  // Ten days behind the real date. Judged by this clock, the fresh certificate would not be valid
  // yet and the expired one still would be.
  ns::Clock::useVirtualClock(ns::Date::realDate().dateByAddingTimeInterval(-10 * kDay));
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  CertificateSpec issuedNow = serverSpec();
  issuedNow.notBefore = ns::Date::realDate();
  issuedNow.notAfter = ns::Date::realDate().dateByAddingTimeInterval(90 * kDay);
  const TestCertificate fresh = corvane::test::makeLeaf(ca, issuedNow);
  // Ended one minute ago: -1.0 / 24 / 60 of a day.
  const TestCertificate expired = corvane::test::makeLeaf(ca, validFor(serverSpec(), -30, -1.0 / 24 / 60));
  // Starts in one hour, which is 1.0 / 24 of a day.
  const TestCertificate notYet = corvane::test::makeLeaf(ca, validFor(serverSpec(), 1.0 / 24, 30));
  // The first round leaves the virtual clock ten days behind, the second moves it to ten days
  // ahead. There the certificate that is not yet valid would pass if the virtual date were used.
  for (double advanced : {0.0, 20 * kDay}) {
    SCOPED_TRACE(advanced);
    ns::Clock::advance(advanced);
    auto r = evaluate({&fresh}, "localhost");
    EXPECT_TRUE(r.proceed()) << r.reason;
    EXPECT_EQ(evaluate({&expired}, "localhost").failure, TrustFailure::Expired);
    EXPECT_EQ(evaluate({&notYet}, "localhost").failure, TrustFailure::NotYetValid);
  }
}

TEST_F(TrustTest, WithoutAHostOnlyTheChainIsChecked) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  EXPECT_TRUE(evaluate({&leaf}, std::nullopt).proceed());
  const TestCertificate selfSigned = corvane::test::makeSelfSigned(serverSpec());
  // Leaving out the host does not loosen the check of the chain.
  EXPECT_EQ(evaluate({&selfSigned}, std::nullopt).failure, TrustFailure::UnknownRoot);
}

TEST_F(TrustTest, MissingOrUndecodableCertificatesAreFatal) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  ns::Data broken = leaf.certificateDer();
  // The outer DER length now promises ten bytes more than there are, so decoding fails.
  broken.resize(broken.size() - 10);
  // No certificate at all, a broken leaf, and a good leaf followed by bytes that are no
  // certificate. In the last case the leaf alone would do, but one undecodable element spoils the
  // whole chain.
  for (const auto& chain : {std::vector<ns::Data>{}, std::vector<ns::Data>{broken},
                            std::vector<ns::Data>{leaf.certificateDer(), ns::Data{1, 2, 3}}}) {
    auto r = Trust::fromDERChain(chain, "localhost").evaluate(store);
    EXPECT_EQ(r.type, TrustResultType::FatalTrustFailure);
    EXPECT_EQ(r.failure, TrustFailure::Malformed);
  }
  // The same leaf without the stray element passes, so the failures above come from the bytes and
  // not from the anchors.
  EXPECT_TRUE(Trust::fromDERChain({leaf.certificateDer()}, "localhost").evaluate(store).proceed());
}

TEST_F(TrustTest, SharedStoreServesTheDefaultEvaluation) {
  auto& shared = sec::TrustStore::shared();
  shared.setSystemAnchorsForTesting(std::vector<sec::Certificate>{});
  // A Trust is tied to no store or earlier verdict: this one object fails before the import and
  // passes after it. Without an argument, evaluate() uses the shared store.
  const Trust trust({cert(leaf)}, "localhost");
  EXPECT_EQ(trust.evaluate().failure, TrustFailure::UnknownRoot);
  ASSERT_TRUE(shared.importAnchor(cert(ca)));
  EXPECT_TRUE(trust.evaluate().proceed());
  // The shared store outlives this test, so the anchor is taken out again.
  ASSERT_TRUE(shared.removeAnchor(cert(ca)));
}

TEST_F(TrustTest, TrustComesFromTheLibrarysVerificationContext) {
  const TestCertificate intermediate = corvane::test::makeCA("Trust Test Intermediate", &ca);
  const TestCertificate deepLeaf = corvane::test::makeLeaf(intermediate, serverSpec());
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  auto parse = [](const TestCertificate& c) {
    // d2i_X509 moves the pointer it is given past what it has read, so it gets a local one.
    const unsigned char* p = c.certificateDer().data();
    return d2i_X509(nullptr, &p, static_cast<long>(c.certificateDer().size()));
  };
  X509* leafX = parse(deepLeaf);
  X509* midX = parse(intermediate);
  // As a TLS peer sends it: the leaf, then the intermediate.
  STACK_OF(X509)* sent = sk_X509_new_null();
  // Pushing adds no reference: from here on the stack holds the two certificates, and they are
  // freed with it at the end.
  sk_X509_push(sent, leafX);
  sk_X509_push(sent, midX);
  // The context needs a store to be set up, but no verification runs on it. The verdicts below
  // come from the fixture's store, so this one may stay empty.
  X509_STORE* empty = X509_STORE_new();
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  ASSERT_EQ(X509_STORE_CTX_init(ctx, empty, leafX, sent), 1);

  const Trust fromContext = Trust::fromStoreContext(ctx, "localhost");
  // The leaf appears once, although the context is given it both as the certificate to verify and
  // within the stack.
  ASSERT_EQ(fromContext.certificates().size(), 2u);
  EXPECT_EQ(fromContext.certificates()[0], cert(deepLeaf));
  EXPECT_EQ(fromContext.certificates()[1], cert(intermediate));
  EXPECT_TRUE(fromContext.evaluate(store).proceed());

  const Trust fromStack = Trust::fromCertificateStack(sent, "other.example.test");
  ASSERT_EQ(fromStack.certificates().size(), 2u);
  EXPECT_EQ(fromStack.evaluate(store).failure, TrustFailure::HostMismatch);

  // The context goes first, because it borrows the store, the leaf and the stack and owns none of
  // them.
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(empty);
  sk_X509_pop_free(sent, X509_free);
}

TEST_F(TrustTest, LeafKeyIsAvailableForEncryption) {
  CertificateSpec rsa = serverSpec();
  rsa.keyKind = corvane::test::KeyKind::RSA;
  rsa.rsaBits = 1024;
  const TestCertificate rsaLeaf = corvane::test::makeSelfSigned(rsa);
  // The key can be had without any evaluation: this certificate is self-signed and in no store.
  auto key = Trust({cert(rsaLeaf)}, std::nullopt).copyPublicKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->blockSize(), 128u);
  EXPECT_FALSE(Trust({cert(leaf)}, std::nullopt).copyPublicKey());  // an EC key
  // An empty chain has no leaf to take a key from and gives none.
  EXPECT_FALSE(Trust({}, std::nullopt).copyPublicKey());
}

TEST_F(TrustTest, EvaluationsRunWhileAnchorsChange) {
  ASSERT_TRUE(store.importAnchor(cert(ca)));
  // This root has no part in the leaf's chain, so its coming and going must not affect any
  // verdict.
  const sec::Certificate other = cert(corvane::test::makeCA("Changing Root"));
  const Trust trust({cert(leaf)}, "localhost");
  // Counted in an atomic, as four threads add to it.
  std::atomic<int> passed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i)
        if (trust.evaluate(store).proceed()) ++passed;
    });
  }
  // Each round changes the anchors twice and reads the bundle in between, while the other threads
  // evaluate. The changes also end kept passes, so chains are verified anew during the run and not
  // just looked up.
  for (int i = 0; i < 50; ++i) {
    store.importAnchor(other);
    (void)store.anchorsPemBundle();
    store.removeAnchor(other);
  }
  // Joined before the count is read and before the locals the threads refer to go away.
  for (auto& th : threads) th.join();
  // 4 threads with 25 evaluations each, all of which must pass.
  EXPECT_EQ(passed.load(), 100);
}

TEST_F(TrustTest, PemBundleHoldsEveryAnchorOnce) {
  const TestCertificate other = corvane::test::makeCA("Second Root");
  store.setSystemAnchorsForTesting({cert(ca)});
  ASSERT_TRUE(store.importAnchor(cert(other)));
  ASSERT_TRUE(store.importAnchor(cert(ca)));  // also a machine root
  // Machine roots come first, then imported ones. The CA is both and is listed once, in its
  // machine place, hence two entries and not three.
  auto listed = sec::Certificate::allFromPEM(store.anchorsPemBundle());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], cert(ca));
  EXPECT_EQ(listed[1], cert(other));
  ASSERT_TRUE(store.removeAnchor(cert(other)));
  // Removing the other root leaves the CA alone.
  EXPECT_EQ(sec::Certificate::allFromPEM(store.anchorsPemBundle()).size(), 1u);
}

TEST(TrustStoreMachineRoots, AreReadFromTheLibrarysDefaultFileAndHashedFolder) {
  corvane::test::TempDir dir;
  const auto a = corvane::test::makeCA("Root A");
  const auto b = corvane::test::makeCA("Root B");
  const auto c = corvane::test::makeCA("Root C");
  const auto d = corvane::test::makeCA("Root D");
  // B goes into both this file and the hashed folder, to see that it is counted once.
  std::ofstream(dir.file("bundle.pem")) << a.certificatePem() << b.certificatePem();
  std::filesystem::create_directory(dir.file("certs"));
  // The library looks certificates up by names of this form, eight hex digits, a dot and a number.
  // The file holds two certificates, and both must be read.
  std::ofstream(dir.file("certs/0123abcd.0")) << b.certificatePem() << c.certificatePem();
  // Not a hashed name: the library would never look it up.
  std::ofstream(dir.file("certs/notes.pem")) << d.certificatePem();
  ::setenv("SSL_CERT_FILE", dir.file("bundle.pem").c_str(), 1);
  ::setenv("SSL_CERT_DIR", (dir.file("missing") + ":" + dir.file("certs")).c_str(), 1);

  sec::TrustStore store;
  // Read while the variables are still set. The folder list begins with one that doesn't exist,
  // which must not keep the next from being read.
  auto roots = store.systemAnchors();
  ::unsetenv("SSL_CERT_FILE");
  ::unsetenv("SSL_CERT_DIR");
  // A and B from the file, then C from the folder, without the second B and without D.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0].subjectSummary(), "Root A");
  EXPECT_EQ(roots[1].subjectSummary(), "Root B");
  EXPECT_EQ(roots[2].subjectSummary(), "Root C");

  // C was found in the folder alone, so this shows that such roots serve an evaluation and are not
  // merely listed. It also runs after the variables are gone, so the store keeps what it has read.
  const auto leaf = corvane::test::makeLeaf(c, serverSpec());
  EXPECT_TRUE(Trust({cert(leaf)}, "localhost").evaluate(store).proceed());
  const auto leafOfD = corvane::test::makeLeaf(d, serverSpec());
  EXPECT_EQ(Trust({cert(leafOfD)}, "localhost").evaluate(store).failure, TrustFailure::UnknownRoot);
}

TEST(TrustStoreMachineRoots, TestFileReplacesThem) {
  corvane::test::TempDir dir;
  const auto root = corvane::test::makeCA("Replacement Root");
  std::ofstream(dir.file("roots.pem")) << root.certificatePem();
  sec::TrustStore store;
  EXPECT_TRUE(store.setSystemAnchorsForTesting(dir.file("roots.pem")));
  ASSERT_EQ(store.systemAnchors().size(), 1u);
  EXPECT_EQ(store.systemAnchors()[0], cert(root));
  // A file that can't be read gives false and leaves no roots at all, not those set before.
  EXPECT_FALSE(store.setSystemAnchorsForTesting(dir.file("absent.pem")));
  EXPECT_TRUE(store.systemAnchors().empty());
}

}  // namespace

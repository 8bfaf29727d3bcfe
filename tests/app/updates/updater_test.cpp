/*
 * Runs the updater against a local TLS server, with manifests signed by the real `minisign`
 * program. The fixture puts an old script at the program's path and has the first feed answer 503,
 * so a check has to go on to the second feed, which `publish` sets up. A test publishes a
 * manifest, calls `check` to learn of the release and then `install` to put it in place; `install`
 * fails when no check has found a release. The last test needs none of this and only compares
 * version strings.
 */
#include "updates/updater.h"

#include "platform/run_process.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "util/encoding.h"
#include "util/files.h"
#include "util/text.h"
#include "util/version.h"

namespace vemra::test {
namespace {

constexpr std::string_view OLD_PROGRAM = "#!/bin/sh\necho old\n";
constexpr std::string_view NEW_PROGRAM = "#!/bin/sh\necho new\n";

// A key pair made by the real minisign tool.
class Signer {
 public:
  // `-W` makes a secret key without a password, so minisign does not stop to ask for one.
  Signer() { minisign({"-G", "-W", "-p", "key.pub", "-s", "key"}); }

  // The updater is given the whole key file in Base64, its comment line included, and not just the
  // key's own line.
  std::string public_key() const { return base64_encode(read_file(folder_.path() / "key.pub")); }

  // `mode` is "-H" to sign the digest, or "-l" to sign the content itself.
  std::string sign(std::string_view content, const std::string& mode = "-H") const {
    write_file(folder_.path() / "file", content);
    // `-t` sets the trusted comment, which minisign signs as well. A test below changes the word
    // `genuine` to break that second signature.
    minisign({"-S", mode, "-s", "key", "-m", "file", "-t", "genuine"});
    return read_file(folder_.path() / "file.minisig");
  }

 private:
  void minisign(std::vector<std::string> arguments) const {
    const auto result = run_process({.program = "minisign", .arguments = arguments, .directory = folder_.path()});
    // ASSERT_TRUE leaves only this function, so after a failure the caller still goes on to read
    // its file.
    ASSERT_TRUE(result.status.succeeded()) << result.errors;
  }

  TemporaryDirectory folder_;
};

class Updating : public testing::Test {
 protected:
  Updating() {
    write_file(program_, OLD_PROGRAM, {.access = FileAccess::Executable});
    server_.serve("down.example.test", [](const Request&, Response& response) { response.send(503); });
  }

  // One handler serves the program at `/vemra` and the manifest at other paths. A null manifest
  // becomes a 204, the answer of a feed that has nothing to offer.
  void publish(const Json& manifest, std::string_view program = NEW_PROGRAM) {
    // The handler runs after this call has returned, so it holds its own copies; a captured
    // `string_view` could outlive its text.
    server_.serve("releases.example.test",
                  [manifest, program = std::string(program)](const Request& request, Response& response) {
                    if (request.path == "/vemra") return response.send(200, program);
                    manifest.is_null() ? response.send(204) : response.send_json(manifest);
                  });
  }

  static Json download_signed_by(std::string_view signature) {
    return {{"url", "https://releases.example.test/vemra"}, {"signature", base64_encode(signature)}};
  }

  static Json manifest_of(std::string_view version, std::string_view signature) {
    return {{"version", version}, {"platforms", {{release_platform(), download_signed_by(signature)}}}};
  }

  TlsServer server_;
  Signer signer_;
  Path program_ = home() / "installed/vemra";
  // Declared last because its initializer reads `signer_` and `program_`, and members are
  // initialized in the order of their declaration.
  Updater updater_{{.feeds = {"https://down.example.test/latest.json", "https://releases.example.test/latest.json"},
                    .public_key = signer_.public_key()},
                   program_};
};

TEST_F(Updating, InstallsASignedReleaseFromTheFirstFeedThatAnswers) {
  // The second manifest has `url` and `signature` at its top level instead of under a platform,
  // and its signature covers the content rather than the digest, so the two passes cover both
  // shapes and both kinds of signature.
  Json flat_manifest = download_signed_by(signer_.sign(NEW_PROGRAM, "-l"));
  flat_manifest["version"] = "99.0.0";
  for (const Json& manifest : {manifest_of("99.0.0", signer_.sign(NEW_PROGRAM)), flat_manifest}) {
    // With the old program back in place, the output `new` in the second pass can come only from
    // that pass's own install.
    write_file(program_, OLD_PROGRAM);
    publish(manifest);

    EXPECT_EQ(updater_.check().value().version, "99.0.0");
    updater_.install();
    EXPECT_EQ(run_process({.program = program_}).output, "new\n");
  }
}

TEST_F(Updating, LeavesTheProgramAloneUnlessTheSignatureHolds) {
  const std::string signature = signer_.sign(NEW_PROGRAM);
  // Each case spoils one thing: the program's bytes at the same length, the key, the trusted
  // comment, or the signature's length, cut to 80 characters.
  const struct {
    std::string program, signature, reason;
  } cases[] = {
      {replace_all(NEW_PROGRAM, "new", "nex"), signature, "the signature does not match"},
      {std::string(NEW_PROGRAM), Signer().sign(NEW_PROGRAM), "the signature was made with another key"},
      {std::string(NEW_PROGRAM), replace_all(signature, "genuine", "forged"), "the signature does not match"},
      {std::string(NEW_PROGRAM), signature.substr(0, 80), "the signature is not a minisign file in Base64"},
  };
  for (const auto& [program, signed_by, reason] : cases) {
    publish(manifest_of("99.0.0", signed_by), program);
    // The check accepts the manifest even with a bad signature; the error comes from `install`.
    updater_.check();

    EXPECT_EQ(error_of([&] { updater_.install(); }), "failed to install the update: " + reason);
    EXPECT_EQ(read_file(program_), OLD_PROGRAM);
    // The single entry is the program itself, so a failed install leaves no temporary file beside
    // it.
    EXPECT_EQ(std::ranges::distance(fs::directory_iterator(program_.parent_path())), 1);
  }
}

TEST_F(Updating, OffersNothingButANewerReleaseForThisPlatform) {
  for (const Json& manifest : {manifest_of(app_version(), "unread"), manifest_of("0.0.1", "unread"), Json()}) {
    publish(manifest);
    EXPECT_FALSE(updater_.check()) << manifest;
    EXPECT_EQ(error_of([&] { updater_.install(); }), "there is no update to install");
  }

  // A newer release that lacks this platform is an error, not a quiet "no update". The expected
  // text stops at `linux-` because the architecture after it depends on the machine.
  publish({{"version", "99.0.0"}, {"platforms", {{"another-system", download_signed_by("unread")}}}});
  EXPECT_THAT(error_of([&] { updater_.check(); }), HasSubstr("the release manifest has no `url` for linux-"));
}

TEST(ReleaseVersions, CompareByTheirNumbers) {
  // Parts compare as numbers: 10 is above 9 in `0.10.0`, though as text it would sort below. A
  // leading `v` is ignored, and a pre-release of a higher version still counts as newer.
  for (const char* newer : {"0.10.0", "v0.9.6", "1.0.0-beta.1"}) EXPECT_TRUE(is_newer_version(newer, "0.9.5")) << newer;
  // A pre-release comes before its own release, and build metadata after `+` does not count, so
  // neither is newer than 0.9.5.
  for (const char* other : {"0.9.5", "0.9.5-rc.1", "0.9.5+build", "0.8.99"})
    EXPECT_FALSE(is_newer_version(other, "0.9.5")) << other;
  for (const char* malformed : {"", "1.0", "1.0.x", "1.0.0.0"})
    EXPECT_THAT(error_of([&] { is_newer_version(malformed, "0.9.5"); }), EndsWith("is not a semantic version"));
}

}  // namespace
}  // namespace vemra::test

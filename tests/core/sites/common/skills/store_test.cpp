/*
 * Checks how site skill packages are parsed, matched to a URL and read from the user's home. The
 * manifest test breaks one valid text in one place at a time and compares the whole error. The
 * store tests copy fixture packages into a temporary home, damage some of them, and then look them
 * up by id or by URL. A lookup by id reports what is wrong with a package, whereas a lookup by URL
 * passes over a broken one.
 */
#include "sites/common/skills/store.h"

#include "sites/common/skills/context.h"
#include "support/expectations.h"
#include "support/paths.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

TEST(SiteSkillManifest, NamesItsFirstFault) {
  // Each `from` in the table below must occur in this text, otherwise the replacement changes
  // nothing and the case sees a valid manifest.
  const std::string valid =
      R"({"id": "a", "name": "A", "domains": ["*.a.test"], "notes": ["n.md"], "browserTools": {"t": {
    "description": "d", "path": "p.js", "binding": "window.A", "callable": "f",
    "args": {"x": {"type": "string", "required": true, "description": "x"}}, "returns": {"type": "array", "description": "r"}}}})";
  const struct {
    std::string_view from, to, fault;
  } cases[] = {
      {R"("id": "a")", R"("id": "A")", R"(invalid site skill id: "A")"},
      {R"("id": "a")", R"("id": "b", "id": "a")", "duplicate field `id`"},
      {R"("path": "p.js")", R"("path": "q.js", "path": "p.js")", "duplicate field `path`"},
      {R"("name": "A",)", "", "missing field `name`"},
      {"*.a.test", "*.a-.test", R"(invalid site skill domain pattern: "*.a-.test")"},
      {"n.md", "n.MD", R"(note must be a markdown file: "n.MD")"},
      {"p.js", "a/../../p.js", R"(site skill path must be a safe relative path: "a/../../p.js")"},
      {"p.js", "/p.js", R"(site skill path must be a safe relative path: "/p.js")"},
      {R"("required": true,)", "", "browserTools.t.args.x.required must be a boolean"},
      {"array", "list", R"(browserTools.t.returns.type has unsupported value "list")"},
      {"window.A", "alert(1).A", R"x(invalid browser tool binding: "alert(1).A")x"},
      {R"("f")", "null", "browserTools.t must declare both binding and callable, or neither"},
  };
  // Shows that the unchanged text parses, so every refusal below comes from its replacement.
  EXPECT_EQ(parse_manifest(valid, "file").browser_tools.size(), 1);
  for (const auto& [from, to, fault] : cases) {
    const std::string text = replace_all(valid, from, to);
    // The second argument of parse_manifest is a label that appears in the message, here the word
    // file.
    EXPECT_EQ(error_of([&] { parse_manifest(text, "file"); }),
              fmt::format("invalid site skill manifest: file: {}", fault));
  }
}

class SiteSkillStore : public testing::Test {
 protected:
  // `root` is initialised before this body runs. The copy is recursive because each package is a
  // directory of its own.
  SiteSkillStore() {
    make_directories(root);
    fs::copy(fixture_path("site_skills"), root, fs::copy_options::recursive);
  }

  // Gives the id of the first matching skill, or an empty string when no skill matches.
  static std::string skill_for(std::string_view url) {
    const auto skills = site_skills_for_url(url);
    return skills.empty() ? "" : skills[0].manifest->id;
  }

  const Path root = home() / ".vemra/site-skills";
};

TEST_F(SiteSkillStore, MatchesTheRealHost) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"https://WWW.TikTok.com./a", "tiktok"},
      {"tiktok.com/a", "tiktok"},
      {"https://a.b.instagram.com", "instagram"},
      {"https://instagram.com", ""},
      {"https://nottiktok.com", ""},
      {"https://tiktok.com@evil.test/", ""},
      {"about:blank", ""},
  };
  for (const auto& [url, id] : cases) EXPECT_EQ(skill_for(url), id) << url;
}

TEST_F(SiteSkillStore, RefusesABrokenPackageAndKeepsTheOthers) {
  // The link leads to a valid package and is refused all the same, because the package directory
  // itself must be real.
  fs::create_directory_symlink(root / "tiktok", root / "linked");
  // Without the recursive option the copy takes the files directly inside the directory, which
  // include the manifest. That manifest still says tiktok and so disagrees with the new directory
  // name.
  fs::copy(root / "tiktok", root / "renamed");
  write_file(root / "instagram/manifest.json", "{");
  EXPECT_THAT(error_of([] { find_site_skill("linked"); }), StartsWith("site skill package must be a real directory"));
  EXPECT_EQ(error_of([] { find_site_skill("renamed"); }),
            R"(local site skill directory "renamed" declares id "tiktok")");
  EXPECT_THAT(error_of([] { find_site_skill("instagram"); }), StartsWith("invalid site skill manifest"));
  // Refused as an id, before it can act as a path that climbs out of the store.
  EXPECT_EQ(error_of([] { find_site_skill("../tiktok"); }), R"(invalid site skill id: "../tiktok")");
  // The broken Instagram package no longer matches its own site, and the lookup doesn't throw.
  EXPECT_EQ(skill_for("https://www.instagram.com"), "");
  // With a broken package the instructions are the trimmed base text alone. With a good one its
  // note follows after a blank line.
  EXPECT_EQ(site_agent_instructions("instagram", " Base. "), "Base.");
  EXPECT_EQ(site_agent_instructions("tiktok", " Base. "), "Base.\n\nOpen a video before reading its comments.");
}

TEST_F(SiteSkillStore, ReadsNothingOutsideAPackage) {
  write_file(home() / "private/key", "secret");
  fs::create_directory_symlink(home() / "private", root / "tiktok/folder");
  fs::create_symlink(home() / "private/key", root / "tiktok/file");
  // One byte above the limit: 1 << 20 is 1048576.
  write_file(root / "tiktok/huge", std::string((1 << 20) + 1, 'x'));
  // The links and the huge file don't stop the package from loading; the refusals come when a
  // resource is read.
  const LoadedSiteSkill skill = find_site_skill("tiktok");
  const std::pair<std::string_view, std::string> cases[] = {
      {"folder/key", "escapes its package"},
      {"file", "must be a regular file"},
      {"../instagram/post.js", "safe relative path"},
      {"huge", "exceeds 1048576 bytes"},
  };
  for (const auto& [path, fault] : cases) EXPECT_THAT(error_of([&] { skill.read_resource(path); }), HasSubstr(fault));
}

}  // namespace
}  // namespace vemra::test

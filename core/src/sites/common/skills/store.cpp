/*
 * Finds skills among those embedded in the program and the packages in a local directory, and
 * reads their resources. A local package takes the place of a built-in with the same id, and a
 * broken one hides it instead of falling back to it. Looking up a single id reports a broken
 * package as an error, while listing all skills logs it and goes on. A loaded skill's `directory`
 * decides whether later reads go to the disk or to the embedded files.
 */
#include "sites/common/skills/store.h"

#include <ranges>

#include "cdp/pacing/browser_action.h"
#include "config/paths.h"
#include "config/service_urls.h"
#include "embedded/site_skills.h"
#include "net/url.h"
#include "util/environment.h"
#include "util/error.h"
#include "util/files.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view MANIFEST_FILE = "manifest.json";
constexpr size_t MAX_RESOURCE_BYTES = 1 << 20;

using SkillsById = std::map<std::string, LoadedSiteSkill, std::less<>>;

SkillsById parse_builtin_skills() {
  SkillsById skills;
  for (const auto& [path, content] : embedded::SITE_SKILLS.files) {
    const auto [id, name] = split_once(path, "/").value_or(std::pair(path, ""));
    // The path was cut at its first slash, so "x/manifest.json" counts as a manifest, but
    // "x/a/manifest.json" leaves "a/manifest.json" and is passed over.
    if (name != MANIFEST_FILE) continue;
    // `directory` stays unset, which is how `read_resource` knows to look in the embedded files.
    skills[std::string(id)].manifest =
        std::make_shared<SiteSkillManifest>(parse_manifest(content, fmt::format("bundled skill {}", id)));
  }
  return skills;
}

// Its domains come from a setting, so it has no manifest file.
std::optional<SiteSkillManifest> podcast_manifest() {
  const auto catalogue = Url::try_parse(podcast_base_url().value_or(""));
  if (!catalogue || !is_host_pattern(catalogue->host())) return std::nullopt;
  // Two patterns are needed, because "*." covers the hosts below a name but not the name itself.
  return SiteSkillManifest{"podcast", "Podcasts (DorOvaz)", {catalogue->host(), "*." + catalogue->host()}};
}

SkillsById builtin_skills() {
  // Parsed once and then copied on each call, so callers may change their map. The podcast entry
  // is worked out anew each time.
  static const SkillsById EMBEDDED = parse_builtin_skills();
  SkillsById skills = EMBEDDED;
  if (const auto podcast = podcast_manifest())
    skills[podcast->id].manifest = std::make_shared<SiteSkillManifest>(*podcast);
  return skills;
}

Path site_skills_root() {
  return env_value("VEMRA_SITE_SKILLS_DIR").value_or(vemra_home_dir() / "site-skills");
}

// Of the entry itself, even if it is a link. `what` leads the path in an error.
fs::file_type type_of(const Path& path, std::string_view what) {
  std::error_code failure;
  const fs::file_status status = fs::symlink_status(path, failure);
  if (failure) throw SystemError(fmt::format("failed to stat {}{}", what, path), failure.value());
  return status.type();
}

Path resolved(const Path& path, std::string_view what) {
  std::error_code failure;
  Path real = fs::canonical(path, failure);
  if (failure) throw SystemError(fmt::format("failed to resolve {} {}", what, path), failure.value());
  return real;
}

std::string read_bounded(const Path& path, size_t max_bytes) {
  std::string text;
  // The callback answers false as soon as the text is over the limit. The size is tested again
  // below to tell a text that is too long from one that was read to its end.
  read_file_in_pieces(path, [&](std::string_view piece) { return text.append(piece).size() <= max_bytes; });
  if (text.size() > max_bytes) throw Error("site skill resource exceeds {} bytes: {}", max_bytes, path);
  if (!is_valid_utf8(text)) throw Error("failed to read {}: it is not UTF-8 text", path);
  return text;
}

// An empty result means that there is no local package, so a built-in may serve. A package that
// exists but breaks a rule throws, and callers must not take that for absence.
std::optional<LoadedSiteSkill> load_local_package(const Path& root, std::string_view id) {
  const Path package = root / id;
  std::error_code ignored;
  if (fs::symlink_status(package, ignored).type() == fs::file_type::not_found) return std::nullopt;
  if (type_of(package, "site skill package ") != fs::file_type::directory)
    throw Error("site skill package must be a real directory: {}", package);
  if (type_of(package / MANIFEST_FILE, "") != fs::file_type::regular)
    throw Error("site skill manifest must be a regular file: {}", package / MANIFEST_FILE);
  // The root is resolved too, so that a root reached through a link is compared with the package
  // in the same form.
  const Path real_root = resolved(root, "site skills root");
  const Path directory = resolved(package, "site skill package");
  if (!is_within(directory, real_root)) throw Error("site skill package escapes configured root: {}", package);

  const Path file = directory / MANIFEST_FILE;
  auto manifest =
      std::make_shared<SiteSkillManifest>(parse_manifest(read_bounded(file, MAX_MANIFEST_BYTES), file.native()));
  // Lookups go by directory name, so a manifest with another id would be found under one name and
  // report another.
  if (manifest->id != id)
    throw Error("local site skill directory {} declares id {}", in_quotes(id), in_quotes(manifest->id));
  return LoadedSiteSkill{std::move(manifest), directory};
}

void apply_local_entry(const Path& entry, SkillsById& skills) {
  const std::string id = entry.filename();
  // A name that is not a valid id cannot stand for a built-in, so the entry is skipped and
  // `skills` stays as it was.
  if (!log_failure(fmt::format("skipping invalid site skill directory {}", entry), [&] { validate_skill_id(id); }))
    return;
  const bool loaded = log_failure("skipping invalid local site skill " + id, [&] {
    if (auto local = load_local_package(entry.parent_path(), id)) skills[id] = std::move(*local);
  });
  // A broken local package also removes the built-in of that id, in line with `find_site_skill`,
  // which throws for it.
  if (!loaded) skills.erase(id);
}

}  // namespace

std::string LoadedSiteSkill::read_resource(std::string_view path) const {
  validate_relative_path(path);
  if (!directory) {
    const auto content = embedded::SITE_SKILLS.find(fmt::format("{}/{}", manifest->id, path));
    if (!content) throw Error("bundled site skill {} is missing resource {}", in_quotes(manifest->id), in_quotes(path));
    return std::string(*content);
  }
  if (type_of(*directory / path, "site skill resource ") != fs::file_type::regular)
    throw Error("site skill resource must be a regular file: {}", in_quotes(path));
  // The type check above looks at the last component without following it, but a directory on the
  // way may still be a link. Resolving the whole path shows where the file really lies;
  // `directory` was resolved on loading, so the two can be compared.
  const Path file = resolved(*directory / path, "site skill resource");
  if (!is_within(file, *directory)) throw Error("site skill resource escapes its package: {}", in_quotes(path));
  return read_bounded(file, MAX_RESOURCE_BYTES);
}

LoadedSiteSkill find_site_skill(std::string_view id) {
  // The id becomes a directory name below, so it is checked before a path is built from it.
  validate_skill_id(id);
  if (auto local = load_local_package(site_skills_root(), id)) return std::move(*local);
  const SkillsById builtins = builtin_skills();
  const auto builtin = builtins.find(id);
  if (builtin == builtins.end()) throw Error("site skill not found: {}", in_quotes(id));
  return builtin->second;
}

std::vector<LoadedSiteSkill> available_site_skills() {
  SkillsById skills = builtin_skills();
  std::error_code no_local_packages;
  // If the root cannot be opened, the error code takes the failure and the loop has no entries,
  // which leaves the built-in skills.
  for (const auto& entry : fs::directory_iterator(site_skills_root(), no_local_packages))
    apply_local_entry(entry.path(), skills);
  const auto ordered = std::views::values(skills);
  return {ordered.begin(), ordered.end()};
}

std::vector<LoadedSiteSkill> site_skills_for_url(std::string_view url) {
  auto skills = available_site_skills();
  std::erase_if(skills, [&](const LoadedSiteSkill& skill) { return !skill.manifest->covers(url); });
  return skills;
}

void pace_actions_by_site_skill() {
  set_platform_lookup([](std::string_view url) {
    const auto skills = site_skills_for_url(url);
    // Skills come in order of id, so where several cover the address, the one with the lowest id
    // is chosen.
    return skills.empty() ? std::nullopt : std::optional(skills.front().manifest->id);
  });
}

}  // namespace vemra

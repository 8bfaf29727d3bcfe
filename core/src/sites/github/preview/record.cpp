/*
 * Builds a preview record from GitHub's answers and keeps it as JSON in the entry's folder.
 * build_record sets the common fields, then passes the record to the builder for the target's
 * kind, which completes it. An error in the main request reaches the caller, whereas a README
 * error is noted in the record. Building does not store the record: the caller does that with
 * save_record, so the earlier one can still be read meanwhile.
 */
#include "sites/github/preview/record.h"

#include <algorithm>

#include "agent/records/status_record.h"
#include "sites/github/client/execute.h"
#include "sites/github/preview/downloads.h"
#include "sites/github/preview/readme_html.h"
#include "util/error.h"
#include "util/json_file.h"

namespace vemra::github {
namespace {

constexpr std::string_view RECORD_FILE = "preview.json";

// The whole answer for an API path or a page's address.
Json api(const std::string& url, const Path& entry_dir) {
  // The result holds the path of a file with the full response, not the response itself. On
  // failure the error text is the result's `data`, or the whole result if it has none.
  const Json result = execute({{"url", url}}, entry_dir);
  if (!is_true_at(result, "ok")) throw Error(to_json_text(result.value("data", result)));
  return read_json_file(text_at(result, "full_response_path"));
}

Json copy_of(const Json& source, std::initializer_list<const char*> keys) {
  Json copy;
  for (const char* key : keys) copy[key] = member(source, key);
  return copy;
}

void add_author(Json& record, const Json& account, const Json& url) {
  record["author"] = {{"name", member(account, "login")}, {"url", url}};
  // Only noted here. pending_image_jobs makes a download of it later.
  if (const auto avatar = string_at(account, "avatar_url")) record["github"]["avatar_source"] = *avatar;
}

Url readme_url(const Json& readme, std::string_view key, const char* complaint) {
  const auto text = string_at(readme, key);
  if (!text) throw Error(complaint);
  return Url::parse(*text);
}

void add_readme(Json& record, const PreviewTarget& target, const Path& entry_dir) {
  const Json readme = api(fmt::format("/repos/{}/readme", target.name), entry_dir);
  if (!member(readme, "content").is_string()) throw Error("README content unavailable");
  // Both checks come before the writes, so a README that fails them leaves the files of an earlier
  // build as they were.
  if (text_at(readme, "encoding") != "utf-8") throw Error("README is not UTF-8 text");
  write_file(entry_dir / "readme.md", text_at(readme, "content"));
  write_json_atomic(entry_dir / "readme.json", readme);

  const std::string html = rendered_readme(target.name);
  const Url image_base = readme_url(readme, "download_url", "README has no raw URL");
  // Pictures resolve against the raw file and links against its page. Beside the README, "a.png"
  // thus becomes a file to download and "b.md" a page to open.
  PreparedReadme prepared = prepare_html(html, image_base, readme_url(readme, "html_url", "README has no source URL"));
  // The record is touched only after the requests and the parsing have succeeded, so a failure
  // there leaves no part of a new README for keep_stored_readme to mix with the old one.
  record["github"]["readme_html"] = std::move(prepared.html);
  record["github"]["readme_url"] = member(readme, "html_url");
  record["github"]["readme_available"] = true;
  record["content"] = std::move(prepared.text);
  record["media"] = std::move(prepared.media);
}

void keep_stored_readme(Json& record, const Path& entry_dir) {
  const auto stored = load_record(entry_dir);
  if (!stored || !is_true_at(member(*stored, "github"), "readme_available")) return;
  // `media` has to come along with the HTML, whose `data-github-image` numbers index into it.
  // Pictures already downloaded keep their "ready" state and their file.
  record.update(copy_of(*stored, {"content", "media"}));
  // A merge, not a replacement: the new `fetched_at` and the `readme_error` stay beside the older
  // README.
  record["github"].update(copy_of(member(*stored, "github"), {"readme_html", "readme_url", "readme_available"}));
}

Json repository_metadata(const Json& repository) {
  Json metadata = copy_of(repository, {"language", "created_at", "updated_at", "pushed_at", "topics", "archived",
                                       "default_branch", "homepage"});
  metadata["stars"] = member(repository, "stargazers_count");
  metadata["forks"] = member(repository, "forks_count");
  metadata["open_issues"] = member(repository, "open_issues_count");
  metadata["license"] = member(repository, "license", "spdx_id");
  return metadata;
}

void add_repository(Json& record, const PreviewTarget& target, const Path& entry_dir) {
  const Json repository = api("/repos/" + target.name, entry_dir);
  write_json_atomic(entry_dir / "repository.json", repository);
  record["title"] = member(repository, "full_name");
  record["excerpt"] = member(repository, "description");
  record["github"]["metadata"] = repository_metadata(repository);
  add_author(record, member(repository, "owner"), member(repository, "owner", "html_url"));
  try {
    add_readme(record, target, entry_dir);
  } catch (const std::exception& failure) {
    record["github"]["readme_error"] = failure.what();
    keep_stored_readme(record, entry_dir);
    return;
  }
  // Reached only with a new README. After a README failure the file of an earlier build stays.
  write_file(entry_dir / "readme.html", text_at(record["github"], "readme_html"));
}

void add_profile(Json& record, const PreviewTarget& target, const Path& entry_dir) {
  const Json user = api("/users/" + target.name, entry_dir);
  write_json_atomic(entry_dir / "profile.json", user);
  // Without a display name the title stays the target's name, as build_record set it.
  if (!text_at(user, "name").empty()) record["title"] = user["name"];
  record["excerpt"] = member(user, "bio");
  record["github"]["metadata"] = copy_of(user, {"created_at", "followers", "public_repos", "location", "company"});
  record["github"]["metadata"]["homepage"] = member(user, "blog");
  add_author(record, user, target.url);
}

void add_page(Json& record, const PreviewTarget& target, const Path& entry_dir) {
  Json page = api(target.url, entry_dir);
  record["title"] = member(page, "title");
  record["content"] = text_at(page, "text");
  // Moved last, because the title and the text are read from `page` first.
  record["github"]["page_data"] = std::move(page);
}

// Each PreviewTarget::Kind needs a row, as build_record dereferences the search result without a
// check.
constexpr struct Builder {
  PreviewTarget::Kind kind;
  std::string_view name;
  void (*complete)(Json& record, const PreviewTarget& target, const Path& entry_dir);
} BUILDERS[] = {
    {PreviewTarget::Kind::Repository, "repository", add_repository},
    {PreviewTarget::Kind::Profile, "profile", add_profile},
    {PreviewTarget::Kind::Page, "page", add_page},
};

}  // namespace

Json build_record(const PreviewTarget& target, const Path& entry_dir) {
  const Builder& builder = *std::ranges::find(BUILDERS, target.kind, &Builder::kind);
  // These are also the values that remain where a builder sets nothing: profiles and pages keep
  // the empty `media` and the false `readme_available`.
  Json record = {
      {"site", "github"},
      {"note_id", "github:" + target.name},
      {"native_id", target.name},
      {"url", target.url},
      {"title", target.name},
      {"archived", true},
      {"level", "detail"},
      {"media", Json::array()},
      {"github",
       {{"kind", builder.name}, {"fetched_at", timestamp()}, {"cache_dir", entry_dir}, {"readme_available", false}}},
  };
  builder.complete(record, target, entry_dir);
  return record;
}

std::optional<Json> load_record(const Path& entry_dir) {
  auto record = try_read_json_file(entry_dir / RECORD_FILE);
  // Valid JSON of another type, such as a list, counts as no record, which makes Previews::read
  // build a new one.
  if (record && !record->is_object()) record.reset();
  return record;
}

void save_record(const Path& entry_dir, const Json& record) {
  write_json_atomic(entry_dir / RECORD_FILE, record);
}

}  // namespace vemra::github

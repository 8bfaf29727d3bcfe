/*
 * Finds the repositories in a GitHub result and turns one into a card record. The search walks the
 * result's `data` depth first, tracking where each value stood in the full response, and keeps
 * pointers in the order met. Those point into the result, which must outlive them. Objects in
 * REST's and in GraphQL's shape are both understood.
 */
#include <algorithm>
#include <set>

#include "sites/common/archive/builders.h"
#include "sites/common/archive/post_record.h"
#include "sites/common/github_link.h"
#include "util/json_pointer.h"

namespace vemra {
namespace {

// REST's name for a field, or else GraphQL's.
std::string_view field_name(const Json& repository, std::string_view in_rest, std::string_view in_graphql) {
  // Presence decides, not the value: a REST field that is there but null is still the one read.
  return repository.contains(in_rest) ? in_rest : in_graphql;
}

std::string_view full_name_key(const Json& repository) {
  return field_name(repository, "full_name", "nameWithOwner");
}

bool names_repository(std::string_view full_name) {
  // "a/b/issues" fails on its second slash. The link test then drops two-part names whose address
  // is not a repository's.
  return std::ranges::count(full_name, '/') == 1 &&
         github::target(github::web_url(full_name)).kind == github::PreviewTarget::Kind::Repository;
}

class RepositorySearch {
 public:
  explicit RepositorySearch(const Json& result) {
    // Must be filled before the walk, which consults it at each object.
    for (const Json& path : array_at(result, "truncated_paths")) {
      if (const auto text = as_string(path)) truncated_.insert(*text);
    }
    visit(member(result, "data"), text_at(result, "selection"), unsigned_at(result, "offset").value_or(0));
  }

  std::vector<const Json*> found;

 private:
  // `path` is where the value stood in the full response, in which a paged list began at `first_index`.
  void visit(const Json& value, const std::string& path, uint64_t first_index) {
    if (value.is_array()) {
      // With an offset of 30, the first item of a paged list gets index 30, as in the full
      // response, so its path can match a truncated one. Lists nested in the items start at 0
      // again.
      for (const Json& item : value) visit(item, child_pointer(path, first_index++), 0);
    } else if (value.is_object()) {
      consider(value, path);
      // The offset is handed on only to "items", the list that a search page wraps in an object.
      for (const auto& [key, inner] : value.get_ref<const Json::object_t&>())
        visit(inner, child_pointer(path, key), key == "items" ? first_index : 0);
    }
  }

  void consider(const Json& object, const std::string& path) {
    const std::string_view key = full_name_key(object);
    const std::string& full_name = text_at(object, key);
    // What is left of a name that was cut short would pass for another repository.
    if (!names_repository(full_name) || truncated_.contains(child_pointer(path, key))) return;
    // GitHub's names ignore case, so "Foo/Bar" and "foo/bar" are one repository; the first one met
    // is kept.
    if (seen_.insert(to_lower(full_name)).second) found.push_back(&object);
  }

  std::set<std::string> truncated_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<const Json*> github_repositories(const Json& result) {
  return RepositorySearch(result).found;
}

Json github_repository_record(std::string_view site, const Json& repository) {
  // The id is built from the lower-case name, so that differing spellings give the same record,
  // while the title and the address keep the spelling of the result.
  const std::string& full_name = text_at(repository, full_name_key(repository));
  const Json metadata = {{"stars", member(repository, field_name(repository, "stargazers_count", "stargazerCount"))},
                         {"language", member(repository, "language")},
                         {"created_at", member(repository, "created_at")}};
  return {{"note_id", post_note_id(site, to_lower(full_name))},
          {"site", site},
          {"native_id", full_name},
          {"url", github::web_url(full_name)},
          {"title", full_name},
          {"excerpt", member(repository, "description")},
          {"author", {{"name", full_name.substr(0, full_name.find('/'))}}},
          {"media", Json::array()},
          {"archived", true},
          {"level", "card"},
          {"github", {{"kind", "repository"}, {"metadata", metadata}}}};
}

}  // namespace vemra

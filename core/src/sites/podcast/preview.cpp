/*
 * Answers a request for one section of an episode in one language, from a file on disk or else
 * from the catalogue. The request is checked first, because its parts become the path of the cache
 * file. One lock, shared by all calls, covers reading, building and saving, so a second call for
 * the same preview waits and can use the file that the first one wrote.
 */
#include "sites/podcast/preview.h"

#include "async/semaphore.h"
#include "config/paths.h"
#include "sites/podcast/client/catalogue.h"
#include "sites/podcast/client/episode_views.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::podcast {
namespace {

struct PreviewRequest {
  std::string slug;
  std::string section;
  std::string language;

  Path cache_file() const { return vemra_home_dir() / "cache/podcast/v1" / slug / language / (section + ".json"); }

  // A file that does not name this very request is ignored and built anew. Both branches of
  // `build` must therefore yield these three fields, or the cache would never be used.
  bool is_answered_by(const Json& preview) const {
    return text_at(preview, "slug") == slug && text_at(preview, "section") == section &&
           text_at(preview, "requested_language") == language;
  }
};

PreviewRequest checked_request(std::string_view slug, std::string_view section_name, std::string_view language) {
  // The language is put in upper case before it is checked, so "en" and "EN" share one file.
  PreviewRequest request{std::string(slug), std::string(section_name), to_ascii_upper(language)};
  if (!is_valid_slug(slug)) throw Error("Invalid podcast slug");
  if (!is_one_of(section_name, {"metadata", "tldr", "digest", "transcript"})) throw Error("Invalid preview section");
  if (!is_one_of(request.language, {"EN", "ZH"})) throw Error("Invalid preview language");
  return request;
}

Json build(const PreviewRequest& request) {
  if (request.section != "metadata") return section(localized(detail(request.slug), request.language), request.section);
  return {{"slug", request.slug},
          {"section", request.section},
          {"requested_language", request.language},
          {"participants", participants(request.slug)}};
}

bool has_content(const Json& preview) {
  // Text sections carry `available` and metadata carries `participants`, so one test does for
  // both.
  return is_true_at(preview, "available") || !array_at(preview, "participants").empty();
}

}  // namespace

Json read_preview(std::string_view slug, std::string_view section_name, std::string_view language) {
  static FairLock one_at_a_time;
  const PreviewRequest request = checked_request(slug, section_name, language);
  const auto held = one_at_a_time.acquire();
  if (auto cached = try_read_json_file(request.cache_file()); cached && request.is_answered_by(*cached))
    return std::move(*cached);

  Json preview = build(request);
  if (has_content(preview)) {
    with_context("Could not save podcast preview cache",
                 [&] { write_file(request.cache_file(), to_json_text(preview)); });
  }
  return preview;
}

}  // namespace vemra::podcast

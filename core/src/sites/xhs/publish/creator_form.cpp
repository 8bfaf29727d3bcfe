/*
 * Takes the creator site's image-note form from an empty page to a filled editor. The steps build
 * on each other: opening the form makes its file input ready, uploading fills that input, and the
 * editor with its title and body comes after the upload. A step that does not reach its expected
 * state throws, so the caller need not test for partial success.
 */
#include "sites/xhs/publish/creator_form.h"

#include "async/sleep.h"
#include "sites/common/page/site_page.h"
#include "sites/xhs/publish/creator_page.h"
#include "util/error.h"

namespace vemra::xhs {
namespace {

constexpr Duration FORM_WAIT = 20s;
constexpr Duration UPLOAD_WAIT = 90s;

void select_image_mode(const PageSession& page) {
  Json result;
  // The script is run again every CREATOR_POLL until it reports success. `result` lives outside
  // the loop so that the error can show the last answer.
  const bool selected = poll_until(FORM_WAIT, CREATOR_POLL, [&] {
    result = page.evaluate_action(creator_script("selectImageMode"));
    return is_ok(result);
  });
  if (!selected) throw Error("could not select Xiaohongshu image-note mode; last state: {}", to_json_text(result));
}

// Selecting first makes the typed text replace the old value. The pause gives the page a moment to
// take it in.
void fill_field(const PageSession& page, std::string_view selector, std::string_view value) {
  page.focus_and_select(selector);
  page.type_text(value);
  sleep_for(150ms);
}

}  // namespace

void ensure_creator_open(const PageSession& page) {
  // The slash after the host matters: without it, a longer host name that begins with the same
  // letters would match too.
  if (url_if_readable(page).starts_with(creator_url("/"))) return;
  page.navigate(publish_page_url(), CREATOR_LOAD_TIMEOUT);
}

void open_image_form(const PageSession& page) {
  page.navigate(publish_page_url() + "&target=image", CREATOR_LOAD_TIMEOUT);
  wait_for_creator(page);
  select_image_mode(page);
  // Choosing the mode is not enough, since upload_images needs the file input to exist.
  wait_for_state(page, FORM_WAIT, "creator image input did not become ready",
                 [](const Json& state) { return is_true_at(state, "image_input_ready"); });
}

Json upload_images(const PageSession& page, const std::vector<MediaFile>& staged) {
  std::vector<Path> paths;
  Json expected;
  for (const MediaFile& file : staged) {
    paths.push_back(file.staged_path);
    // Built in the same order as `paths`. Arrays compare element by element, so the right files in
    // the wrong order fail the check below.
    expected.push_back(file.upload_identity());
  }
  page.set_file_input_files("input[type='file'][accept*='.jpg']", paths);
  const Json selected = page.evaluate_json(creator_script("bindUpload"));
  // An empty answer is reported apart from a wrong one, since it means that the input no longer
  // held the files when it was read.
  if (selected.empty()) throw Error("CDP file input did not retain the selected upload long enough to verify it");
  if (selected != expected) throw Error("selected upload files do not match the staged media hashes");
  return selected;
}

Json wait_for_editor(const PageSession& page, size_t pictures) {
  return wait_for_state(page, UPLOAD_WAIT, "uploaded media did not reach the creator editor", [&](const Json& state) {
    // The count must be exact: for three pictures, both two and four keep the wait going.
    return is_true_at(state, "editor_ready") && unsigned_at(state, "media_count") == pictures;
  });
}

void fill_title_and_body(const PageSession& page, std::string_view title, std::string_view body) {
  fill_field(page, "input[placeholder*='标题']", title);
  fill_field(page, "[contenteditable='true'].ProseMirror", body);
}

Json prepared_media_signature(const Json& state, size_t pictures) {
  const Json& previews = member(state, "media_signature");
  if (!previews.is_array()) throw Error("creator editor did not expose media preview identity");
  // Extra previews are accepted and returned with the rest. For three pictures, four previews pass
  // and two throw.
  if (previews.size() < pictures) {
    throw Error("creator media preview identity is incomplete: expected at least {}, found {}", pictures,
                previews.size());
  }
  return previews;
}

}  // namespace vemra::xhs

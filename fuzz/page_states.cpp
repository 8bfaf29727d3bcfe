// What the page scripts of X, Instagram and LinkedIn report of a page: its state, the post and the click target that a
// card offers, a draft, a list's ids and a post's comments. A click goes only to a target that names the expected post,
// at the point that it gives; a step back counts as restored only on the same address.
#include "input.h"
#include "sites/common/actions/comment_write.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/results.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/clicked_post.h"
#include "sites/instagram/overlays.h"
#include "sites/instagram/post_reading.h"
#include "sites/linkedin/addresses.h"
#include "sites/x/addresses.h"
#include "sites/x/deep_read.h"
#include "sites/x/writes/draft.h"

namespace {

using vemra::Json;

void read_x(const Json& state, const Json& other) {
  const std::string& id = vemra::text_at(state, "id");
  try {
    const Json point = vemra::x::validated_x_post_click_target(state, id);
    if (id.empty() || vemra::x::x_post_id(vemra::text_at(state, "url")) != id) abort();
    if (point["x"] != state["x"] || point["y"] != state["y"]) abort();
  } catch (const vemra::Error&) {
  }
  (void)vemra::x::point_of(state);
  const Json status = vemra::x::x_deep_read_status(state, other, vemra::integer_at(state, "requested").value_or(3));
  if (status["completed"].get<uint64_t>() > status["attempted"].get<uint64_t>()) abort();
  const std::string& url = vemra::text_at(state, "url");
  if (vemra::x::x_source_surface_identity_matches(url, state, vemra::text_at(other, "url"), other) &&
      url != vemra::text_at(other, "url"))
    abort();
  (void)vemra::x::x_source_surface_anchor_matches(state, other);
  (void)vemra::x::x_clicked_post_result(id, url, state, other, state, vemra::member(state, "stage_errors"), other);
  (void)vemra::x::status_or(state, "unknown");
  (void)vemra::ids_of(state);
  (void)vemra::x::draft_text(state);
  (void)vemra::x::followers_path(url);
  (void)vemra::x::on_x_home(url);
}

void read_instagram(const Json& state, const Json& other) {
  const std::string& shortcode = vemra::text_at(state, "shortcode");
  try {
    (void)vemra::instagram::validated_instagram_click_target(state, shortcode);
    if (vemra::instagram::instagram_post_shortcode(
            vemra::instagram::instagram_post_url(vemra::text_at(state, "source_url"))) != shortcode)
      abort();
  } catch (const vemra::Error&) {
  }
  const std::string& url = vemra::text_at(state, "url");
  if (vemra::instagram::source_surface_restored(url, state, vemra::text_at(other, "url"), other) &&
      url != vemra::text_at(other, "url"))
    abort();
  const Json post = vemra::instagram::compact_opened_post(shortcode, state, vemra::member(state, "comments"),
                                                          vemra::text_at(other, "video_url"));
  if (!post.is_object() || !post["ok"].is_boolean()) abort();
  (void)vemra::instagram::compact_comment(state);
}

void read_linkedin(const Json& state) {
  (void)vemra::linkedin::linkedin_post_id_from_url(vemra::text_at(state, "url"));
}

// The comments that a post shows, as the sites' comment writes read them.
void read_comments(const Json& state) {
  const vemra::RenderedComments comments{state};
  (void)comments.actor();
  (void)comments.own_ids();
  (void)comments.any_by_anyone();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto value = vemra::try_parse_json(vemra::text_of(data, size));
  if (!value) return 0;
  // A pair of states, as before and after a step, or one state twice.
  const bool pair = value->is_array() && value->size() == 2;
  const Json& state = pair ? (*value)[0] : *value;
  const Json& other = pair ? (*value)[1] : *value;
  read_x(state, other);
  read_instagram(state, other);
  read_linkedin(state);
  read_comments(state);
  (void)vemra::gate_reason(state);
  (void)vemra::is_terminal_state(state);
  (void)vemra::json_result(state);
  (void)vemra::failure_payload("fuzzed", state);
  return 0;
}

/*
 * Turns a publish receipt back into the note it describes, and checks that note against the
 * creator page. `preview` writes the evidence under the same keys that `of` reads, so the two must
 * change together. A receipt is first checked for site and action, then read with `of`, and the
 * result can be compared with the page through `verify_shown`. Apart from that, a note gets an id
 * that depends only on its content.
 */
#include "sites/xhs/publish/prepared_note.h"

#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/publish/creator_page.h"
#include "util/digest.h"
#include "util/error.h"

namespace vemra::xhs {
namespace {

// Stored receipts depend on it.
constexpr std::string_view TARGET_LABEL = "vemra-xhs-publish-id-v1";

}  // namespace

PreparedNote PreparedNote::of(const ActionReceipt& receipt) {
  const auto recorded = [&](std::string_view key, Json::value_t type, std::string_view what) -> const Json& {
    const Json& value = member(receipt.preview.evidence, key);
    // Only the JSON type is checked, so an empty title or an empty array passes.
    if (value.type() != type) throw Error("publish receipt is missing {}", what);
    return value;
  };
  using enum Json::value_t;
  return {.title = recorded("title", string, "title"),
          .text = recorded("text", string, "text"),
          .media = recorded("media", array, "media evidence"),
          .file_signature = recorded("file_signature", array, "upload-file identity"),
          .media_signature = recorded("media_signature", array, "media preview identity")};
}

ActionPreview PreparedNote::preview() const {
  return {.text = text,
          .evidence = {{"title", title},
                       {"text", text},
                       {"media", media},
                       {"file_signature", file_signature},
                       {"media_signature", media_signature},
                       {"transport", "daemon_persistent_browser_websocket"},
                       {"submit_policy", "single_click_no_retry"}}};
}

void PreparedNote::verify_shown(const Json& state, std::string_view actor_id) const {
  if (actor_from_state(state).id != actor_id)
    throw Error("creator account changed after prepare; refusing to continue");
  const struct {
    std::string_view key;
    Json expected;
    const char* complaint;
  } checks[] = {
      {"title", title, "visible title does not match the prepared receipt"},
      {"text", text, "visible body does not match the prepared receipt"},
      {"media_count", media.size(), "visible media count does not match the prepared receipt"},
      {"file_signature", file_signature, "selected upload files do not match the staged media hashes"},
      {"media_signature", media_signature, "visible media previews changed after prepare"},
  };
  // The first difference ends the check, so a wrong title hides a wrong picture count. The
  // comparison is exact: the order of array elements counts, and so does each space in the text.
  for (const auto& [key, expected, complaint] : checks) {
    if (member(state, key) != expected) throw Error(complaint);
  }
}

void require_publish_receipt(const ActionReceipt& receipt) {
  if (receipt.platform != SITE_ID || receipt.action != SocialActionKind::Publish) {
    throw Error("action receipt is not an XHS publish action");
  }
}

std::string publish_target_id(std::string_view title, std::string_view text, const Json::array_t& files) {
  // The zero byte between the fields keeps their borders in the hash: title "ab" with text "c"
  // gives another id than "a" with "bc". Order and separators are part of the id, so changing them
  // would give the same note a new one. Swapping two pictures changes it too.
  std::string fields = fmt::format("{1}{0}{2}{0}{3}", '\0', TARGET_LABEL, title, text);
  for (const Json& file : files) fields += '\0' + text_at(file, "sha256");
  return "xhs-note:" + sha256_hex(fields);
}

}  // namespace vemra::xhs

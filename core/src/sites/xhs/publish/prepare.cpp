/*
 * Fills the creator form for a requested note and records it as prepared, leaving the publish
 * button unpressed. The action's id derives from the title, text and images, so the same request
 * finds its earlier receipt again. Preparation answers from that receipt if it can; otherwise it
 * fills the form, checks it and stores the outcome. note_ starts with title and text only, and
 * fill_form must complete it before record() takes its preview.
 */
#include "sites/common/actions/guarded_write.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/publish/creator_form.h"
#include "sites/xhs/publish/creator_page.h"
#include "sites/xhs/publish/evidence.h"
#include "sites/xhs/publish/prepared_note.h"
#include "sites/xhs/publish/publish.h"
#include "util/error.h"
#include "util/failure.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr size_t MAX_TITLE_CHARS = 20;
constexpr size_t MAX_TEXT_CHARS = 1000;
constexpr size_t MAX_IMAGES = 18;
// Passed to mark_prepared; once the receipt's expires_at has gone by, the same request fills the
// form anew.
constexpr std::chrono::seconds PREPARATION_LIFE = 600s;

std::string trimmed_within(std::string_view text, size_t most, std::string_view name) {
  text = trim(text);
  // Trimmed before counting, so a title of 20 characters with spaces around it passes, and one of
  // only spaces fails as empty.
  if (text.empty() || count_chars(text) > most) throw Error("{} must contain 1 to {} characters", name, most);
  return std::string(text);
}

std::vector<MediaFile> inspect_images(const std::vector<std::string>& paths) {
  // The number is checked before any file is inspected.
  if (paths.empty() || paths.size() > MAX_IMAGES) {
    throw Error("prepare-publish requires between 1 and {} images", MAX_IMAGES);
  }
  std::vector<MediaFile> images;
  for (const std::string& path : paths) images.push_back(inspect_media(path));
  return images;
}

Json::array_t evidence_of(const std::vector<MediaFile>& images) {
  Json::array_t media;
  for (const MediaFile& image : images) media.push_back(image.evidence());
  return media;
}

ActionActor signed_in_creator(const PageSession& page) {
  // An open creator tab is not reloaded, which lets still_holds find a form prepared earlier.
  ensure_creator_open(page);
  return actor_from_state(wait_for_creator(page));
}

class Preparation {
 public:
  Preparation(const PageSession& page, PreparedNote note, std::vector<MediaFile> images, ActionActor actor)
      : page_(page), note_(std::move(note)), images_(std::move(images)), actor_(std::move(actor)) {}

  Json perform() {
    const std::optional<ActionReceipt> earlier = store_.load_optional(action_id_);
    if (earlier) {
      // Comes before any answer is given, so that a receipt for another account or other content
      // is never reported as this request's result.
      verify_requested_intent(*earlier);
      if (auto answer = recorded_answer(*earlier)) return std::move(*answer);
      if (earlier->status == SocialActionStatus::Prepared) {
        if (still_holds(*earlier)) return prepared_result(*earlier, {{"idempotent_replay", true}});
        // The preparation has expired or the form no longer matches. The receipt is reset before
        // the form is filled again, and record() then replaces its preview and does not create a
        // second draft.
        store_.reset_prepared(action_id_, parties());
      }
    }
    const Path evidence_dir = store_.evidence_dir(action_id_);
    const Json findings = fill_form(evidence_dir);
    const Json result = prepared_result(record(earlier.has_value()), findings);
    write_evidence(evidence_dir / "prepare.json", result);
    return result;
  }

 private:
  ActionParties parties() const { return {actor_.id, target_id_}; }

  void verify_requested_intent(const ActionReceipt& receipt) const {
    require_publish_receipt(receipt);
    if (receipt.actor.id != actor_.id || receipt.target.id != target_id_) {
      throw Error("existing action belongs to a different actor or publish target");
    }
    const PreparedNote earlier = PreparedNote::of(receipt);
    if (earlier.title != note_.title || earlier.text != note_.text) {
      throw Error("existing action content does not match the requested publish intent");
    }
    // Recomputed from the receipt's own content. This catches stored media that no longer yield
    // the stored target id, which the comparison of ids above would miss.
    if (publish_target_id(earlier.title, earlier.text, earlier.media) != target_id_) {
      throw Error("existing action media hashes do not match the requested images");
    }
  }

  bool still_holds(const ActionReceipt& receipt) const {
    // The checks report by throwing, and failure_of turns that into a plain no. The page is read
    // once without waiting, so a form that is not showing now counts as lost.
    return now() <= receipt.expires_at && !failure_of([&] {
             const PreparedNote earlier = PreparedNote::of(receipt);
             verify_staged_media(earlier.media, store_.evidence_dir(action_id_));
             earlier.verify_shown(creator_state(page_), actor_.id);
           });
  }

  // Completes the note with what the page made of it, and gives what was seen on the way.
  Json fill_form(const Path& evidence_dir) {
    // The page gets the staged files and not the user's own, so a later commit can verify the same
    // files in the evidence folder.
    const std::vector<MediaFile> staged = stage_media(images_, evidence_dir);
    note_.media = evidence_of(staged);
    open_image_form(page_);
    note_.file_signature = upload_images(page_, staged);
    const Json upload_state = wait_for_editor(page_, staged.size());
    fill_title_and_body(page_, note_.title, note_.text);

    // Read anew, because upload_state dates from before the title and body were typed.
    const Json state = creator_state(page_);
    note_.media_signature = prepared_media_signature(state, staged.size());
    note_.verify_shown(state, actor_.id);
    // Fails if the button is disabled or covered, so a note counts as prepared only when it could
    // be published from this form.
    const Json control = find_publish_control(page_);
    const Path screenshot = evidence_dir / "prepared-before-submit.png";
    save_evidence_screenshot(screenshot, page_);
    return {{"actor", {{"id", actor_.id}, {"display_name", actor_.display_name}}},
            {"media_count", staged.size()},
            {"upload_state", upload_state},
            {"publish_control", control},
            {"evidence", {{"prepared_screenshot", screenshot}}}};
  }

  // With an earlier receipt, whether a draft or one just reset, only the preview is replaced.
  // Either way the receipt is marked prepared last, once it holds the finished preview.
  ActionReceipt record(bool has_draft) const {
    if (has_draft) {
      store_.replace_draft_preview(action_id_, parties(), note_.preview());
    } else {
      store_.create_draft(
          key_,
          {std::string(SITE_ID), SocialActionKind::Publish, {target_id_, publish_page_url()}, actor_, note_.preview()});
    }
    return store_.mark_prepared(action_id_, parties(), PREPARATION_LIFE);
  }

  Json prepared_result(const ActionReceipt& receipt, Json details) const {
    // The keys set here win over equal ones in `details`, which carries either the findings or the
    // replay flag.
    details.update({{"ok", true},
                    {"status", "prepared"},
                    {"action_id", action_id_},
                    {"next", "vemra xhs commit-action --action-id " + action_id_},
                    {"receipt", receipt}});
    return details;
  }

  const PageSession& page_;
  PreparedNote note_;
  const std::vector<MediaFile> images_;
  const ActionActor actor_;
  const ActionStore store_ = ActionStore::open_default();
  // Each of these three is built from members declared before it, so the order must stay. The
  // account is not part of the target: the same note requested from another account leads to the
  // same action, and verify_requested_intent then refuses it.
  const std::string target_id_ = publish_target_id(note_.title, note_.text, evidence_of(images_));
  const std::string key_ = "xhs:publish:" + target_id_;
  const std::string action_id_ = ActionStore::action_id_for(key_);
};

}  // namespace

Json prepare_publish(const PageSession& page, const PublishRequest& request) {
  // Text and images are checked before signed_in_creator touches the browser, so a bad request
  // fails without opening a page.
  const PreparedNote note{.title = trimmed_within(request.title, MAX_TITLE_CHARS, "title"),
                          .text = trimmed_within(request.text, MAX_TEXT_CHARS, "text")};
  const std::vector<MediaFile> images = inspect_images(request.media);
  return Preparation(page, note, images, signed_in_creator(page)).perform();
}

}  // namespace vemra::xhs

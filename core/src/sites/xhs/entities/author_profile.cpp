/*
 * Reads an author's profile from the page script's result and writes it out as JSON. The follower,
 * following and like counts stay text both ways, and the note cards come from the caller, not from
 * that result.
 */
#include "sites/xhs/entities/author_profile.h"

#include "sites/xhs/entities/addresses.h"

namespace vemra::xhs {

Json XhsAuthorProfile::to_value() const {
  // The display name also serves as `title`, and `note_count` is the number of cards held here,
  // not a total read from the page.
  Json value = {{"entity_type", "author"},
                {"display_name", display_name},
                {"title", display_name},
                {"xhs_id", xhs_id},
                {"url", normalize_url(profile_url)},
                {"bio", bio},
                {"ip_location", ip_location},
                {"gender", gender},
                {"followers", followers},
                {"following", following},
                {"likes_and_collections", likes_and_collections},
                {"note_count", notes.size()},
                {"note_cards", notes}};
  // This key and the next two are written only when they hold something, so a reader must take a
  // missing one as empty or false.
  if (!avatar_url.empty()) value["avatar_url"] = avatar_url;
  if (verified) value["verified"] = true;
  if (!verification.empty()) value["verification"] = verification;
  return value;
}

XhsAuthorProfile parse_author_profile(const Json& info, std::vector<XhsNoteCard> notes) {
  // The cards were taken by value and are moved into the profile, so a caller that moves them in
  // pays for no copy.
  return {
      .display_name = text_at(info, "display_name"),
      .xhs_id = text_at(info, "xhs_id"),
      .profile_url = text_at(info, "profile_url"),
      .avatar_url = text_at(info, "avatar_url"),
      .bio = text_at(info, "bio"),
      .ip_location = text_at(info, "ip_location"),
      .gender = text_at(info, "gender"),
      .verified = is_true_at(info, "verified"),
      .verification = text_at(info, "verification"),
      .followers = text_at(info, "followers"),
      .following = text_at(info, "following"),
      .likes_and_collections = text_at(info, "likes_and_collections"),
      .notes = std::move(notes),
  };
}

}  // namespace vemra::xhs

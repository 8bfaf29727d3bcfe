#pragma once

#include <string>
#include <vector>

#include "sites/xhs/entities/card.h"

namespace vemra::xhs {

struct XhsAuthorProfile {
  std::string display_name;
  // The account's public id, else its profile id.
  std::string xhs_id;
  std::string profile_url;
  std::string avatar_url;
  std::string bio;
  std::string ip_location;
  std::string gender;
  bool verified = false;
  std::string verification;
  std::string followers;
  std::string following;
  std::string likes_and_collections;
  std::vector<XhsNoteCard> notes;

  Json to_value() const;
};

// From the result of the page script's `profileInfo`.
XhsAuthorProfile parse_author_profile(const Json& info, std::vector<XhsNoteCard> notes = {});

}  // namespace vemra::xhs

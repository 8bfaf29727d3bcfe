#pragma once

#include <string>
#include <string_view>

#include "sites/common/actions/receipt.h"

namespace vemra::xhs {

// What the form held when it was prepared. A receipt keeps it as its preview.
struct PreparedNote {
  std::string title;
  std::string text;
  // `MediaFile::evidence` of each picture.
  Json::array_t media;
  // As the creator state has them: the files that were selected, and where their previews lie.
  Json file_signature;
  Json media_signature;

  static PreparedNote of(const ActionReceipt& receipt);
  ActionPreview preview() const;

  // Fails unless the creator state shows exactly this note, to that account.
  void verify_shown(const Json& state, std::string_view actor_id) const;
};

void require_publish_receipt(const ActionReceipt& receipt);

// Names a note by its content. Each of `files` has a `sha256`.
std::string publish_target_id(std::string_view title, std::string_view text, const Json::array_t& files);

}  // namespace vemra::xhs

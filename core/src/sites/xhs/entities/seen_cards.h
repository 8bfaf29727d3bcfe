#pragma once

#include <string>
#include <unordered_set>

#include "sites/xhs/entities/card.h"

namespace vemra::xhs {

// Tells a new card from one that a feed shows again: by its note id, else its link, else its position.
class SeenCards {
 public:
  // Whether the card is new.
  bool insert(const XhsNoteCard& card) {
    if (!card.note_id.empty()) return keys_.insert(card.note_id).second;
    return keys_.insert(card.link.empty() ? "pos:" + std::to_string(card.position) : card.link).second;
  }

 private:
  std::unordered_set<std::string> keys_;
};

}  // namespace vemra::xhs

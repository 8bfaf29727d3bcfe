// Reading a lazy list in rounds: read what the page shows, keep what is new, move the list on, and stop once enough
// is kept or four rounds in a row brought nothing.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "async/clock.h"
#include "sites/common/page/site_page.h"
#include "sites/common/records/strict_record.h"

namespace vemra {

// Records kept once each by a key, in the order first seen.
class UniqueRecords {
 public:
  // Whether it was kept: an empty key keeps nothing, and one seen before only replaces its record where `replaces`
  // prefers the new reading, in the place of the first.
  bool add(Json record, const std::string& key,
           const std::function<bool(const Json& kept, const Json& read)>& replaces = {});
  size_t size() const { return records_.size(); }
  // The first `limit`.
  Json::array_t take(size_t limit) &&;

 private:
  Json::array_t records_;
  std::unordered_map<std::string, size_t> places_;
};

struct Rounds {
  size_t wanted = 0;
  // Reads the records that the page shows now.
  std::function<Json::array_t()> read;
  // "" for a record that is not to be kept.
  std::function<std::string(const Json& record)> key;
  // Moves the list on after a round that did not reach `wanted`.
  std::function<void()> advance;
  // Whether a later reading of a record replaces the one kept; null keeps the first.
  std::function<bool(const Json& kept, const Json& read)> replaces;
  int idle_rounds = 4;
};

// The first `wanted` records that the rounds found.
Json::array_t gather_in_rounds(const Rounds& rounds);

// A card's `video_id`, else its `url`.
std::string card_key(const Json& card);
// "" for a comment without text; else its `comment_id`, or its `author`, a line feed and its `text`.
std::string comment_key(const Json& comment);

// One of the site's lists, read through its page script.
struct ListRounds {
  // Called with {limit: the number wanted}; each element is read as `shape`.
  std::string_view list_callable;
  const RecordShape* shape = nullptr;
  // Called between rounds with `advance_arguments`; its answer is not read.
  std::string_view advance_callable;
  Json advance_arguments;
  Duration pause;
};

// Cards, of which those that do not read are skipped. `scrollFeed` with {nudge_up: false} and 1100 ms is the usual
// advance.
Json::array_t gather_cards(const SitePage& page, const ListRounds& list, size_t wanted);

// The top-level comments, with the replies that the page nests in them. A comment read again with more replies, as
// once its thread was unfolded, keeps its place and takes the new reading. An element that does not read fails with
// `invalid_context`, as "TikTok comments returned an invalid entity". `scrollComments` and 650 ms is the usual
// advance.
Json::array_t gather_comments(const SitePage& page, const ListRounds& list, std::string_view invalid_context,
                              size_t limit);

}  // namespace vemra

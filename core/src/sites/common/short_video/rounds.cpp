/*
 * Collects the records of a list that loads as it is scrolled, reading and advancing by turns.
 * `gather_in_rounds` holds the loop and knows nothing of pages; `gather_cards` and
 * `gather_comments` supply its reading, key and advance. Readings overlap from round to round, so
 * `UniqueRecords` drops the repeats by key, and its growth tells the loop whether a round brought
 * anything.
 */
#include "sites/common/short_video/rounds.h"

#include "async/sleep.h"
#include "util/error.h"

namespace vemra {

bool UniqueRecords::add(Json record, const std::string& key,
                        const std::function<bool(const Json& kept, const Json& read)>& replaces) {
  if (key.empty()) return false;
  // The map holds each key's index in `records_`. The size before the append is the index the new
  // record gets, and it stays right because nothing is removed or reordered before `take`.
  const auto [place, added] = places_.try_emplace(key, records_.size());
  if (added) {
    records_.push_back(std::move(record));
  } else if (replaces && replaces(records_[place->second], record)) {
    records_[place->second] = std::move(record);
  }
  return added;
}

Json::array_t UniqueRecords::take(size_t limit) && {
  if (records_.size() > limit) records_.resize(limit);
  return std::move(records_);
}

Json::array_t gather_in_rounds(const Rounds& rounds) {
  UniqueRecords kept;
  int idle = 0;
  // With `wanted` at 0 the page is not read at all.
  while (kept.size() < rounds.wanted && idle < rounds.idle_rounds) {
    const size_t before = kept.size();
    for (Json& record : rounds.read()) {
      // The key is taken before the record is moved away.
      const std::string key = rounds.key(record);
      kept.add(std::move(record), key, rounds.replaces);
    }
    if (kept.size() >= rounds.wanted) break;
    // Only growth resets the count; a replaced record does not. Sizes of 5, 8, 8, 8, 8, 8 after
    // successive rounds end the loop at the sixth with four idle rounds.
    idle = kept.size() == before ? idle + 1 : 0;
    rounds.advance();
  }
  // The last round may overshoot: 8 kept and 5 new for a `wanted` of 10 make 13, cut to the first
  // 10.
  return std::move(kept).take(rounds.wanted);
}

std::string card_key(const Json& card) {
  const std::string& id = text_at(card, "video_id");
  return id.empty() ? text_at(card, "url") : id;
}

std::string comment_key(const Json& comment) {
  const std::string& text = text_at(comment, "text");
  if (text.empty()) return "";
  const std::string& id = text_at(comment, "comment_id");
  // Without an id, two comments with the same author and text share a key and are kept as one.
  return id.empty() ? text_at(comment, "author") + "\n" + text : id;
}

namespace {

size_t tree_size(const Json& comments) {
  size_t size = 0;
  // Counts every depth: two replies, one of which has a reply of its own, make 3.
  for (const Json& comment : comments) size += 1 + tree_size(member(comment, "replies"));
  return size;
}

bool has_more_replies(const Json& kept, const Json& read) {
  return tree_size(member(read, "replies")) > tree_size(member(kept, "replies"));
}

std::function<void()> advance_of(const SitePage& page, const ListRounds& list) {
  // Captures references, so the function may be called only while `page` and `list` live; both
  // callers use it up before they return.
  return [&] {
    page.expect_object(list.advance_callable, list.advance_arguments);
    sleep_for(list.pause);
  };
}

}  // namespace

Json::array_t gather_cards(const SitePage& page, const ListRounds& list, size_t wanted) {
  return gather_in_rounds({.wanted = wanted,
                           .read =
                               [&] {
                                 const Json cards = page.expect_array(list.list_callable, {{"limit", wanted}});
                                 return read_readable_records(cards, *list.shape).get<Json::array_t>();
                               },
                           .key = card_key,
                           .advance = advance_of(page, list)});
}

Json::array_t gather_comments(const SitePage& page, const ListRounds& list, std::string_view invalid_context,
                              size_t limit) {
  return gather_in_rounds({.wanted = limit,
                           .read =
                               [&] {
                                 Json::array_t comments;
                                 for (const Json& raw : page.expect_array(list.list_callable, {{"limit", limit}})) {
                                   try {
                                     // One unreadable comment ends the whole gathering, including
                                     // what earlier rounds kept, whereas `gather_cards` skips such
                                     // an element.
                                     comments.push_back(read_record(raw, *list.shape));
                                   } catch (const std::exception&) {
                                     throw Error::wrap(std::string(invalid_context));
                                   }
                                 }
                                 return comments;
                               },
                           .key = comment_key,
                           .advance = advance_of(page, list),
                           .replaces = has_more_replies});
}

}  // namespace vemra

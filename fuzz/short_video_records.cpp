// What the short-video sites' page scripts report: videos, cards, comments and creators read strictly, the states of
// their pages, a player's reading filled in from the video's own page, and the media address chosen to download. A
// record that reads has every field of its shape, reads again to itself, and an address chosen lies on the site's
// media hosts.
#include "input.h"
#include "net/host_match.h"
#include "net/url.h"
#include "sites/common/archive/video_urls.h"
#include "sites/common/short_video/enrichment_verdict.h"
#include "sites/common/short_video/rounds.h"
#include "sites/common/short_video/video_address.h"
#include "sites/dy/entities/records.h"
#include "sites/dy/page/runtime.h"
#include "sites/dy/page/search.h"
#include "sites/dy/tools/media.h"
#include "sites/tiktok/entities/records.h"
#include "sites/tiktok/page/runtime.h"
#include "sites/tiktok/page/search.h"
#include "sites/tiktok/page/video.h"
#include "sites/tiktok/tools/media.h"
#include "util/text.h"

namespace {

// Pointers to the shapes themselves, not copies, so that read_as can recognise one by its address.
const vemra::RecordShape* const SHAPES[] = {
    &vemra::tiktok::COMMENT, &vemra::tiktok::VIDEO, &vemra::tiktok::VIDEO_CARD, &vemra::tiktok::AUTHOR_PROFILE,
    &vemra::dy::VIDEO_CARD,  &vemra::dy::COMMENT,   &vemra::dy::VIDEO,          &vemra::dy::AUTHOR_PROFILE,
};

// The equal size and the search for each key work together: the first rules out extra fields, the
// second missing ones. Reading a finished record again must then change nothing.
void check_record(const vemra::Json& record, const vemra::RecordShape& shape) {
  if (!record.is_object() || record.size() != shape.fields.size()) abort();
  for (const vemra::RecordField& field : shape.fields)
    if (!record.contains(field.key)) abort();
  if (vemra::read_record(record, shape) != record) abort();
}

void read_as(const vemra::Json& value, const vemra::RecordShape& shape) {
  try {
    const vemra::Json record = vemra::read_record(value, shape);
    check_record(record, shape);
    // Only this shape has a further step, and it gets the record after check_record has found it
    // complete, not the raw input.
    if (&shape == &vemra::dy::AUTHOR_PROFILE) (void)vemra::dy::written_author_profile(record);
  } catch (const vemra::Error&) {
  }
  // The value is now read as a list. This has its own try because a value that is a list may
  // already have been refused as a single record above.
  try {
    for (const vemra::Json& record : vemra::read_records(value, shape)) check_record(record, shape);
  } catch (const vemra::Error&) {
  }
  // There is no try here: this reader must cope with whatever the value is, and an Error that
  // leaves the function ends the fuzzer as a crash.
  for (const vemra::Json& record : vemra::read_readable_records(value, shape)) check_record(record, shape);
}

void check_download_address(const std::optional<std::string>& address, const std::vector<std::string>& hosts) {
  // Having no address to offer is a valid answer. One that is given must both parse and be https
  // on one of the hosts.
  if (!address) return;
  const auto url = vemra::Url::try_parse(*address);
  if (!url || !vemra::url_matches_https_host_suffixes(*address, hosts)) abort();
}

// The answers are dropped, since what counts is that none of these calls throws, whatever the
// shape of the state. An Error here isn't caught and so shows up as a crash.
void read_states(const vemra::Json& state) {
  const std::string& query = vemra::text_at(state, "query");
  (void)vemra::tiktok::state_terminal(state);
  (void)vemra::tiktok::state_failure_reason(state);
  (void)vemra::tiktok::search_transition_ok(state, query);
  (void)vemra::dy::state_failure_reason(state);
  (void)vemra::dy::search_transition_ok(state);
  (void)vemra::card_key(state);
  (void)vemra::comment_key(state);
  // The three options are switched together, so each state is judged once with none of them asked
  // for and once with all three.
  for (const bool asked : {false, true})
    (void)vemra::enrichment_verdict(state, {.download_media = asked, .ocr = asked, .transcribe_audio = asked});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto value = vemra::try_parse_json(vemra::text_of(data, size));
  if (!value) return 0;
  // The same value is tried as each shape in turn, so an input needn't say which kind of record it
  // holds.
  for (const vemra::RecordShape* shape : SHAPES) read_as(*value, *shape);
  (void)vemra::dy::read_video_cards(*value);
  read_states(*value);

  const vemra::Json& video = vemra::member(*value, "video");
  check_download_address(vemra::dy::downloadable_douyin_video_url(video), vemra::video_hosts_of("dy"));
  check_download_address(vemra::downloadable_video_url(video, vemra::tiktok::media_hosts()),
                         vemra::tiktok::media_hosts());
  // The comparison below is with JSON null, so member must give null for these three keys once the
  // local files have been taken out.
  const vemra::Json kept = vemra::without_local_files(video);
  for (const char* key : {"local_path", "poster_local_path", "audio_local_path"})
    if (vemra::member(kept, key) != nullptr) abort();

  // A player's reading, filled from the video's page; what was there already stays.
  vemra::Json merged = vemra::member(*value, "player");
  // fill_missing_json changes `merged` in place, so the copy has to be taken before the call.
  const vemra::Json before = merged;
  vemra::tiktok::fill_missing_json(merged, vemra::member(*value, "page"));
  // Only a string with something in it is held to stay: "abc" must come out as "abc", while a
  // blank "  " may be replaced. Values of other types aren't compared.
  if (before.is_string() && !vemra::is_blank(before.get<std::string>()) && merged != before) abort();
  return 0;
}

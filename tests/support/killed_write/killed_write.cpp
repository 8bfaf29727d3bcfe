/*
 * Runs a site's write in a process of its own, stops it at a chosen stage or lets it race another,
 * then repeats it with the same arguments and compares three witnesses: the answers, the receipt
 * on disk and what the site received. Every scenario takes a new round number, from which the kind
 * makes the arguments and the key, so rounds do not mix while a repeat meets the receipt of its
 * own round. `check` holds the rules that are common to all scenarios, and expects the repeat's
 * answer as the last one.
 */
#include "support/killed_write/killed_write.h"

#include <csignal>

#include "async/sleep.h"
#include "config/paths.h"
#include "sites/common/actions/guarded_write.h"
#include "support/expectations.h"
#include "support/paths.h"
#include "support/stored_files.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using enum SocialActionStatus;

constexpr Duration STAGE_WAIT = 60s;
// Often enough to meet a stage that lasts a page's answer.
constexpr Duration LOOK_INTERVAL = 1ms;
// Into the read-back of a submit that the site keeps hidden.
constexpr Duration INTO_READ_BACK = 500ms;
// A site that shows a submit at once is read back within about a page's answer.
constexpr Duration INTO_SHOWN_READ_BACK = 100ms;
// Input that a killed process sent may still be on its way to the page.
constexpr Duration STRAY_INPUT = 300ms;

// The most telling field wins: an answer with both "reason" and "status" gives the reason. Without
// any of the three it is the whole JSON.
std::string said(const Json& answer) {
  for (const char* key : {"error", "reason", "status"}) {
    if (const auto text = string_at(answer, key)) return *text;
  }
  return answer.dump();
}

}  // namespace

std::string_view to_string(WriteStage stage) {
  switch (stage) {
    case WriteStage::Typing:
      return "typing";
    case WriteStage::Prepared:
      return "prepared";
    case WriteStage::Reserved:
      return "reserved";
    case WriteStage::SubmitReceived:
      return "submit received";
    case WriteStage::Observing:
      return "reading back";
    case WriteStage::Random:
      return "random";
  }
  return "?";
}

WriteProcess::WriteProcess(const WriteKind& kind, const Json& arguments, const std::string& browser)
    : process_({build_path("tests/support/killed_write/command/site_command"),
                {to_json_text(Json{{"browser", browser},
                                   {"site", kind.site},
                                   {"command", kind.command},
                                   {"arguments", arguments},
                                   {"open", kind.open},
                                   {"ready", kind.ready},
                                   {"desktop", kind.desktop_window}})}},
               {.output = Stream::Pipe}) {}

Json WriteProcess::answer() {
  // Read before the wait, since a child that blocks on a full pipe would not exit.
  const std::optional<std::string> line = process_.output().read_line();
  const ExitStatus status = process_.wait();
  // 1 is an answer with "error"; anything else, such as a sanitizer's report, is a fault of its own.
  EXPECT_TRUE(status.code == 0 || status.code == 1) << "the command ended with " << status.to_string();
  if (!line || line->empty()) return {{"error", fmt::format("ended with no answer, {}", status.to_string())}};
  return parse_json(*line);
}

void WriteProcess::kill() {
  process_.signal_group(SIGKILL);
  // Waits for the end, so that the receipt read after a kill is no longer being changed by this
  // process.
  process_.wait();
}

KilledWrites::KilledWrites(const TlsServer& server, WriteKind kind)
    : server_(server), kind_(std::move(kind)), browser_(std::in_place, ChromiumOptions{.server = &server}) {}

Duration KilledWrites::time_a_write() {
  const int round = ++round_;
  const Json arguments = kind_.arguments(round);
  const Instant start = Clock::now();
  const Json answer = WriteProcess(kind_, arguments, browser_->websocket_url()).answer();
  // Covers the process's start, its connection and the write, but not the checks below.
  const Duration took = Clock::now() - start;
  EXPECT_TRUE(is_true_at(answer, "ok")) << kind_.name << ": " << answer;
  EXPECT_EQ(received(round), 1) << kind_.name;
  check(round, {answer});
  return took;
}

RoundEnding KilledWrites::kill_round(WriteStage stage, bool new_browser, Duration moment) {
  const int round = ++round_;
  // The first round uses the browser that the constructor started.
  if (kind_.new_browser_every_round && round > 1) restart_browser();
  const bool hides = stage == WriteStage::Observing && kind_.hide_what_is_taken;
  if (hides) kind_.hide_what_is_taken(true);
  const Json arguments = kind_.arguments(round);
  // The count runs on over the rounds, so it is taken before the process can type.
  const size_t keys_before = kind_.keys_typed ? kind_.keys_typed() : 0;

  WriteProcess killed(kind_, arguments, browser_->websocket_url());
  if (stage == WriteStage::Random) {
    sleep_for(moment);
  } else {
    // An answer also ends the wait, or a stage that passed unseen would cost the full 60 seconds
    // and fail.
    EXPECT_TRUE(poll_until(STAGE_WAIT, LOOK_INTERVAL,
                           [&] { return killed.has_answered() || reaches(stage, round, keys_before); }))
        << kind_.name << " never reached " << to_string(stage);
    // `reaches` treats this stage like `SubmitReceived`; only this pause moves the kill on into
    // the read-back.
    if (stage == WriteStage::Observing) sleep_for(hides ? INTO_READ_BACK : INTO_SHOWN_READ_BACK);
  }

  RoundEnding ending;
  std::vector<Json> answers;
  if (killed.has_answered()) {
    // On a busy machine a stage can pass between two looks, and a random moment can come after the end.
    answers.push_back(killed.answer());
    ending.killed_at = "answered";
  } else {
    killed.kill();
    // Read before the repeat, which may change the receipt. "none" means that the process died
    // before it stored one.
    const auto found = receipt(round);
    ending.killed_at = found ? to_string(found->status) : "none";
  }
  sleep_for(STRAY_INPUT);

  // Shown again before the repeat, so that the repeat can find what the killed process sent.
  if (hides) kind_.hide_what_is_taken(false);
  if (new_browser && !kind_.new_browser_every_round) restart_browser();
  answers.push_back(WriteProcess(kind_, arguments, browser_->websocket_url()).answer());
  // The repeat may answer that the outcome is unknown, but it must not fail with an error.
  EXPECT_FALSE(answers.back().contains("error")) << kind_.name << " round " << round << ": " << answers.back();
  check(round, answers);

  ending.received = received(round);
  if (const auto settled = receipt(round)) ending.receipt = settled->status;
  ending.answered = said(answers.back());
  return ending;
}

void KilledWrites::race() {
  const int round = ++round_;
  const Json arguments = kind_.arguments(round);
  WriteProcess first(kind_, arguments, browser_->websocket_url());
  WriteProcess second(kind_, arguments, browser_->websocket_url());
  // Both processes already run at this point, so reading the first answer to its end does not put
  // them in sequence.
  std::vector<Json> answers = {first.answer(), second.answer()};
  // The one that comes second to the receipt answers from it, or is refused before its click.
  int clicks = 0;
  // An answer without the field counts as no click.
  for (const Json& answer : answers) clicks += answer.value("submit_click_count", 0);
  EXPECT_EQ(clicks, 1) << kind_.name << ": " << answers[0] << "\n" << answers[1];
  answers.push_back(WriteProcess(kind_, arguments, browser_->websocket_url()).answer());
  check(round, answers);
  EXPECT_EQ(received(round), 1) << kind_.name;
}

void KilledWrites::cut_after_submit() {
  const int round = ++round_;
  const Json arguments = kind_.arguments(round);
  WriteProcess cut(kind_, arguments, browser_->websocket_url());
  EXPECT_TRUE(poll_until(STAGE_WAIT, LOOK_INTERVAL, [&] { return received(round) > 0 || cut.has_answered(); }));
  // Only the browser dies here; the command lives on and has to cope with the lost connection.
  browser_->kill();
  // The process ends by itself, whatever it could still learn.
  std::vector<Json> answers = {cut.answer()};
  // The repeat needs a live browser, and its address is asked for anew below.
  restart_browser();
  answers.push_back(WriteProcess(kind_, arguments, browser_->websocket_url()).answer());
  check(round, answers);
  EXPECT_EQ(received(round), 1) << kind_.name;
}

std::optional<ActionReceipt> KilledWrites::receipt(int round) const {
  // Read without the store's lock, so that watching never holds the write up; every receipt is renamed into place.
  const std::string id = ActionStore::action_id_for(kind_.idempotency_key(round));
  const auto text = read_file_if_exists(vemra_home_dir() / "actions" / "receipts" / fmt::format("{}.json", id));
  return text ? std::optional(parse_action_receipt(*text)) : std::nullopt;
}

bool KilledWrites::reaches(WriteStage stage, int round, size_t keys_before) const {
  const auto status = [&]() -> std::optional<SocialActionStatus> {
    const auto found = receipt(round);
    return found ? std::optional(found->status) : std::nullopt;
  };
  switch (stage) {
    case WriteStage::Typing:
      // At least four new keys: with 10 before, 14 is the first count that passes. Needs a kind
      // that has `keys_typed`.
      return kind_.keys_typed() > keys_before + 3;
    case WriteStage::Prepared:
      // No receipt counts as a draft, and any later status passes too, so a short `Prepared` is
      // not missed.
      return status().value_or(Draft) != Draft;
    case WriteStage::Reserved:
      // Only this very status passes; a missing receipt compares unequal.
      return status() == Committing;
    case WriteStage::SubmitReceived:
    case WriteStage::Observing:
      return received(round) > 0;
    case WriteStage::Random:
      return true;
  }
  return true;
}

void KilledWrites::restart_browser() {
  browser_.reset();
  browser_.emplace(ChromiumOptions{.server = &server_});
}

void KilledWrites::check(int round, const std::vector<Json>& answers) const {
  const std::string where = fmt::format("{}, round {}", kind_.name, round);
  const int count = received(round);
  EXPECT_LE(count, 1) << where << ": the site counted two";
  const std::optional<ActionReceipt> settled = receipt(round);
  // Ends only this function, before the receipt is dereferenced; the calling scenario goes on.
  ASSERT_TRUE(settled) << where;
  // Even a write killed this early must have been carried further by the repeat.
  EXPECT_NE(settled->status, Draft) << where;
  EXPECT_NE(settled->status, Prepared) << where;
  const bool unsettled = is_unsettled(*settled);
  // Nothing reached the site only when the process died between the reservation and its click.
  if (count == 0) {
    EXPECT_TRUE(unsettled) << where << " is " << to_string(settled->status) << " with nothing sent";
  }
  // Only for kinds whose repeat can find the earlier submit; for others an open receipt is
  // accepted here.
  if (count == 1 && kind_.repeat_settles) {
    EXPECT_FALSE(unsettled) << where << " was sent and never settled";
  }
  for (const Json& answer : answers) {
    // Holds for the earlier answers as well as for the repeat's.
    if (!is_true_at(answer, "ok")) continue;
    EXPECT_FALSE(unsettled) << where << " answered a success that its receipt does not hold: " << answer;
    EXPECT_EQ(count, 1) << where << " answered a success with nothing sent: " << answer;
  }
  // The repeat must agree with the receipt. With nothing received the receipt has to be unsettled,
  // so the repeat has to say "commit_unknown" and not claim success.
  const Json& last = answers.back();
  if (unsettled) {
    EXPECT_FALSE(is_true_at(last, "ok")) << where << ": " << last;
    EXPECT_EQ(string_at(last, "status"), "commit_unknown") << where << ": " << last;
  } else {
    EXPECT_TRUE(is_true_at(last, "ok")) << where << ": " << last;
  }
  expect_stored_files_parse(vemra_home_dir());
}

}  // namespace vemra::test

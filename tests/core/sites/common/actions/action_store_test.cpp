/*
 * Exercises ActionStore, which keeps one JSON receipt for each social action so that the same
 * action is not submitted twice. A receipt goes from draft to prepared, and begin_commit then
 * reserves the submit. If the outcome stays unknown, the only way on is to reconcile it with an id
 * that was not there before. The tests check these steps, the binding of a key to its intent, and
 * what happens with races, killed processes and damaged files.
 */
#include "sites/common/actions/action_store.h"

#include <csignal>
#include <list>

#include "async/parallel.h"
#include "async/sleep.h"
#include "support/expectations.h"
#include "support/forked_process.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The ids match those in comment(); a reservation with other ids is refused.
constexpr ActionParties PARTIES = {.actor_id = "me", .target_id = "post"};

ActionIntent comment() {
  return {
      " XHS ", SocialActionKind::Comment, {"post", "https://site.test/post"}, {"me", "Me"}, {"Nice", {{"count", 1}}}};
}

class Actions : public testing::Test {
 protected:
  // Creating the draft again with the same intent just returns the existing receipt, so on a later
  // call it is mark_prepared that fails.
  void prepare() {
    store.create_draft("abc", comment());
    store.mark_prepared(id, PARTIES, 300s);
  }

  // Covers the routes to a second submit: undoing the preparation, preparing again and reserving
  // again.
  void expect_no_way_back() {
    EXPECT_THAT(error_of([&] { store.reset_prepared(id, PARTIES); }), StartsWith("invalid action transition"));
    EXPECT_THAT(error_of([&] { prepare(); }), StartsWith("invalid action transition: expected Draft"));
    EXPECT_THAT(error_of([&] { store.begin_commit(id, PARTIES, {}); }), StartsWith("invalid action transition"));
  }

  const ActionStore store = ActionStore::open_default();
  // The id that the store derives for the key "abc", written out so that a changed derivation is
  // noticed. The receipt's path below is built from it, so it must be declared first.
  const std::string id = "1167026683c6264a52abb9ed5e629bc9bccf54ecc05f5464f89d632ac0db46f7";
  const Path file = home() / ".vemra/actions/receipts" / (id + ".json");
};

TEST_F(Actions, AKeyStaysBoundToItsIntent) {
  const ActionReceipt draft = store.create_draft(" abc ", comment());
  EXPECT_EQ(draft.action_id, id);
  EXPECT_EQ(draft.platform, "xhs");
  // The equal creation time shows that the first receipt was returned and not written anew.
  EXPECT_EQ(store.create_draft("abc", comment()).created_at, draft.created_at);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // The comparison is strict: a trailing blank in the text counts, and so does 1.0 in place of 1.
  const std::function<void(ActionIntent&)> changes[] = {
      [](auto& intent) { intent.preview.text = "Nice "; },
      [](auto& intent) { intent.preview.evidence["count"] = 1.0; },
      [](auto& intent) { intent.actor.id = "you"; },
  };
  for (const auto& change : changes) {
    ActionIntent other = comment();
    change(other);
    EXPECT_EQ(error_of([&] { store.create_draft("abc", other); }),
              "idempotency key is bound to a different action intent");
  }
}

TEST_F(Actions, AReservationNeedsTheSamePartiesAndAFreshPreparation) {
  prepare();
  EXPECT_THAT(error_of([&] { store.begin_commit(id, {"you", "post"}, {}); }), StartsWith("actor changed"));
  EXPECT_THAT(error_of([&] { store.begin_commit(id, {"me", "other"}, {}); }), StartsWith("publish target changed"));
  // This succeeds only from the prepared state, so the two refused reservations have changed
  // nothing.
  store.reset_prepared(id, PARTIES);
  const Timestamp expiry = store.mark_prepared(id, PARTIES, -5s).expires_at;
  // Waits for the expiry that the store reports, without assuming that a lifetime of -5s is taken
  // literally.
  ASSERT_TRUE(eventually([&] { return now() > expiry; }));
  EXPECT_THAT(error_of([&] { store.begin_commit(id, PARTIES, {}); }), StartsWith("prepared action expired"));
  EXPECT_EQ(store.load(id).status, SocialActionStatus::Prepared);
}

TEST_F(Actions, AnUnknownOutcomeIsOnlyEverReconciledWithSomethingNew) {
  prepare();
  // The last argument lists what already existed before the submit; such an id can't prove that
  // the submit worked.
  store.begin_commit(id, PARTIES, {"old"});
  // false does not mean that nothing was posted, so the receipt becomes commit_unknown and not a
  // draft again.
  EXPECT_EQ(Json(store.finish_commit(id, false))["status"], "commit_unknown");
  expect_no_way_back();
  EXPECT_THAT(error_of([&] { store.reconcile_committed(id, " old "); }), HasSubstr("existed before the submit"));
  const Json reconciled = store.reconcile_committed(id, "new");
  EXPECT_EQ(Json(store.load(id)), reconciled);
  EXPECT_EQ(error_of([&] { store.reconcile_committed(id, "newer"); }), "action is not eligible for reconciliation");
  expect_no_way_back();
}

TEST_F(Actions, OfManyProcessesAndThreadsOneGetsTheReservationAndItOutlivesThem) {
  prepare();
  // All sixteen threads wait for the file "go", so that they compete at nearly the same moment.
  // The winner leaves a uniquely named mark and kills its own process, which gives no destructor a
  // chance to tidy the reservation away.
  const auto race = [&](size_t) {
    poll_until(NO_LIMIT, 1ms, [] { return fs::exists(home() / "go"); });
    if (error_of([&] { store.begin_commit(id, PARTIES, {}); }) != "(no error)") return;
    write_file(home() / "winners" / new_uuid(), "");
    std::raise(SIGKILL);
  };
  std::list<ForkedProcess> racers;
  for (int count = 0; count < 4; ++count) racers.emplace_back([&] { parallel_for(4, 4, race); });
  write_file(home() / "go", "");
  // Three of four processes end normally and the fourth is the one killed by its winning thread.
  EXPECT_EQ(std::ranges::count_if(racers, &ForkedProcess::succeeded), 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(home() / "winners"), {}), 1);

  expect_no_way_back();
  EXPECT_EQ(store.reconcile_committed(id, "new").status, SocialActionStatus::Reconciled);
}

TEST_F(Actions, ADamagedReceiptIsAnErrorAndStaysUntouched) {
  prepare();
  store.begin_commit(id, PARTIES, {});
  const std::string stored = read_file(file);
  // Each text breaks one rule: it is cut short, its status contradicts the commit evidence, a
  // field appears twice, or its id differs from the file name.
  const std::pair<std::string, std::string> cases[] = {
      {stored.substr(0, 100), "parse error"},
      {replace_all(stored, "committing", "draft"), "uncommitted action contains terminal evidence"},
      {replace_all(stored, "committing", "committed"), "committed action contains inconsistent evidence"},
      {replace_all(stored, R"("status")", R"("status": "draft", "status")"), "duplicate field `status`"},
      {replace_all(stored, "1167", "0000"), "does not match its filename"},
  };
  for (const auto& [text, fault] : cases) {
    write_file(file, text);
    // Taking a damaged receipt for a missing one would start a new draft and allow a second
    // submit.
    EXPECT_THAT(error_of([&] { store.create_draft("abc", comment()); }), HasSubstr(fault));
    EXPECT_EQ(read_file(file), text);
  }

  // Only a missing file means that there is no receipt.
  fs::remove(file);
  // A link to itself exists but can't be read, which must not pass for a missing file.
  fs::create_symlink(file, file);
  EXPECT_THAT(error_of([&] { store.create_draft("abc", comment()); }), StartsWith("failed to read"));
  // Has the length of a valid id, so a check of length alone would let this path out of the
  // directory through.
  EXPECT_EQ(error_of([&] { store.load_optional("../" + id.substr(3)); }), "invalid action_id");
}

}  // namespace
}  // namespace vemra::test

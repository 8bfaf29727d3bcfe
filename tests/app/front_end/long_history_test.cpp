// A task list far longer than the window shows at once.
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

constexpr int TASKS = 300;
// Indexed with task % 4 both when storing and when checking, so the divisor has to match the
// number of entries. Task 299 gets 299 % 4 = 3, "interrupted".
constexpr std::string_view STATUSES[] = {"completed", "failed", "cancelled", "interrupted"};

// Stored oldest first, a minute apart.
void store_history() {
  Json tasks = Json::array();
  for (int task = 0; task < TASKS; ++task) {
    tasks.push_back({{"task_id", fmt::format("task-{}", task)},
                     {"task", fmt::format("question {}", task)},
                     {"sites", {"auto"}},
                     {"status", STATUSES[task % 4]},
                     {"created_at", 1'766'000'000'000 + int64_t{task} * 60'000}});
  }
  write_file(home() / ".vemra/app/tasks.json", to_json_text(tasks));
}

TEST(LongHistory, ShowsEveryTaskNewestFirstWithItsStateAndMarksTheOneOpened) {
  // The list has to be on disk before the front end is constructed, as the page is expected to
  // show it without any further step.
  store_history();
  FrontEnd page;
  page.wait_until(fmt::format("document.querySelectorAll('.task-row').length === {}", TASKS));

  std::vector<std::string> titles, glyphs;
  // Counts down from 299, because the list was stored oldest first and is shown newest first.
  for (int task = TASKS - 1; task >= 0; --task) {
    titles.push_back(fmt::format("question {}", task));
    glyphs.push_back(fmt::format("task-row-glyph task-row-glyph-{}", STATUSES[task % 4]));
  }
  EXPECT_EQ(page.texts_of(".task-row-title"), titles);
  // Compares the whole class attribute, so a glyph that carries a second state would fail too.
  EXPECT_EQ(page.run("return [...document.querySelectorAll('.task-row-glyph')].map((glyph) => glyph.className);"),
            Json(glyphs));
  EXPECT_EQ(page.count(".task-row-active"), 0);

  // The oldest task is the last of the 300 rows, so it has to be brought into view before it can
  // be clicked.
  page.click("[data-task-id=task-0]");
  page.await_text(".conversation-head__title", "question 0");
  EXPECT_THAT(page.texts_of(".task-row-active .task-row-title"), ElementsAre("question 0"));
}

}  // namespace
}  // namespace vemra::test

/*
 * Watches the window while a task is still under way: stopping, resuming, deleting, reloading,
 * crashing, scrolling and typing. Most tests script a reply that hangs, so the task stays running
 * for as long as they need it. They wait for the model to be called before they act, because only
 * then is the task known to have begun. The fixture supplies the server, the model, the window and
 * a gate for replies that must come later.
 */
#include "ready_front_end.h"

namespace vemra::test {
namespace {

using RunningTask = ReadyFrontEnd;

// The calls are gathered in one reply, so a single answer of the model yields `times` tool calls.
// The number in each command tells them apart, and 0 gives a reply without calls.
Reply call_shell(int times) {
  Reply reply;
  for (int call = 0; call < times; ++call) reply = reply.and_call("shell", {{"command", fmt::format("echo {}", call)}});
  return reply;
}

TEST_F(RunningTask, CanBeStoppedContinuedAndDeleted) {
  model.script({hang(), say("finished after all")});
  page.ask("a question");
  // Once the model has been called the task is surely running, so the stop button meets a live
  // request and not one still to come.
  model.await_call(0);
  page.click("#composer-stop");
  page.await_status("cancelled");

  page.click("[data-resume-task]");
  page.await_text(".conv-answer", "finished after all");
  // Resuming makes a second call, whose last user text tells the model to go on.
  EXPECT_THAT(model.calls()[1].last_user_text(), HasSubstr("Continue the interrupted task"));

  page.click(".conversation [data-delete-task]");
  // Escape must close the dialog without deleting, or the same button would not be there to click
  // again.
  page.press({TestWindow::ESCAPE});
  page.wait_until_gone(".confirm-dialog");
  page.click(".conversation [data-delete-task]");
  page.click("#confirm-delete-commit");
  page.wait_for(".task-list-empty");
  // The task must be gone from the program's list too, not just from the page.
  EXPECT_THAT(page.invoke("agent_task_list"), IsEmpty());
}

// Without a compositor every change of any mark costs the window a frame, so the marks step rather than glide, and
// all of them change in the same frames however far apart they began. None turns fully opaque, which would repaint
// the whole view around it.
TEST_F(RunningTask, ShowsMarksOfWorkInProgressThatTurnAndPulseInStep) {
  model.script({hang()});
  page.ask("a question");
  model.await_call(0);
  // A video that stays in the loading state keeps its mark turning for the whole test.
  const Json loading_video = {{"kind", "video"}, {"status", "loading"}};
  page.archive_posts({{{"note_id", "clip"}, {"site", "tiktok"}, {"title", "A clip"}, {"media", {loading_video}}}});
  page.click(".social-materials__summary");
  page.wait_for(".note-card .note-media__loading");

  // The wait of 350 ms spans two beats of 160 ms. `offBeat` is the distance from a start time to
  // the nearest beat: a start at 1610 ms is 10 ms from 1600 and fails, one at 1600 passes. `beats`
  // must come out whole, so 1280 ms is 8 beats and passes, while 1000 ms is 6.25 and fails. Only
  // animations without an end are measured.
  const Json marks = page.run(R"(
      const ring = () => getComputedStyle(document.querySelector(".task-row-glyph-running"), "::before")
          .getPropertyValue("--ring-turn");
      const before = ring();
      await new Promise((done) => setTimeout(done, 350));
      const beat = 160;
      return {
        turned: ring() !== before,
        endless: document.getAnimations().filter((a) => a.effect.getTiming().iterations === Infinity).map((a) => ({
          mark: a.effect.target.classList[a.effect.target.classList.length - 1] + (a.effect.pseudoElement ?? ""),
          offBeat: Math.abs(a.startTime - Math.round(a.startTime / beat) * beat),
          beats: a.effect.getTiming().duration / beat,
          steps: a.effect.getKeyframes().every((frame) => frame.easing.startsWith("steps(")),
          opaque: a.effect.getKeyframes().some((frame) => Number(frame.opacity) === 1),
        })),
      };)");
  EXPECT_TRUE(marks["turned"]);
  std::set<std::string> shown;
  for (const Json& mark : marks["endless"]) {
    shown.insert(mark["mark"]);
    EXPECT_LT(mark["offBeat"].get<double>(), 0.01) << mark;
    EXPECT_NEAR(mark["beats"].get<double>(), std::round(mark["beats"].get<double>()), 0.001) << mark;
    EXPECT_TRUE(mark["steps"]) << mark;
    EXPECT_FALSE(mark["opaque"]) << mark;
  }
  // The loop would pass on an empty list, so the three marks must be among those found.
  EXPECT_THAT(shown, testing::IsSupersetOf(
                         {"task-row-glyph-running::before", "badge-dot-pulse", "note-media__loading::after"}));
}

TEST_F(RunningTask, KeepsItsRowsThroughAReloadAndIsInterruptedByACrash) {
  model.script({call_shell(3), hang()});
  page.ask("a question");
  // The second call comes after the three tools have run, so the rows then change no more.
  model.await_call(1);
  page.wait_until("document.querySelectorAll('.act-row--step').length === 2");
  const auto rows = page.texts_of(".act-row");

  page.reload();
  page.open_newest_task();
  page.wait_for(".act-row--step");
  EXPECT_EQ(page.texts_of(".act-row"), rows);

  // Killed rather than quit, so the program cannot record an end itself. The next start has to
  // find the unfinished task and mark it.
  page.kill();
  page.restart();
  page.open_newest_task();
  page.await_status("interrupted");
  EXPECT_EQ(page.text_of(".conv-error"), "the app was closed before this task finished.");
}

TEST_F(RunningTask, LeavesAThreadThatWasScrolledUpWhereItIs) {
  // The first reply fills the thread with 40 results. The gate holds the next 5 until the thread
  // has been scrolled, which makes 45.
  model.script({call_shell(40), call_shell(5).after(gate), hang()});
  page.ask("a question");
  page.wait_until("document.querySelectorAll('.act-row--tool_result').length === 40");
  page.run("window.thread = document.querySelector('.thread');");
  // Until the user scrolls, the thread follows its end, give or take 8 pixels.
  EXPECT_LE(page.evaluate("thread.scrollHeight - thread.scrollTop - thread.clientHeight"), 8);

  page.run("thread.scrollTop = 120;");
  gate.set();
  page.wait_until("document.querySelectorAll('.act-row--tool_result').length === 45");
  EXPECT_EQ(page.evaluate("thread.scrollTop"), 120);

  page.click("#sidebar-new");
  page.open_newest_task();
  // Queried again, since opening the task anew may build another element than the one kept in
  // `window.thread`.
  EXPECT_EQ(page.evaluate("document.querySelector('.thread').scrollTop"), 120);
}

TEST_F(RunningTask, DoesNotDisturbWhatIsBeingTypedElsewhere) {
  const struct {
    std::string_view opener;
    std::string_view field;
  } cases[] = {{"#sidebar-new", "#composer-input"}, {"#settings-toggle", "#settings-output-dir"}};
  for (const auto& [opener, field] : cases) {
    model.script({hang()});
    // Calls are counted over both rounds, so the count before asking is the index of the next
    // call.
    const size_t call = model.call_count();
    page.ask("a question");
    model.await_call(call);
    const Json task_id = page.evaluate("document.querySelector('.thread').dataset.agentEvents");
    page.click(opener);
    page.type(field, "ac");
    // With the caret between the two letters, the later "b" gives "abc". Had the caret jumped to
    // the end, it would be "acb".
    page.press({TestWindow::LEFT});
    page.run("window.field = document.activeElement;");

    // Cancelled over the bridge, because a click on the stop button would take the focus away.
    page.invoke("agent_task_cancel", {{"taskId", task_id}});
    page.wait_for(".task-row:first-child .task-row-glyph-cancelled");
    page.press({"b"});
    // The element must be the same one, not a copy with the same text. `&&` then gives its value.
    EXPECT_EQ(page.evaluate("field === document.activeElement && field.value"), "abc") << field;
  }
}

TEST_F(RunningTask, IsNotSentByTheEnterThatConfirmsACandidateOrAddsALine) {
  page.type("#composer-input", "ni hao");
  // Browsers report key code 229 for a key that an input method is handling, here the Enter that
  // accepts a candidate.
  page.run(R"(const confirm = { key: "Enter", keyCode: 229, bubbles: true };
              document.activeElement.dispatchEvent(new KeyboardEvent("keydown", confirm));)");
  const Json one_line = page.evaluate("document.activeElement.offsetHeight");
  page.press({TestWindow::SHIFT, TestWindow::ENTER});

  EXPECT_EQ(page.evaluate("document.activeElement.value"), "ni hao\n");
  EXPECT_GT(page.evaluate("document.activeElement.offsetHeight"), one_line);
  EXPECT_THAT(page.invoke("agent_task_list"), IsEmpty());
}

}  // namespace
}  // namespace vemra::test

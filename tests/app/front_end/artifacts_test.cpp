/*
 * Checks how the files a task leaves behind appear as cards, open in a preview panel and leave it
 * through the save dialog or the desktop's opener. Most tests begin with show_outputs, which has a
 * scripted model copy prepared files into the run's outputs and waits for the first card; preview
 * then opens one of them. The first test scripts its own calls instead, because it looks at a run
 * that has not finished.
 */
#include "ready_front_end.h"
#include "support/front_end/save_dialog.h"
#include "support/paths.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr char HANDLE[] = "[data-artifact-preview-resize]";

Reply shell(const std::string& command) {
  return call_tool("shell", {{"command", command}});
}

struct Artifacts : ReadyFrontEnd {
  // Runs a task that leaves these files in its outputs.
  void show_outputs(const std::map<std::string, std::string>& files) {
    for (const auto& [name, content] : files) write_file(home() / "made" / name, content);
    model.script({shell(fmt::format("cp -r {} outputs", home() / "made")), say("Done.")});
    page.ask("make files");
    page.await_status("completed");
    page.wait_for(".artifact-card");
  }

  void preview(std::string_view name) {
    // The name is matched against the end of the path, so ".tsv" is enough for a file whose name
    // is itself markup. It has to fit one card only.
    page.click(fmt::format("[data-artifact-preview][data-artifact-path$='{}']", name));
  }

  SaveDialog dialog{page};
};

TEST_F(Artifacts, APublishedWorkbookShowsDuringItsRunAndStaysUnderItsTurn) {
  const Reply make = shell(fmt::format("cp {} sales.xlsx", fixture_path("documents/libreoffice.xlsx")));
  const Reply publish = call_tool("publish_artifact", {{"path", "sales.xlsx"}});
  // One list serves both questions: three replies for the first, four for the second. The gate
  // holds back the first answer, so the steps before gate.set() meet a run that is still going.
  model.script({make, publish, say("Here it is.").after(gate), make, publish,
                shell("mkdir -p artifacts; touch artifacts/raw.json"), say("Here it is again.")});
  page.ask("make a workbook");

  preview("sales.xlsx");
  page.await_text(".artifact-preview td", "2024-03-05 14:30:00");
  // The cell's markup is awaited as visible text, which it would not be if it had become an image
  // element.
  page.await_text(".artifact-preview th", "<img src=x onerror=alert(1)>");
  page.click("[data-artifact-preview-sheet='0']");
  page.press({FrontEnd::LEFT});
  page.await_text(".artifact-preview th", "#DIV/0!");
  gate.set();
  page.await_status("completed");
  page.reply("once more");
  page.await_text(".conv-answer", "Here it is again.");
  page.await_status("completed");

  page.restart();
  page.open_newest_task();
  // The page has restarted, so these cards come from stored data. Both turns published the same
  // path, and each still keeps its own group.
  page.wait_until("document.querySelectorAll('.turn:has(> .artifact-cards)').length === 2");
  // raw.json was written but not published, so it sits in this folded group, which is opened
  // before its card is read.
  page.click(".artifact-intermediates > summary");
  page.await_text(".artifact-intermediates .artifact-card", "raw.json");
  EXPECT_THAT(page.texts_of(".artifact-card__name"), ElementsAre("sales.xlsx", "sales.xlsx", "raw.json"));
}

TEST_F(Artifacts, EachKindShowsInThePanelAndRunsNoScript) {
  // Any handler or script that runs sets window.ran, which the check after the last preview looks
  // for.
  const std::string hostile = "<img src=x onerror=window.ran=1>";
  show_outputs({{"a.md", "# Title\n" + hostile + "<script>window.ran=1</script>"},
                {"a.html", hostile},
                {hostile + ".tsv", "one\ttwo,three\n" + hostile},
                {"a.json", R"({"id":7301234567890123456})"},
                {"a.png", read_file(fixture_path("../../app/config/icons/vemra-128.png"))},
                {"a.pdf", read_file(fixture_path("documents/report.pdf"))},
                {"broken.xlsx", "no workbook"}});

  // The TSV line splits at its tab only, so "two,three" stays one cell. It is the third heading
  // because one heading cell stands before the file's own columns.
  const std::array<std::string, 3> cases[] = {
      {"a.md", ".artifact-preview__markdown h1", "Title"},
      {"a.html", ".artifact-preview__text", hostile},
      {".tsv", ".artifact-preview th:nth-child(3)", "two,three"},
      {"a.json", ".artifact-preview__text", "{\n  \"id\": 7301234567890123456\n}"},
      {"broken.xlsx", ".artifact-preview__state--error", "invalid Excel workbook"},
  };
  for (const auto& [name, selector, text] : cases) {
    preview(name);
    page.await_text(selector, text);
  }
  preview("a.png");
  // A width of 128 means the picture was decoded, and a window.length of 1 that the PDF got a
  // frame of its own.
  page.wait_until("document.querySelector('.artifact-preview__image')?.naturalWidth === 128");
  preview("a.pdf");
  page.wait_until("window.length === 1");
  EXPECT_EQ(page.evaluate("'ran' in window"), false);

  page.click("[data-artifact-preview-close]");
  page.wait_until_gone(".artifact-preview");
  // Closing gives the focus back to the button that opened the last preview, a.pdf.
  EXPECT_EQ(page.evaluate("document.activeElement.ariaLabel"), "preview a.pdf");
}

TEST_F(Artifacts, ASlowPreviewNeverReplacesALaterOneAndAChangedFileClosesIt) {
  // 20 << 20 is 20,971,520 bytes, enough to keep the first preview busy while the second is
  // clicked.
  show_outputs({{"slow.pdf", std::string(20 << 20, 'x')}, {"soon.txt", "the later one"}});
  // Answers come in order of completion, so one more large read outlasts the first.
  page.run(R"(const [slow, soon] = document.querySelectorAll("[data-artifact-preview]");
              slow.click();
              soon.click();
              const { artifactPreview: taskId, artifactPath: path } = slow.dataset;
              await __VEMRA__.invoke("agent_task_artifact_preview", { taskId, path });)");
  page.await_text(".artifact-preview__text", "the later one");

  // The open preview no longer matches the file on disk, and opening the task again makes the page
  // notice.
  write_file(page.run_dir() / "outputs/soon.txt", "changed");
  page.open_newest_task();
  page.wait_until_gone(".artifact-preview");
}

TEST_F(Artifacts, ThePanelsWidthSurvivesARestart) {
  show_outputs({{"a.txt", "a"}});
  preview("a.txt");
  page.wait_until("document.querySelector('.artifact-preview__resize').ariaValueMax < 1200");
  // Measured before the key press. One press of the right arrow takes 32 pixels off, so a panel of
  // 600 has to come back after the restart with 568.
  const int before = page.evaluate("document.querySelector('.artifact-preview').offsetWidth");
  page.run("document.querySelector(args).focus()", HANDLE);
  page.press({FrontEnd::RIGHT});

  page.restart();
  page.open_newest_task();
  preview("a.txt");
  EXPECT_EQ(page.evaluate("document.querySelector('.artifact-preview').offsetWidth"), before - 32);
}

TEST_F(Artifacts, SaveAsGoesThroughTheRealDialogWhichAsksBeforeReplacing) {
  show_outputs({{"a.txt", "the artifact"}});
  const Path destination = home() / "copy.txt";
  write_file(destination, "old");

  // The question is the one window without a title.
  dialog.save_as(destination, [&] { return dialog.xdotool({"getwindowname", dialog.windows().back()}) == "\n"; });
  // The old content has to survive until the question is answered; alt+r then agrees to the
  // replacement.
  EXPECT_EQ(read_file(destination), "old");
  dialog.xdotool({"key", "alt+r"});
  page.wait_until_gone(".artifact-menu[open]");
  EXPECT_EQ(read_file(destination), "the artifact");

  dialog.open();
  dialog.xdotool({"key", "alt+c"});
  page.wait_until_gone(".artifact-menu[open]");

  // No file can be created in /proc, so saving fails after the dialog has closed and only one
  // window is left. The menu stays open to show the error.
  dialog.save_as("/proc/unwritable.txt", [&] { return dialog.windows().size() == 1; });
  page.await_text(".artifact-menu[open] [role=alert]", "could not save the file. try another folder.");

  // A dialog that is still open must not keep the program from quitting.
  dialog.open();
  EXPECT_TRUE(page.quit().succeeded());
}

TEST_F(Artifacts, TheMenuSaysWhenNothingCanShowTheFile) {
  show_outputs({{"a.txt", "a"}});
  // Stands in for the desktop's opener and fails with a non-zero exit code, so that revealing the
  // file has to report an error.
  install_script("xdg-open", "exit 3");
  page.click(".artifact-menu > summary");
  page.click("[data-artifact-reveal]");
  page.await_text(".artifact-menu[open] [role=alert]", "could not show the file. use save as… instead.");
  page.press({FrontEnd::ESCAPE});
  page.wait_until_gone(".artifact-menu[open]");
}

}  // namespace
}  // namespace vemra::test

/*
 * Gives the tool tests a served site, a browser tab and a run context, and calls tools by name as
 * a run would. Each call passes its input through the tool's own defaults and parses the text that
 * comes back. The helpers read results from the artifact and from the run's recorded notes.
 */
#pragma once

#include "media/background.h"
#include "sites/xhs/history/history_store.h"
#include "sites/xhs/tools/tool_sets.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/json_file.h"

namespace vemra::test {

// The site's tools on a tab of a real browser, called as a task's run calls them.
class XhsTools : public testing::Test {
 protected:
  XhsTools() { context_.media_generation = begin_background_media_generation(context_.run_dir); }
  ~XhsTools() override {
    // Cancelling first keeps the wait from hanging on a video that the site holds back. Both come
    // before the members are destroyed, while the server and tab still exist.
    cancel_all_background_media();
    wait_for_stopped_background_media();
  }

  // From the full set, unless `use_default_set` was called.
  Json call(std::string_view name, const Json& input = Json::object()) {
    const Tool& tool = *find_tool(tools_, name);
    // Each call gets its own numbered directory, so afterwards tool_dir points to the statistics
    // of the latest call.
    context_.tool_dir = context_.run_dir / "tools" / std::to_string(++context_.current_step);
    return parse_json(tool.call(tool.effective_input(input), context_).flat_text());
  }
  void use_default_set() { tools_ = xhs::xhs_macro_tools_with_llm_provider(tab_.page(), nullptr); }

  Json search(size_t notes, Json more = Json::object()) {
    // emplace keeps a caller's num_comments, whereas update overwrites any query or num_notes
    // given in `more`.
    more.emplace("num_comments", 0);
    more.update({{"query", "咖啡"}, {"num_notes", notes}});
    return call("search", more);
  }
  Json get_notes(size_t notes, Json more = Json::object()) {
    more.emplace("num_comments", 0);
    for (size_t index = 0; index < notes; ++index) {
      more["notes"].push_back({{"note_id", site_.note(index).id}, {"xsec_token", site_.note(index).token}});
    }
    return call("get_notes", more);
  }

  static Json artifact_of(const Json& lean) { return read_json_file(text_at(member(lean, "artifact"), "path")); }
  Json archived(size_t index) { return context_.notes().recorded_note(site_.note(index).id); }
  Json video_of(size_t index) { return archived(index)["media"][0]; }
  // Must run before the note is read.
  void make_video(size_t index, SiteVideo video) {
    site_.edit_note(index, [&](SiteNote& note) { note.video = video; });
  }

  std::vector<std::string> ids(std::initializer_list<size_t> indexes) const {
    std::vector<std::string> found;
    for (const size_t index : indexes) found.push_back(site_.note(index).id);
    return found;
  }
  std::vector<std::string> archived_ids() const {
    std::vector<std::string> found;
    for (const Json& record : load_notes(context_.run_dir)) found.push_back(record["note_id"]);
    return found;
  }

  // Declared first because the site and the tab are built on it, and so destroyed after them.
  TlsServer server_;
  XhsSite site_{server_};
  TestTab tab_{server_};
  ToolContext context_{"run", home() / "run"};
  Tools tools_ = xhs::xhs_tools_with_llm_provider(tab_.page(), nullptr);
};

}  // namespace vemra::test

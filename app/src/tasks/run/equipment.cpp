/*
 * Turns a run's setting into what the agent loop needs: a list of tools and a text of
 * instructions. `build_run_tools` has to come first, because the sign-in notes that it collects
 * become sections of the text that `build_run_instructions` joins. Both look up the registry rows
 * of the sites, and both take a null page to mean a run without a browser, which gets no tab tools
 * and no browser sections.
 */
#include "tasks/run/equipment.h"

#include "agent/local/local_tools.h"
#include "embedded/run_instructions.h"
#include "sites/common/login_wait.h"
#include "sites/common/skills/learning_tools.h"
#include "sites/registry.h"
#include "util/text.h"

namespace vemra {
namespace {

// Takes expanded ids: `value()` throws for one that has no row in the registry.
std::vector<NativeSiteAdapter> rows_of(const std::vector<std::string>& site_ids) {
  std::vector<NativeSiteAdapter> rows;
  for (const std::string& id : site_ids) rows.push_back(find_native_site_adapter(id).value());
  return rows;
}

// The name comes without its extension: "citing" reads the entry "citing.md".
std::string section(std::string_view name) {
  return std::string(embedded::RUN_INSTRUCTIONS.at(fmt::format("{}.md", name)));
}

std::string sign_in_section(const PageSession& page) {
  const bool can_sign_in = !page.is_remote_browser() || interactive_remote_login_enabled();
  return section(can_sign_in ? "sign_in_wait" : "sign_in_unavailable");
}

std::string sources_section(const std::vector<NativeSiteAdapter>& sites) {
  std::vector<std::string> entries;
  for (const NativeSiteAdapter& site : sites)
    entries.push_back(site.start_url.empty() ? std::string(site.id) : fmt::format("{} ({})", site.id, site.start_url));
  // The template is read while running, so `fmt::runtime` is needed to pass the compile-time check
  // of formats. A stray brace in that text would throw here.
  return fmt::format(fmt::runtime(section("selected_sources")), join(entries, ", "));
}

// A site's plain instructions describe its full set of tools, which a run has only when they are browserless.
std::string site_section(const NativeSiteAdapter& site) {
  if (site.alt_instructions) return site.alt_instructions("");
  return site.browserless_tools && site.instructions ? site.instructions("") : "";
}

void add_tools(RunTools& tools, Tools added) {
  std::ranges::move(added, std::back_inserter(tools.all));
}

void add_tab_tools(RunTools& tools, Tools added) {
  // The names are copied before the tools are moved out of `added`.
  for (const Tool& tool : added) tools.using_tab.insert(tool.name);
  add_tools(tools, std::move(added));
}

}  // namespace

RunTools build_run_tools(const RunSetting& setting) {
  const std::vector<NativeSiteAdapter> sites = rows_of(setting.sites);
  RunTools tools;
  for (const NativeSiteAdapter& site : sites) {
    // These need no tab, so they are added with or without a page.
    if (site.browserless_tools) add_tools(tools, site.browserless_tools(setting.request, setting.language));
  }
  add_tools(tools, local_agent_tools());
  if (setting.page) {
    for (const NativeSiteAdapter& site : sites) {
      if (site.alt_tools) add_tab_tools(tools, site.alt_tools(setting.page, setting.backend));
      if (!site.run_sign_in) continue;
      RunSignIn sign_in = site.run_sign_in(setting.page, !setting.automatic_sources);
      // The note is kept for automatic sources too, where the site is told not to read its
      // sign-in.
      tools.sign_in_notes.push_back(std::move(sign_in.note));
      if (sign_in.notice) tools.notices.push_back(std::move(*sign_in.notice));
    }
    add_tab_tools(tools, scoped_site_learning_tools(setting.page, setting.sites));
  }
  for (const RunExtension& extension : setting.extensions) add_tools(tools, extension.tools(setting.conversation_dir));
  return tools;
}

std::string build_run_instructions(const RunSetting& setting, const RunTools& tools, const std::string& context_note) {
  const std::vector<NativeSiteAdapter> sites = rows_of(setting.sites);
  std::vector<std::string> sections;
  const auto add = [&](std::string_view text) {
    // Blank sections are dropped, so a site without instructions or an empty context note leaves
    // no gap between the others.
    if (!is_blank(text)) sections.emplace_back(trim(text));
  };

  if (setting.page) {
    add(section("browser_routing"));
    add(sign_in_section(*setting.page));
  }
  add(section("citing"));
  for (const RunExtension& extension : setting.extensions) add(extension.instructions);
  add(sources_section(sites));
  for (const NativeSiteAdapter& site : sites) add(site_section(site));
  for (const std::string& note : tools.sign_in_notes) add(note);
  add(context_note);
  return join(sections, "\n\n");
}

}  // namespace vemra

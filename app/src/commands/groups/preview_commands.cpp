/*
 * Serves previews of GitHub links and podcast episodes, and lets the page load files from the
 * GitHub cache folder.
 */
#include "commands/groups/groups.h"
#include "sites/github/preview/previews.h"
#include "sites/podcast/preview.h"

namespace vemra {

void add_preview_commands(Application& app) {
  app.local_files.allow(github::cache_root());
  // One object serves all GitHub previews; the command keeps it alive.
  const auto previews = std::make_shared<github::Previews>();
  app.commands.add("github_preview", Lane::Immediate, [previews](const Arguments& given) {
    const std::string url = given.string("url");
    // Without the argument, no refresh is asked for.
    return previews->read(url, given.optional_boolean("refresh").value_or(false));
  });
  app.commands.add("podcast_preview", Lane::Immediate, [](const Arguments& given) {
    const std::string slug = given.string("slug");
    const std::string section = given.string("section");
    return podcast::read_preview(slug, section, given.string("language"));
  });
}

}  // namespace vemra

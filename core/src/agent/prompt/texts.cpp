#include "agent/prompt/texts.h"

#include "embedded/agent_files.h"
#include "util/text.h"

namespace vemra {

std::string_view prompt_file(std::string_view name) {
  return trim_end(embedded::AGENT_FILES.at(fmt::format("prompt/{}.md", name)));
}

}  // namespace vemra

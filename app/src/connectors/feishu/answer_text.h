// An answer as it leaves for Feishu.
#pragma once

#include <string>
#include <string_view>

#include "tasks/snapshot.h"

namespace vemra::feishu {

// Turns each citation `[label](note:ID)` of an archived post into a link to the post's page.
std::string hydrate_note_links(const AgentTaskSnapshot& task, std::string_view markdown);

// At most 80 chars of the task's text.
std::string compact_title(std::string_view text);

// No argument of a program can hold a NUL, so it becomes U+FFFD.
std::string without_nul(std::string_view text);

}  // namespace vemra::feishu

// Models like to end with "the Excel report is ready for download" when no file was ever published.
#pragma once

#include <string>
#include <string_view>

#include "agent/deliverables/kinds.h"

namespace vemra {

// The kinds of file that the text says were produced, each once.
DeliverableKinds claimed_artifact_kinds(std::string_view text);

// The summary without the sentences that claim a file, after a note in the task's language that there is none.
std::string artifact_claim_free_fallback(std::string_view task, std::string_view summary);

}  // namespace vemra

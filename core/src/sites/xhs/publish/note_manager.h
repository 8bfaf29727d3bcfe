// The creator's list of notes, which is read to its end before the publish click and again after it. The difference is
// the note that the click created.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cdp/page/page_session.h"
#include "sites/common/actions/receipt.h"

namespace vemra::xhs {

std::string note_manager_url();

// The ids of all the account's notes, sorted, and never a part of them. It reads in a tab of its own.
std::vector<std::string> collect_precommit_note_ids(const PageSession& page, std::string_view actor_id);

// Reads the note manager that the tab shows until it can name the one new note that has the title and was published
// around the receipt's reservation. Gives {note_id, title, published_at, cover_src, …}.
Json wait_for_manager_note(const PageSession& page, const ActionReceipt& receipt, std::string_view title);

}  // namespace vemra::xhs

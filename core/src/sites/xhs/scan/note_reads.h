// The two ways in which a scan reads one note. Neither fails: the item tells what went wrong. A note that was read is
// in the history and the archive when they return.
#pragma once

#include "sites/xhs/entities/card.h"
#include "sites/xhs/scan/scan.h"
#include "sites/xhs/scan/statistics.h"

namespace vemra::xhs {

// Clicks the card and leaves the note open, unless the history already has all that the scan wants of it.
ScannedNote scan_card_note(Scan& scan, const XhsNoteCard& card);
// Goes to the note's own page.
ScannedNote scan_direct_note(Scan& scan, const DirectNoteRef& reference, size_t source_position);

}  // namespace vemra::xhs

// Background downloads that an earlier process left on their way, because it was killed, crashed or lost its power.
#pragma once

#include <string_view>

#include "util/path.h"

namespace vemra {

// The error of an item whose download was left so, which otherwise reads as a download that failed.
inline constexpr std::string_view INTERRUPTED_DOWNLOAD = "interrupted: Vemra stopped before the download finished";

// Marks each item of the run's archive that still reads as loading as failed, and removes the partial files in the
// run's media folders. Only the first call for a run looks at it. A run that began its background media in this process
// is left alone: its downloads may go on, and however they end they take back their own marks.
void settle_interrupted_downloads(const Path& run_dir);

}  // namespace vemra

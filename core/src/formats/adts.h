#pragma once

#include <chrono>

#include "async/clock.h"
#include "util/path.h"

namespace vemra {

// Copies at most `limit` of the first AAC track of an MP4 file into an ADTS stream, which any AAC decoder reads without
// a container, and gives the length of what it copied. A failure leaves `output` as it was.
Duration demux_aac_to_adts(const Path& input, const Path& output, std::chrono::seconds limit);

}  // namespace vemra

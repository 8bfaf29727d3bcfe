// Cancellable waits on descriptors.
#pragma once

#include <poll.h>

#include <span>

namespace vemra {

// Waits until one of `watched` is ready, and fills in `revents` as poll(2) does. Negative descriptors are passed over.
// Cancelled work never gets an answer, so a peer that sends without end cannot hold it.
void wait_until_ready(std::span<pollfd> watched);
// Both also return at the end of the stream and on an error.
void wait_until_readable(int descriptor);
void wait_until_writable(int descriptor);

// Makes writing to a closed pipe or socket an error rather than the end of the process. Children are not affected.
void ignore_broken_pipes();

}  // namespace vemra

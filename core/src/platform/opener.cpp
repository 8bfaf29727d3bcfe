#include "platform/opener.h"

#include "async/cancellation.h"
#include "platform/child_process.h"

namespace vemra {

void open_with_default_application(std::string_view target) {
  if (target.starts_with('-')) throw Error("refusing to open something that reads as an option");
  ChildProcess opener({.program = "xdg-open", .arguments = {std::string(target)}});
  // The application that it starts is in its process group.
  opener.release();
  const auto status = try_within(2s, [&] { return opener.wait(); });
  if (status && !status->succeeded()) throw Error(status->to_string());
}

}  // namespace vemra

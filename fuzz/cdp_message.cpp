// A message from the browser: the reply to an evaluation, a target's description, an accessibility tree.
#include "cdp/connection/targets.h"
#include "cdp/page/evaluation_reply.h"
#include "cdp/snapshots/ax_tree.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto message = vemra::try_parse_json(vemra::text_of(data, size));
  if (!message || !message->is_object()) return 0;
  const vemra::Json& result = vemra::member(*message, "result");
  try {
    (void)vemra::to_json_text(vemra::evaluation_value(result));
  } catch (const vemra::Error&) {
  }
  (void)vemra::read_page_target(vemra::member(*message, "params", "targetInfo"));
  (void)vemra::to_json_text(vemra::compact_ax_tree(result));
  return 0;
}

// A write receipt, stored before the click and read back to learn whether something was sent.
#include "sites/common/actions/receipt.h"

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const vemra::ActionReceipt receipt = vemra::parse_action_receipt(vemra::text_of(data, size));
    (void)vemra::parse_action_receipt(vemra::to_pretty_json(vemra::OrderedJson(receipt)));
  } catch (const vemra::Error&) {
  }
  return 0;
}

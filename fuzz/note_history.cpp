// xhs/history.json, the notes that the agent has read.
#include "sites/xhs/history/history_store.h"
#include "stored_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vemra::Path file = vemra::store_input(data, size, "history.json");
  const vemra::xhs::XhsHistoryStore store(file);
  // One card for each entry of the snapshot, so that annotate_cards looks up ids that the store
  // does hold.
  vemra::Json cards = vemra::Json::array();
  for (const auto& [note_id, entry] : store.snapshot()) cards.push_back({{"note_id", note_id}});
  store.annotate_cards(cards);
  return 0;
}

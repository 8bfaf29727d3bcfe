// A page from anyone, and a selector of a site's skill package on its first line.
#include "formats/html/document.h"
#include "formats/html/selector.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = vemra::text_of(data, size);
  const size_t newline = std::min(text.find('\n'), text.size());
  try {
    const vemra::HtmlDocument document(text.substr(newline), {"script", "style"});
    (void)document.root().text();
    (void)vemra::outer_html(document.root());
    (void)vemra::select_outermost(document.root(), text.substr(0, newline));
    (void)vemra::selected_text(document.root(), text.substr(0, newline));
  } catch (const vemra::Error&) {
  }
  return 0;
}

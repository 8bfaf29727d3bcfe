// XML from anyone: feeds, and the parts of office files.
#include "formats/xml.h"

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t length = 0;
  const auto visit = [&](const vemra::XmlEvent& event) {
    length += event.name.size() + event.text.size();
    for (const vemra::XmlAttribute& attribute : event.attributes) length += attribute.value.size();
    return true;
  };
  // Both settings run on the same input. The try sits inside the loop, so an Error raised while
  // doctypes are refused still lets the pass that allows them run.
  for (const bool allow_doctype : {false, true}) {
    try {
      vemra::read_xml(vemra::text_of(data, size), visit, {.allow_doctype = allow_doctype});
    } catch (const vemra::Error&) {
    }
  }
  return 0;
}

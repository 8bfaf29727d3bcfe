/*
 * Feeds documents to read_xml and compares the events its visitor receives, followed by the
 * failure if one comes. trace() writes both into one string, so the tests can check the order of
 * events and how far the reader got before it gave up. Further tests cover entities behind a
 * document type declaration and the two ways in which a visitor can end the reading.
 */
#include "formats/xml.h"

#include "support/expectations.h"
#include "support/packages/packages.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// The events in a short form, and then the failure if there is one.
std::string trace(std::string_view document, XmlOptions options = {}) {
  std::string seen;
  const auto note = [&](const XmlEvent& event) {
    if (event.kind == XmlEvent::Kind::Start) seen += fmt::format("({}:{}", event.prefix, event.name);
    for (const auto& [name, value] : event.attributes) seen += fmt::format(" {}={}", name, value);
    if (event.kind == XmlEvent::Kind::Text) seen += fmt::format("'{}'", event.text);
    if (event.kind == XmlEvent::Kind::Cdata) seen += fmt::format("[{}]", event.text);
    if (event.kind == XmlEvent::Kind::End) seen += ")";
    return true;
  };
  // Events seen before the failure are kept in the string. Only XmlError is turned into text;
  // anything else passes through to the test.
  try {
    read_xml(document, note, options);
  } catch (const XmlError& failure) {
    seen += fmt::format(" ! {}", failure.what());
  }
  return seen;
}

TEST(Xml, GivesTagsAndWholeDecodedTexts) {
  // Attribute names lose their prefix, so x:k comes out as k. The comment neither produces an
  // event nor splits the text around it, whereas CDATA is an event of its own.
  EXPECT_EQ(trace(R"(<a x:k="1&amp;2"><p:b/> t&lt;&#x4E2D;<!-- c -->u<![CDATA[<&>]]></a>)"),
            "(:a k=1&2(p:b)' t<中u'[<&>])");
  EXPECT_EQ(trace("<?xml version='1.0' encoding='GBK'?><a>\xD6\xD0</a>"), "(:a'中')");
  // 20,000 characters of three bytes make 60,000 bytes, enough to show whether a long text still
  // arrives as one event.
  const std::string long_text = repeated("长", 20'000);
  EXPECT_EQ(trace("<a>" + long_text + "</a>"), "(:a'" + long_text + "')");
}

TEST(Xml, ReportsAFaultAfterTheEventsBeforeIt) {
  // The second string is only the beginning of the trace. It stops at " ! " where just the
  // position of the failure matters, and is empty where only failing counts. With 100,000 nested
  // elements, 256 are reported and the next one is refused.
  const std::pair<std::string, std::string> cases[] = {
      {"", " ! "},
      {"<a><b/>", "(:a(:b) ! the document ends inside an element"},
      {"<a><b/></c>", "(:a(:b) ! Opening and ending tag mismatch"},
      {"<a/><a/>", "(:a) ! Extra content"},
      {"<a><b k=1/></a>", "(:a ! "},
      {"<a>\xFF</a>", "(:a ! "},
      {"<?xml version='1.0' encoding='GBK'?><a>\x81\x20</a>", ""},
      {"<!DOCTYPE a><a/>", " ! a document type declaration is not allowed"},
      {repeated("<a>", 100'000), repeated("(:a", 256) + " ! elements are nested"},
  };
  for (const auto& [document, expected] : cases)
    EXPECT_THAT(trace(document), testing::AllOf(StartsWith(expected), HasSubstr(" ! "))) << document.substr(0, 60);
}

TEST(Xml, ExpandsNoEntityEvenWhereADoctypeIsAllowed) {
  write_file(home() / "secret", "SECRET");
  // Both entities lead to the same word, one inline and one through a file that really exists, so
  // a single search for SECRET catches either kind of expansion.
  const std::string doctype =
      fmt::format(R"(<!DOCTYPE a [<!ENTITY in "SECRET"><!ENTITY out SYSTEM "file://{}">]>)", home() / "secret");
  EXPECT_EQ(trace(doctype + "<a>1</a>", {.allow_doctype = true}), "(:a'1')");
  for (const char* body : {"<a>&in;</a>", "<a>&out;</a>", "<a k='&in;'/>"})
    EXPECT_THAT(trace(doctype + body, {.allow_doctype = true}),
                testing::AllOf(HasSubstr(" ! "), Not(HasSubstr("SECRET"))));
}

TEST(Xml, TheVisitorEndsTheReadingByAnswerOrByFailure) {
  // Answering false at <b> ends the reading before the mismatched end tag is reached, so no error
  // arises.
  EXPECT_NO_THROW(read_xml("<a><b/></broken>", [](const XmlEvent& event) { return !event.starts("b"); }));
  // The visitor's own exception comes out with its message unchanged and is not replaced by a
  // parse error.
  EXPECT_EQ(error_of([] { read_xml("<a></broken>", [](const XmlEvent&) -> bool { throw Error("mine"); }); }), "mine");
}

}  // namespace
}  // namespace vemra::test

#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "llm/message.h"

namespace vemra {

// What tool results proved: the posts and authors that each artifact holds, and the web pages that were read.
class ToolEvidence {
 public:
  // Oldest first, so that a call comes before its result.
  void collect(const Message& message);
  // Sections to append to a summary. Empty when there is no evidence.
  std::string markdown() const;

 private:
  struct WebPage {
    std::string title;
    std::string excerpt;

    size_t length() const;
  };

  void collect_artifact(const Json& result);
  void collect_web_page(const Json& result);
  std::string artifacts_markdown() const;
  std::string web_pages_markdown() const;

  std::set<std::string> web_read_calls_;
  // Ids with their titles or names, by the artifact's path.
  std::map<std::string, std::set<std::pair<std::string, std::string>>> artifacts_;
  // By address.
  std::map<std::string, WebPage> web_pages_;
};

}  // namespace vemra

#include "support/stored_files.h"

#include "support/expectations.h"
#include "util/files.h"
#include "util/json.h"
#include "util/text.h"

namespace vemra::test {

void expect_stored_files_parse(const Path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const Path& path = entry.path();
    EXPECT_THAT(path.filename().native(), Not(HasSubstr(".damaged-"))) << "a stored file did not parse";
    if (!entry.is_regular_file() || contains_any(path.native(), {"/webview/"})) continue;
    if (path.extension() == ".json") {
      EXPECT_NO_THROW(parse_json(read_file(path))) << path;
    } else if (path.extension() == ".jsonl") {
      const std::string text = read_file(path);
      for (const std::string_view line : split_lines(text)) {
        if (!line.empty()) {
          EXPECT_NO_THROW(parse_json(line)) << path << ": " << line;
        }
      }
    }
  }
}

}  // namespace vemra::test

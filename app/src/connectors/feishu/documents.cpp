#include "connectors/feishu/documents.h"

#include <fcntl.h>

#include "async/cancellation.h"
#include "connectors/feishu/accounts.h"
#include "connectors/feishu/answer_text.h"
#include "connectors/feishu/cli.h"
#include "util/files.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra::feishu {
namespace {

constexpr int MAX_NAME_ATTEMPTS = 100;

Path export_directory(const Path& run_dir) {
  std::error_code failure;
  fs::create_directories(run_dir, failure);
  if (failure) throw Error("无法准备飞书导出目录：{}", failure.message());
  Path directory = fs::canonical(run_dir, failure);
  if (failure) throw Error("无法解析飞书导出目录：{}", failure.message());
  return directory;
}

Path write_export_file(const Path& directory, std::string_view markdown) {
  for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS; ++attempt) {
    const Path path = directory / fmt::format(".vemra-feishu-export-{}-{}.md", unix_millis(), attempt);
    try {
      const Descriptor file = open_file(path, O_WRONLY | O_CREAT | O_EXCL);
      ScopeExit discard([&] { fs::remove(path); });
      write_all(file, markdown, path);
      discard.dismiss();
      return path;
    } catch (const SystemError& failure) {
      if (failure.code() != EEXIST) throw Error("无法准备飞书导出内容：{}", failure.what());
    }
  }
  throw Error("无法生成唯一的飞书导出文件");
}

FeishuDocument document_from(const Json& reply, std::string title) {
  const Json document = member(data_of(reply), "document");
  if (!document.is_object()) throw Error("飞书已返回成功，但响应里没有 document");
  FeishuDocument created{text_at(document, "document_id"), text_at(document, "url"), std::move(title)};
  if (created.document_id.empty() || created.url.empty()) throw Error("飞书已创建文档，但响应里缺少文档 ID 或链接");
  return created;
}

}  // namespace

void to_json(OrderedJson& json, const FeishuDocument& document) {
  json = {{"document_id", document.document_id}, {"url", document.url}, {"title", document.title}};
}

FeishuDocument export_task(const SharedAnswer& answer) {
  require_connected(answer.profile);
  wait_for_scopes(answer.profile, "docx:document:create", "创建飞书文档");
  const AgentTaskSnapshot& task = answer.known_task();
  if (is_blank(answer.content)) throw Error("这个答案没有可导出的内容");
  if (!task.run_dir) throw Error("这个任务没有运行产物目录");

  const Path file = write_export_file(export_directory(*task.run_dir), hydrate_note_links(task, answer.content));
  const ScopeExit remove_file([&] { fs::remove(file); });
  const std::string title = compact_title(task.task);
  const CliOutput run = run_cli_as(answer.profile,
                                   {"docs", "+create", "--as", "user", "--doc-format", "markdown", "--title", title,
                                    "--content", "@./" + file.filename().native(), "--format", "json"},
                                   {.directory = file.parent_path()});
  return document_from(require_cli_success(run), title);
}

}  // namespace vemra::feishu

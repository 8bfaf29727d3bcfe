#pragma once

#include <string>

#include "connectors/feishu/shared_answer.h"

namespace vemra::feishu {

struct FeishuDocument {
  std::string document_id;
  std::string url;
  std::string title;
};

void to_json(OrderedJson& json, const FeishuDocument& document);

// Creates a document of the answer, titled after its task.
FeishuDocument export_task(const SharedAnswer& answer);

}  // namespace vemra::feishu

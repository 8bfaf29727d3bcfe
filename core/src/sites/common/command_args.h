// The arguments that the commands of many sites take. Each command gives its own help text.
#pragma once

#include <string_view>

#include "sites/common/adapter.h"

namespace vemra::command_args {

constexpr CommandArg positional(std::string_view key, std::string_view value_name, std::string_view help) {
  return {"", key, value_name, help, CommandArg::Kind::Text, true};
}

constexpr CommandArg num_notes(std::string_view help) {
  return {"num-notes", "num_notes", "N", help, CommandArg::Kind::Number};
}

constexpr CommandArg num_comments(std::string_view help) {
  return {"num-comments", "num_comments", "N", help, CommandArg::Kind::Number};
}

constexpr CommandArg download_media(std::string_view help) {
  return {"download-media", "download_media", "DOWNLOAD_MEDIA", help, CommandArg::Kind::Switch};
}

constexpr CommandArg ocr(std::string_view help) {
  return {"ocr", "ocr", "OCR", help, CommandArg::Kind::Switch};
}

constexpr CommandArg transcribe_audio(std::string_view help) {
  return {"transcribe-audio", "transcribe_audio", "TRANSCRIBE_AUDIO", help, CommandArg::Kind::Switch};
}

constexpr CommandArg preview(std::string_view help) {
  return {"preview", "preview", "PREVIEW", help, CommandArg::Kind::Switch};
}

}  // namespace vemra::command_args

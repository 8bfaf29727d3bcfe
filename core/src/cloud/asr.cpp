#include "cloud/asr.h"

#include <fcntl.h>

#include "async/sleep.h"
#include "async/time_budget.h"
#include "cloud/client.h"
#include "net/download.h"
#include "net/upload.h"
#include "util/encoding.h"
#include "util/json_fields.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t MAX_UPLOAD_BYTES = 128 << 20;
constexpr Duration UPLOAD_LIMIT = 600s;
constexpr Duration POLL_INTERVAL = 1s;
constexpr int MAX_FAILED_POLLS = 3;
constexpr size_t MAX_ERROR_CHARS = 300;

constexpr std::pair<std::string_view, std::string_view> CONTENT_TYPES[] = {
    {".mp3", "audio/mpeg"},  {".m4a", "audio/mp4"}, {".wav", "audio/wav"},
    {".flac", "audio/flac"}, {".ogg", "audio/ogg"}, {".opus", "audio/ogg"},
};

struct Upload {
  // "/v1/asr/tasks/ID"
  std::string task_path;
  std::string url;
  HttpHeaders headers;
};

struct TaskState {
  std::string status;
  std::string transcript;
  std::string error;
  int64_t provider_latency_ms = 0;
};

std::string_view audio_content_type(const Path& path) {
  for (const auto& [extension, type] : CONTENT_TYPES) {
    if (equals_ignoring_ascii_case(path.extension().native(), extension)) return type;
  }
  return "audio/aac";
}

std::string upload_name(const Path& path) {
  const std::string name = path.filename();
  return !name.empty() && is_valid_utf8(name) ? name : "audio.aac";
}

uint64_t upload_size(const Path& path) {
  std::error_code failure;
  const uint64_t size = fs::file_size(path, failure);
  if (failure) throw SystemError(fmt::format("failed to read metadata for {}", path), failure.value());
  if (size > MAX_UPLOAD_BYTES) throw Error("audio upload is too large: {} bytes exceeds the 128 MiB limit", size);
  return size;
}

template <typename Send>
HttpResponse without_address(Send&& send) {
  try {
    return send();
  } catch (const TransportError& failure) {
    throw Error("error sending request: {}", failure.reason());
  }
}

HttpResponse ask(HttpRequest request) {
  request.timeout = NO_LIMIT;
  return without_address([&] { return http_send(request); });
}

HttpResponse successful(HttpResponse response) {
  if (!response.is_success()) throw HttpStatusError(response);
  return response;
}

Upload read_upload(const Json& body) {
  Upload upload{
      .task_path = "/v1/asr/tasks/" + percent_encode(required_text(body, "task_id"), ":@=+,"),
      .url = required_text(body, "upload_url"),
  };
  const Json& headers = member(body, "headers");
  if (!headers.is_object()) throw Error("headers is missing or not an object");
  for (const auto& header : headers.items()) {
    upload.headers.emplace_back(header.key(), required_text(headers, header.key()));
  }
  return upload;
}

Upload request_upload(const CloudAccess& cloud, const AudioFile& audio, uint64_t size) {
  HttpRequest request = cloud.request("POST", "/v1/asr/upload-url");
  request.json = Json{
      {"filename", upload_name(audio.path)},
      {"content_type", audio_content_type(audio.path)},
      {"size_bytes", size},
      {"duration_s", std::max<int64_t>(audio.length.count(), 0)},
      {"client_task_id", audio.client_task_id},
  };
  const HttpResponse response = ask(std::move(request));
  if (response.status >= 401 && response.status <= 403) {
    throw CloudAsrAccessRejected("cloud ASR access was rejected before upload ({})", response.status_text());
  }
  return decode_body(successful(response), read_upload);
}

void put_audio(const Upload& upload, const Path& path, uint64_t size) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) throw SystemError(fmt::format("failed to open {} for upload", path));
  const HttpRequest request{.method = "PUT", .url = upload.url, .headers = upload.headers, .timeout = UPLOAD_LIMIT};
  successful(without_address([&] { return http_upload(request, {file.get(), size}); }));
}

TaskState read_task_state(const Json& body) {
  return {
      .status = required_text(body, "status"),
      .transcript = text_at(body, "transcript"),
      .error = string_at(body, "error").value_or("unknown error"),
      .provider_latency_ms = required_integer(body, "provider_latency_ms"),
  };
}

TaskState poll_task(const CloudAccess& cloud, const Upload& upload) {
  for (int failures = 0;; sleep_for(POLL_INTERVAL)) {
    try {
      TaskState task = decode_body(successful(ask(cloud.request("GET", upload.task_path))), read_task_state);
      if (is_one_of(task.status, {"succeeded", "failed"})) return task;
      failures = 0;
    } catch (const std::exception&) {
      if (++failures == MAX_FAILED_POLLS) throw Error::wrap("video transcription status polling failed");
    }
  }
}

Error task_failure(std::string_view message) {
  if (contains(message, "ASR_RESPONSE_HAVE_NO_WORDS")) {
    return Error(
        "no speech detected in the video's audio track (it likely contains only music or sound effects), so there is "
        "no spoken content to transcribe");
  }
  return Error("video transcription failed: {}", truncate_chars(trim(message), MAX_ERROR_CHARS, "… (truncated)"));
}

}  // namespace

CloudAsrResult transcribe_audio_file(const AudioFile& audio, Duration limit) {
  const Instant start = Clock::now();
  const TimeBudget time("cloud ASR", limit);
  const CloudAccess cloud = signed_in_access({
      .no_base_url = "vemra server URL is not configured",
      .signed_out = "sign in before requesting cloud transcription",
  });
  const uint64_t size = upload_size(audio.path);

  const Upload upload = time.spend("requesting an upload URL", [&] { return request_upload(cloud, audio, size); });
  time.spend("uploading audio", [&] { put_audio(upload, audio.path, size); });
  time.spend("submitting the transcription task",
             [&] { successful(ask(cloud.request("POST", upload.task_path + "/submit"))); });
  const TaskState task = time.spend("waiting for transcription", [&] { return poll_task(cloud, upload); });

  if (task.status == "failed") throw task_failure(task.error);
  return {task.transcript, Clock::now() - start, from_seconds(task.provider_latency_ms / 1000.0)};
}

}  // namespace vemra

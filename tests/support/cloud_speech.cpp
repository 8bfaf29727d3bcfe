/*
 * Takes a recording through three requests: authorise() opens a job and names an upload address,
 * store() accepts the audio there, and serve_task() handles the submission and the polls. The
 * jobs, the uploads and the chosen outcome live in one State behind a mutex. Handlers hold that
 * State through shared pointers, so they keep working after the CloudSpeech object is gone. The
 * public setters only swap the outcome or the number of polls, which also affects jobs already
 * under way.
 */
#include "support/cloud_speech.h"

#include "util/text.h"

namespace vemra::test {

struct CloudSpeech::State {
  struct Job {
    Json announcement;
    std::optional<std::string> audio;
    bool submitted = false;
    int polls = 0;
  };

  void authorise(const Request& request, Response& response) {
    const std::lock_guard lock(mutex);
    // Jobs are not removed, so the count gives a fresh id: task-1, then task-2.
    const std::string id = fmt::format("task-{}", jobs.size() + 1);
    jobs[id].announcement = request.json();
    response.send_json({
        {"task_id", id},
        {"upload_url", fmt::format("https://{}/{}?signature={}", STORAGE_HOST, id, SIGNATURE)},
        {"headers", {{"Content-Type", request.json().at("content_type")}}},
    });
  }

  void store(const Request& request, Response& response) {
    const std::lock_guard lock(mutex);
    // The path is a slash and the job's id. An id that was never handed out makes at() throw.
    Job& job = jobs.at(request.path.substr(1));
    const bool is_as_signed = request.method == "PUT" && request.query("signature") == SIGNATURE &&
                              request.header("content-type") == text_at(job.announcement, "content_type") &&
                              request.header("content-length") == job.announcement.at("size_bytes").dump();
    if (!is_as_signed) return response.send(403);
    job.audio = request.body;
    uploads.push_back({job.announcement, request});
    response.send(200);
  }

  void serve_task(const Request& request, Response& response) {
    const std::lock_guard lock(mutex);
    // Splitting /v1/asr/tasks/task-1/submit gives an empty piece before the first slash, so the id
    // is the piece at index 4.
    Job& job = jobs.at(std::string(split(request.path, "/").at(4)));
    // A submission before the upload leaves the job unsubmitted, and it gets 409 like a poll that
    // comes too early. Past that check `audio` is therefore present.
    if (request.method == "POST" && request.path.ends_with("/submit")) job.submitted = job.audio.has_value();
    if (!job.submitted) return response.send(409);

    // Only a GET counts as a poll, as the && stops before the increment for other methods. With
    // polls_to_take at 2, the first two polls see 0 and 1 and get "running", and the third sees 2
    // and gets the outcome.
    const bool is_done = request.method == "GET" && job.polls++ >= polls_to_take;
    // Runs under the mutex, so a recogniser passed to transcribe_with() must not call back into
    // this object.
    Json answer = is_done ? outcome(*job.audio) : Json{{"status", "running"}};
    answer["provider_latency_ms"] = is_done ? 250 : 0;
    response.send_json(answer);
  }

  std::mutex mutex;
  std::map<std::string, Job> jobs;
  std::vector<Upload> uploads;
  std::function<Json(const std::string& audio)> outcome;
  int polls_to_take = 0;
};

CloudSpeech::CloudSpeech(TlsServer& server, CloudService& cloud)
    : state_(std::make_shared<State>()), storage_(server, {STORAGE_HOST}, std::bind_front(&State::store, state_)) {
  // Sets an outcome from the start, since calling an empty std::function throws.
  transcribe_as("");
  cloud.serve_signed_in("/v1/asr/upload-url", std::bind_front(&State::authorise, state_));
  cloud.serve_signed_in("/v1/asr/tasks/", std::bind_front(&State::serve_task, state_));
}

void CloudSpeech::transcribe_as(std::string transcript) {
  transcribe_with([transcript](const std::string&) { return transcript; });
}

void CloudSpeech::transcribe_with(std::function<std::string(const std::string&)> recognise) {
  const std::lock_guard lock(state_->mutex);
  state_->outcome = [recognise](const std::string& audio) {
    return Json{{"status", "succeeded"}, {"transcript", recognise(audio)}};
  };
}

void CloudSpeech::fail_with(std::string error) {
  const std::lock_guard lock(state_->mutex);
  state_->outcome = [error](const std::string&) { return Json{{"status", "failed"}, {"error", error}}; };
}

void CloudSpeech::take_polls(int count) {
  const std::lock_guard lock(state_->mutex);
  state_->polls_to_take = count;
}

std::vector<CloudSpeech::Upload> CloudSpeech::uploads() const {
  const std::lock_guard lock(state_->mutex);
  return state_->uploads;
}

}  // namespace vemra::test

// The real application without a window, in the test's own process. Link `test_application`.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "commands/application.h"

namespace vemra::test {

// Destroying it is an orderly exit, and creating another is a restart.
class TestApplication : private Desktop {
 public:
  // Waits for a command's answer, on any thread. A failure is thrown with its very text, for `error_of`.
  Json invoke(const std::string& command, const Json& arguments = Json::object());
  // The same, giving the answer's bytes as they are.
  std::string invoke_raw(const std::string& command, const Json& arguments = Json::object());

  // The payloads so far.
  std::vector<Json> events(const std::string& event) const;
  bool was_brought_to_front() const { return brought_to_front_; }

  // What the user answers in the save dialog. Nothing is to cancel it.
  std::optional<Path> save_choice;

  Application* operator->() { return &application_; }

 private:
  void emit(std::string_view event, const OrderedJson& payload) override;
  void bring_to_front() override { brought_to_front_ = true; }
  void ask_where_to_save(const std::string&, SaveChoice choose) override { choose(save_choice); }
  void relaunch() override;

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Json>> events_;
  std::atomic<bool> brought_to_front_ = false;
  Application application_{*this};
};

}  // namespace vemra::test

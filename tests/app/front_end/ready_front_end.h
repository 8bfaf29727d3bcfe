#pragma once

#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"

namespace vemra::test {

// The window in English, ready to send a task to the scripted model.
struct ReadyFrontEnd : testing::Test {
  ReadyFrontEnd() { page.skip_browser_setup(); }

  // Runs a task whose whole answer is `answer`.
  void show_answer(std::string answer) {
    model.script({say(std::move(answer))});
    page.ask("a question");
    page.await_status("completed");
  }

  // For `Reply::after`. It must outlive the model.
  OneShot<> gate;
  TlsServer server;
  ScriptedModel model{server};
  FrontEnd page;
};

}  // namespace vemra::test

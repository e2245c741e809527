// A scripted user that also notes the thread each question was asked on: questions belong to the
// thread that owns the windows, never to a calculation worker.
#pragma once

#include "shell/prompt.h"

#include <thread>
#include <vector>

namespace ignova::test {

class ThreadNotingUser : public ScriptedUserInterface {
 public:
  MsgAnswer ShowMessage(const MsgRequest& request) override {
    askedOn.push_back(std::this_thread::get_id());
    return ScriptedUserInterface::ShowMessage(request);
  }
  std::vector<std::thread::id> askedOn;  // one per question, in order
};

}  // namespace ignova::test

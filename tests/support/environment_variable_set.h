// Sets an environment variable (or, with no value, removes it) while it lives, and puts back what the
// variable was before, so that the tests after it see the environment the run started with.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace ignova::test {

class EnvironmentVariableSet {
 public:
  EnvironmentVariableSet(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* before = std::getenv(name_.c_str()); before != nullptr) previous_ = before;
    Put(value);
  }
  ~EnvironmentVariableSet() { Put(previous_ ? previous_->c_str() : nullptr); }
  EnvironmentVariableSet(const EnvironmentVariableSet&) = delete;
  EnvironmentVariableSet& operator=(const EnvironmentVariableSet&) = delete;

 private:
  void Put(const char* value) const {
    if (value != nullptr) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace ignova::test

// The data server (Samplehub.CData) as a stand-in: it records the computer it was asked to be created on
// and connects nothing. The remote control hands it to the engine.
#pragma once

#include <string>

namespace ignova {

class SamplehubData {
 public:
  // `host` empty: this computer.
  explicit SamplehubData(std::string host) : host_(std::move(host)) {}
  const std::string& Host() const { return host_; }
  bool Local() const { return host_.empty(); }

 private:
  std::string host_;
};

}  // namespace ignova

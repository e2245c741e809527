// The journal of calls a stand-in writes for software that does not exist here: one JSON object per
// line, {"seq", "object", "member", "args", "result", "error"}, each argument and the result written as
// {"type", "value"}. Releasing an object is a line of its own (member "Release"). A test or a user reads
// the journal to see what the program asked of that software.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ignova {

// A value passed to or returned from a call. Types: "empty", "null", "bool", "int16", "int32", "single"
// (written as the shortest decimal that reads back as the same 32-bit float), "singles" (a list of
// them), "double", "text", "texts" (a list of texts) and "object" (the id of an object, as a text).
struct CallValue {
  using Data = std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<std::string>, float,
                            std::vector<float>>;
  std::string type = "empty";
  Data value;

  static CallValue Empty() { return {}; }
  static CallValue Null() { return {"null", std::monostate{}}; }
  static CallValue Single(float v) { return {"single", v}; }
  static CallValue Singles(std::vector<float> v) { return {"singles", std::move(v)}; }
  static CallValue Bool(bool v) { return {"bool", v}; }
  static CallValue Int16(int16_t v) { return {"int16", int64_t{v}}; }
  static CallValue Int32(int32_t v) { return {"int32", int64_t{v}}; }
  static CallValue Double(double v) { return {"double", v}; }
  static CallValue Text(std::string v) { return {"text", std::move(v)}; }
  static CallValue Texts(std::vector<std::string> v) { return {"texts", std::move(v)}; }
  static CallValue Object(std::string id) { return {"object", std::move(id)}; }

  // The held text (text and object values), or nullptr.
  const std::string* TextIf() const { return std::get_if<std::string>(&value); }
  const std::vector<std::string>* TextsIf() const { return std::get_if<std::vector<std::string>>(&value); }
  bool operator==(const CallValue&) const = default;
};

struct JournalCall {
  int64_t seq = 0;
  std::string object;
  std::string member;
  std::vector<CallValue> args;
  std::optional<CallValue> result;  // null in the journal: the call returned nothing
  std::optional<std::string> error; // null in the journal: the call succeeded
  bool operator==(const JournalCall&) const = default;
};

class CallJournal {
 public:
  // Appends a call with the next sequence number (from 1) and returns it.
  const JournalCall& Record(std::string object, std::string member, std::vector<CallValue> args = {},
                            std::optional<CallValue> result = std::nullopt,
                            std::optional<std::string> error = std::nullopt);
  const JournalCall& RecordRelease(std::string object) { return Record(std::move(object), "Release"); }

  const std::vector<JournalCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

  // One line per call, each ended by "\n".
  std::string Text() const;
  // Through a temporary file and a rename; false (and the reason) when it could not be written.
  bool WriteTo(const std::filesystem::path& file, std::string* error = nullptr) const;

 private:
  std::vector<JournalCall> calls_;
};

// One journal line, and a whole journal. A line that is no journal entry raises std::runtime_error with
// its line number.
std::string JournalLine(const JournalCall& call);
std::vector<JournalCall> ParseJournal(std::string_view text);

}  // namespace ignova

/*
 * Turns recorded calls into JSON lines and reads such lines back. Calls are numbered as they are
 * recorded; the text is then built from the stored list, one line per call, and written out as a
 * whole. Writing is done by hand to fix the key order, while reading goes through Qt's JSON
 * parser. The type text of a value decides which C++ alternative is restored, so the names used in
 * writing and reading must stay in step.
 */
#include "platform/flexpro/call_journal.h"

#include "shell/file_io.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace ignova {
namespace {

// Written by hand rather than through QJsonObject, which would sort the keys: a reader sees "seq",
// "object", "member" first.
void AppendString(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where char is signed: bytes of a UTF-8 sequence would be negative there
        // and be taken for control characters. They pass through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The shortest decimal that reads back as the same 32-bit float.
void AppendSingle(std::string& out, float f) {
  if (!std::isfinite(f)) {
    out += "null";
    return;
  }
  char buffer[32];
  // The float overload keeps the text short: 0.1f is written as 0.1, where a conversion to double
  // first would give 0.10000000149011612. to_chars adds no terminator, hence the append up to
  // res.ptr.
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, f);
  out.append(buffer, res.ptr);
}

// Follows the alternative actually held, not the type text. The last branch covers the empty
// alternative, which "empty" and "null" values share; only their type text tells them apart.
void AppendData(std::string& out, const CallValue::Data& data) {
  if (const bool* b = std::get_if<bool>(&data)) {
    out += *b ? "true" : "false";
  } else if (const int64_t* i = std::get_if<int64_t>(&data)) {
    out += std::to_string(*i);
  } else if (const double* d = std::get_if<double>(&data)) {
    if (!std::isfinite(*d)) {
      out += "null";  // JSON has no form for it
      return;
    }
    char buffer[32];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, *d);
    out.append(buffer, res.ptr);
  } else if (const float* f = std::get_if<float>(&data)) {
    AppendSingle(out, *f);
  } else if (const auto* singles = std::get_if<std::vector<float>>(&data)) {
    out += '[';
    for (size_t k = 0; k < singles->size(); ++k) {
      if (k > 0) out += ',';
      AppendSingle(out, (*singles)[k]);
    }
    out += ']';
  } else if (const std::string* s = std::get_if<std::string>(&data)) {
    AppendString(out, *s);
  } else if (const auto* list = std::get_if<std::vector<std::string>>(&data)) {
    out += '[';
    for (size_t k = 0; k < list->size(); ++k) {
      if (k > 0) out += ',';
      AppendString(out, (*list)[k]);
    }
    out += ']';
  } else {
    out += "null";
  }
}

void AppendValue(std::string& out, const CallValue& v) {
  out += "{\"type\":";
  AppendString(out, v.type);
  out += ",\"value\":";
  AppendData(out, v.value);
  out += '}';
}

// Restores the alternative that belongs to the type text. Both integer types come back as int64_t,
// as the CallValue makers store them. A JSON value of another kind than its type calls for raises
// nothing: Qt's conversions then give false, 0 or an empty text or list. An unknown type name does
// raise, with the line number.
CallValue ValueFrom(const QJsonValue& json, size_t lineNumber) {
  if (!json.isObject()) throw std::runtime_error("journal line " + std::to_string(lineNumber) + ": a value is no object");
  const QJsonObject o = json.toObject();
  CallValue v;
  v.type = o.value("type").toString().toStdString();
  const QJsonValue value = o.value("value");
  if (v.type == "bool") {
    v.value = value.toBool();
  } else if (v.type == "int16" || v.type == "int32") {
    v.value = static_cast<int64_t>(value.toInteger());
  } else if (v.type == "double") {
    v.value = value.toDouble();
  } else if (v.type == "single") {
    v.value = static_cast<float>(value.toDouble());
  } else if (v.type == "singles") {
    std::vector<float> list;
    for (const QJsonValue& item : value.toArray()) list.push_back(static_cast<float>(item.toDouble()));
    v.value = std::move(list);
  } else if (v.type == "text" || v.type == "object") {
    v.value = value.toString().toStdString();
  } else if (v.type == "texts") {
    std::vector<std::string> list;
    for (const QJsonValue& item : value.toArray()) list.push_back(item.toString().toStdString());
    // Each list type needs its own name, because an empty JSON array does not show whether it held
    // numbers or texts.
    v.value = std::move(list);
  } else if (v.type != "empty" && v.type != "null") {
    throw std::runtime_error("journal line " + std::to_string(lineNumber) + ": unknown value type \"" + v.type + "\"");
  }
  return v;
}

}  // namespace

// The number is the count of stored calls plus one, so numbering starts again at 1 after Clear.
// The returned reference points into the vector and may be invalid after the next Record.
const JournalCall& CallJournal::Record(std::string object, std::string member, std::vector<CallValue> args,
                                       std::optional<CallValue> result, std::optional<std::string> error) {
  JournalCall call;
  call.seq = static_cast<int64_t>(calls_.size()) + 1;
  call.object = std::move(object);
  call.member = std::move(member);
  call.args = std::move(args);
  call.result = std::move(result);
  call.error = std::move(error);
  calls_.push_back(std::move(call));
  return calls_.back();
}

// Result and error are written even when absent, as null. A call that returned a null value
// differs from one that returned nothing: the first writes {"type":"null","value":null}, the
// second a bare null.
std::string JournalLine(const JournalCall& call) {
  std::string out = "{\"seq\":" + std::to_string(call.seq) + ",\"object\":";
  AppendString(out, call.object);
  out += ",\"member\":";
  AppendString(out, call.member);
  out += ",\"args\":[";
  for (size_t k = 0; k < call.args.size(); ++k) {
    if (k > 0) out += ',';
    AppendValue(out, call.args[k]);
  }
  out += "],\"result\":";
  if (call.result) {
    AppendValue(out, *call.result);
  } else {
    out += "null";
  }
  out += ",\"error\":";
  if (call.error) {
    AppendString(out, *call.error);
  } else {
    out += "null";
  }
  out += '}';
  return out;
}

std::string CallJournal::Text() const {
  std::string out;
  for (const JournalCall& call : calls_) out += JournalLine(call) + "\n";
  return out;
}

// Builds the whole text first, so the file gets the complete journal as it stands now, not an
// addition to earlier content.
bool CallJournal::WriteTo(const std::filesystem::path& file, std::string* error) const {
  return WriteWholeFile(file, Text(), error);
}

// Stops at the first bad line by raising, so a caller gets either the whole journal or no calls at
// all. Sequence numbers are taken as read and not checked for order or gaps.
std::vector<JournalCall> ParseJournal(std::string_view text) {
  std::vector<JournalCall> calls;
  size_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its newline; find then gives npos and the rest of the text is
    // consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    // Blank lines are skipped after being counted, so the number in an error message matches the
    // line in the file. A lone carriage return counts as blank.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    QJsonParseError parseError{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(line.data(), static_cast<qsizetype>(line.size())), &parseError);
    if (!doc.isObject()) {
      throw std::runtime_error("journal line " + std::to_string(lineNumber) + ": " +
                               parseError.errorString().toStdString());
    }
    const QJsonObject o = doc.object();
    // Qt reports whole JSON numbers as Double too, so this accepts an integer seq.
    if (!o.value("seq").isDouble() || !o.value("object").isString() || !o.value("member").isString() ||
        !o.value("args").isArray()) {
      throw std::runtime_error("journal line " + std::to_string(lineNumber) + ": not a call");
    }
    JournalCall call;
    call.seq = o.value("seq").toInteger();
    call.object = o.value("object").toString().toStdString();
    call.member = o.value("member").toString().toStdString();
    for (const QJsonValue& arg : o.value("args").toArray()) call.args.push_back(ValueFrom(arg, lineNumber));
    // A missing result and a null one both mean that the call returned nothing.
    if (!o.value("result").isNull() && !o.value("result").isUndefined()) {
      call.result = ValueFrom(o.value("result"), lineNumber);
    }
    if (o.value("error").isString()) call.error = o.value("error").toString().toStdString();
    calls.push_back(std::move(call));
  }
  return calls;
}

}  // namespace ignova

// FlexPro's automation interface as the analyser uses it: the application object, its collection of
// open databases, databases with their folders, selections of objects, and the application's window.
// Members that the analyser reaches by name (a folder's or formula's "Update", "Open" and "Formula", the
// window's "WindowState") go through Call and Set.
//
// Every object is a handle: destroying it releases the object. A failing call raises FlexProError with
// FlexPro's error text.
#pragma once

#include "platform/flexpro/call_journal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ignova {

class FlexProError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// FlexPro's object type codes the analyser passes.
namespace fpo {
constexpr int32_t kFolder = 1;
constexpr int32_t kFormula = 33558528;
}  // namespace fpo

class FlexProObject {
 public:
  virtual ~FlexProObject() = default;
  // The object's name in the journal.
  virtual const std::string& Id() const = 0;
  // A method reached by name.
  virtual void Call(const std::string& member, std::vector<CallValue> args = {}) = 0;
  // A property set by name.
  virtual void Set(const std::string& member, CallValue value) = 0;
};

class FlexProFolder;

class FlexProSelection : public virtual FlexProObject {
 public:
  // Copies the selected objects into `target`.
  virtual void Copy(FlexProFolder& target, int32_t options, const std::string& newName) = 0;
};

class FlexProFolder : public virtual FlexProObject {
 public:
  // Adds an object of a type code (with the options and the two texts FlexPro takes) and returns it.
  virtual std::unique_ptr<FlexProObject> Add(const std::string& name, int32_t typeCode, int32_t options,
                                             const std::string& text1, const std::string& text2) = 0;
  // The folder's objects whose names match one of the patterns (regular expressions, whole name).
  virtual std::unique_ptr<FlexProSelection> SelectObjects(const std::vector<std::string>& patterns) = 0;
};

class FlexProDatabase : public virtual FlexProObject {
 public:
  virtual void SaveAs(const std::filesystem::path& file, int32_t options) = 0;
  virtual std::unique_ptr<FlexProFolder> RootFolder() = 0;
  // The folder last opened ("Open" on a folder), at first the root.
  virtual std::unique_ptr<FlexProFolder> ActiveFolder() = 0;
  // 0: without saving.
  virtual void Close(int32_t save) = 0;
};

class FlexProDatabases : public virtual FlexProObject {
 public:
  virtual void CloseAll() = 0;
  virtual std::unique_ptr<FlexProDatabase> Add() = 0;
  virtual std::unique_ptr<FlexProDatabase> Open(const std::filesystem::path& file, int32_t options) = 0;
};

class FlexProApplication : public virtual FlexProObject {
 public:
  virtual std::unique_ptr<FlexProDatabases> Databases() = 0;
  virtual std::unique_ptr<FlexProDatabase> ActiveDatabase() = 0;
  virtual void RunMacro(const std::string& name) = 0;
  virtual std::unique_ptr<FlexProObject> Window() = 0;
};

// Creates FlexPro's application object: the installed factory's, or the stand-in's. Raises FlexProError
// when FlexPro cannot be started.
std::unique_ptr<FlexProApplication> CreateFlexProApplication();
void SetFlexProFactory(std::function<std::unique_ptr<FlexProApplication>()> factory);

}  // namespace ignova

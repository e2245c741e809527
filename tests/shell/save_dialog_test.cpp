// The save dialogs' file names: an extension where the typed name has none.
#include "shell/save_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ignova {
namespace {

TEST(SaveDialog, AnExtensionIsAPointInTheFileNameAfterItsFirstCharacter) {
  for (const auto& [path, has] : std::vector<std::pair<std::string, bool>>{
           {"run01", false}, {"run01.cad", true}, {"/data/run01", false}, {"/data.d/run01", false},
           {"C:\\my.data\\run1", false}, {"run.01", true}, {".cad", false}, {"", false}, {"/data/x.capr", true}}) {
    EXPECT_EQ(HasExtension(path), has) << path;
  }
}

// A save dialog adds its extension to a name typed without one; a name with an extension keeps it, and
// a cancelled dialog stays cancelled.
TEST(SaveDialog, TheSaveDialogAddsItsExtensionToANameWithoutOne) {
  struct Case {
    std::string typed;
    std::string extension;
    std::string saved;
  };
  const std::vector<Case> cases = {
      {"/d/run01", "cad", "/d/run01.cad"},   {"/d/run01.cad", "cad", "/d/run01.cad"},
      {"/d/set", "cap", "/d/set.cap"},       {"/d/set.cap", "cap", "/d/set.cap"},
      {"/d/graphs", "cag", "/d/graphs.cag"}, {"/d/head", ".cah", "/d/head.cah"},
      {"/d/proj", "capr", "/d/proj.capr"},   {"/d/proj.capr", "capr", "/d/proj.capr"},
      {"/d.x/run", "cad", "/d.x/run.cad"},   {"/d/run.txt", "cad", "/d/run.txt"},
      {"/d/run", "", "/d/run"},
  };
  auto owned = std::make_unique<ScriptedUserInterface>();
  ScriptedUserInterface& user = *owned;
  InstallUserInterface(std::move(owned));
  for (const Case& c : cases) {
    user.fileAnswers = {std::filesystem::path(c.typed)};
    FileDialogRequest request;
    request.save = true;
    request.defaultExtension = c.extension;
    EXPECT_EQ(ChooseFileToSave(request), std::filesystem::path(c.saved)) << c.typed;
  }
  FileDialogRequest request;
  request.defaultExtension = "cad";
  EXPECT_EQ(ChooseFileToSave(request), std::nullopt) << "cancelled";
  InstallUserInterface(std::make_unique<ScriptedUserInterface>());  // none of this test's answers left
}

}  // namespace
}  // namespace ignova

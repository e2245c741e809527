// The one window of AcquilonTuner (TForm1): eleven pages of controls over "Setup6.ini", "Ok" and
// "Cancel". It loads the file when it is first shown or becomes active and writes it back on "Ok"; closing it in
// any other way writes nothing.
#pragma once

#include "tuner/tuner_settings.h"

#include <QWidget>

#include <filesystem>
#include <optional>
#include <string_view>

class QTabWidget;

namespace ignova {

class TunerWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TunerWindow(std::filesystem::path settingsFile, QWidget* parent = nullptr);

  const std::filesystem::path& SettingsFile() const { return settingsFile_; }
  bool Loaded() const { return loaded_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void BuildPages();
  void ConnectRules();
  void LoadSettings();     // FormActivate
  void SaveAndClose();     // "Ok"
  void ResetMemory();      // "Reset to default memory settings"
  void ApplySettings(const ControlSettings& settings);
  void RunEnableRules();
  ControlState CollectState() const;
  std::optional<ControlValue> ReadControl(std::string_view name) const;
  QWidget* Control(std::string_view name) const;
  void ShowControl(std::string_view name);

  std::filesystem::path settingsFile_;
  QTabWidget* pages_ = nullptr;
  bool loaded_ = false;
};

}  // namespace ignova

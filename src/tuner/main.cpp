// AcquilonTuner: edits the acquisition software's "Setup6.ini" in the folder of this executable.
#include "shell/program.h"
#include "shell/prompt.h"
#include "tuner/tuner_settings.h"
#include "shell/ui/window_user_interface.h"
#include "tuner/ui/tuner_window.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("AcquilonTuner");
  ignova::InstallUserInterface(std::make_unique<ignova::WindowUserInterface>("AcquilonTuner"));
  ignova::TunerWindow window(ignova::TunerSettingsFile(ignova::ExecutableFolder()));
  window.show();
  return QApplication::exec();
}

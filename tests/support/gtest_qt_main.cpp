// GoogleTest main with a Qt application object, so timers, nested event loops and widgets work; window
// tests get the program's own application object.
#include <gtest/gtest.h>

#if IGNOVA_TEST_GUI
#include "shell/ui/ignova_application.h"
using TestApplication = ignova::IgnovaApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <cstdlib>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

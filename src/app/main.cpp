// Ignova: wires the subsystems together and runs the start-up.
#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return 0;
}

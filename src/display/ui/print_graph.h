// Printing the graph of the active display window.
#pragma once

#include <functional>

class QPrinter;
class QPrinterInfo;

namespace ignova {

// The printed image's place on the page: at the top-left corner of the printable area, 2000 x 3000 twips.
inline constexpr double kPrintWidthTwips = 2000;
inline constexpr double kPrintHeightTwips = 3000;

// When the focus of the main window's active display window is on its graph ("CWGraph1", a diagram or a
// bar chart), prints the graph's image on `printer`, or on the default printer when none is given, and ends
// the job. Otherwise tells the user "Keine Grafik zum Drucken ausgewählt" and prints nothing. A failed
// print (no default printer, a job the printer refuses) goes to the error handler ("ModLayout
// PrintActiveGraph"); the program goes on.
void PrintActiveGraph(QPrinter* printer = nullptr);

// Where the default printer comes from: QPrinterInfo::defaultPrinter, or what a test puts in its place.
std::function<QPrinterInfo()>& DefaultPrinterSource();

}  // namespace ignova

// Breaking a caption or tip into lines for a width in a given font.
#pragma once

#include <QString>

class QFontMetrics;

namespace ignova {

// Breaks each line of `text` at blanks so that no line is wider than `width` pixels in `metrics`; a
// single longer word keeps a line of its own.
QString WrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace ignova

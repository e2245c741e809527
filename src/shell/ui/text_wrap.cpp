/*
 * Wraps text greedily: words join the current line until the next one would make it too wide.
 */
#include "shell/ui/text_wrap.h"

#include <QFontMetrics>
#include <QStringList>

namespace ignova {

QString WrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (const QString& paragraph : text.split('\n')) {
    QString line;
    for (const QString& word : paragraph.split(' ')) {
      // Leading blanks vanish, since an empty line takes the next word without a separator.
      const QString candidate = line.isEmpty() ? word : line + ' ' + word;
      if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
        lines << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    lines << line;
  }
  return lines.join('\n');
}

}  // namespace ignova

/*
 * Supplies the icon for a picture number by trying sources in turn: a standard picture of the
 * application style, then letters on a coloured square, and finally the number itself on grey.
 * ToolbarIcon makes the choice and LetterIcon paints the last two kinds, so an unlisted number
 * still gets a visible icon.
 */
#include "shell/ui/toolbar_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <map>

namespace ignova {
namespace {

// A small lettered picture for positions the style has nothing fitting for.
QIcon LetterIcon(const QString& letters, const QColor& color) {
  QPixmap pixmap(24, 24);
  // A new pixmap has undefined content; clearing it also leaves the corners outside the rounded
  // square transparent.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(color);
  painter.setPen(color.darker(150));
  // The square runs from 1.5 to 22.5 of 24 pixels, which leaves room for the outline and its
  // smoothed edge.
  painter.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  // Longer texts such as "Ex" or a two-digit number need the smaller size to fit the square.
  font.setPixelSize(letters.size() > 1 ? 10 : 14);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, letters);
  return QIcon(pixmap);
}

}  // namespace

QIcon ToolbarIcon(int picture) {
  static const std::map<int, QStyle::StandardPixmap> kStandard = {
      {56, QStyle::SP_FileIcon},           {58, QStyle::SP_DialogOpenButton},
      {61, QStyle::SP_DialogSaveButton},   {1, QStyle::SP_MediaSkipBackward},
      {2, QStyle::SP_MediaSeekBackward},   {3, QStyle::SP_MediaSeekForward},
      {4, QStyle::SP_MediaSkipForward},    {43, QStyle::SP_MediaPlay},
      {44, QStyle::SP_MediaStop},          {62, QStyle::SP_ArrowBack},
      {59, QStyle::SP_DirOpenIcon},        {65, QStyle::SP_TrashIcon},
      {64, QStyle::SP_DirIcon},            {13, QStyle::SP_FileDialogInfoView},
      {63, QStyle::SP_FileDialogDetailedView},
  };
  static const std::map<int, std::pair<const char*, QColor>> kLetters = {
      {51, {"P", QColor(70, 110, 170)}},  {19, {"\u00D8", QColor(90, 140, 60)}},
      {16, {"S", QColor(170, 60, 60)}},   {40, {"\u03C6", QColor(150, 100, 40)}},
      {60, {"D", QColor(60, 120, 160)}},  {55, {"Ex", QColor(110, 80, 150)}},
      {66, {"G", QColor(60, 120, 160)}},  {46, {"~", QColor(40, 130, 120)}},
      {49, {"+", QColor(120, 120, 120)}}, {15, {"Pr", QColor(150, 120, 40)}},
      {22, {"=", QColor(150, 120, 40)}},  {21, {"1", QColor(110, 80, 150)}},
  };
  if (picture == 0) return {};
  if (const auto it = kStandard.find(picture); it != kStandard.end() && QApplication::style() != nullptr) {
    const QIcon icon = QApplication::style()->standardIcon(it->second);
    // A style may lack a picture. The two tables share no number, so 56 would then be drawn as the
    // digits "56".
    if (!icon.isNull()) return icon;
  }
  if (const auto it = kLetters.find(picture); it != kLetters.end())
    return LetterIcon(QString::fromUtf8(it->second.first), it->second.second);
  return LetterIcon(QString::number(picture), QColor(100, 100, 100));
}

}  // namespace ignova

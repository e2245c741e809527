// cTooltip: one tooltip window that shows program-set texts for controls, over Qt's tooltips. The main
// window keeps one for its status bar, whose tip follows the panel under the pointer.
#pragma once

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace ignova {

class cTooltip : public QObject {
  Q_OBJECT
 public:
  // Kinds of delay time: the two lowest bits of the kind passed.
  enum DelayKind { Automatic = 0, Reshow = 1, AutoPop = 2, Initial = 3 };

  explicit cTooltip(QObject* parent = nullptr);
  ~cTooltip() override;

  // Every operation but Create does nothing and answers false, 0 or an empty text until Create succeeded.
  // A second Create keeps the existing tooltip window and answers true.
  bool Create(QWidget* parent);
  // Registers `control` with its text; an empty text becomes "Tool" and the tool count plus 1. False
  // when the control is a tool already (its text stays).
  bool AddTool(QWidget* control, const std::string& text = {});
  bool RemoveTool(QWidget* control);
  // The text of a registered control; empty for a control that is not a tool.
  std::string ToolText(QWidget* control) const;
  // Changes the text of a registered control (and of its tip while that is shown).
  bool SetToolText(QWidget* control, const std::string& text);
  int16_t ToolCount() const;
  int32_t DelayTime(int kind) const;
  bool SetDelayTime(int kind, int32_t milliseconds);
  QColor BackColor() const;
  bool SetBackColor(const QColor& color);
  QColor ForeColor() const;
  bool SetForeColor(const QColor& color);
  // Side 0 left, 1 top, 2 right, 3 bottom; another side reads 0 and is not written.
  int32_t Margin(int side) const;
  bool SetMargin(int side, int32_t pixels);
  // -1 means no limit; a value below 1 sets no limit.
  int16_t MaxTipWidth() const;
  bool SetMaxTipWidth(int32_t pixels);
  // The tooltip window; nullptr until Create.
  QObject* hWnd() const { return window_; }

  // The text as the tip shows it for `control`: wrapped to the maximum width, coloured and with the
  // margins when those are set.
  QString DisplayText(QWidget* control) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Tool {
    QPointer<QWidget> control;
    QString text;
  };
  Tool* Find(QWidget* control);
  const Tool* Find(QWidget* control) const;
  void ShowTip(QWidget* control, const QPoint& globalPos);
  QString Wrapped(const QString& text) const;

  QObject* window_ = nullptr;
  std::vector<Tool> tools_;
  int32_t initialDelay_ = 500;
  int32_t autoPopDelay_ = 5000;
  int32_t reshowDelay_ = 100;
  QColor backColor_;
  QColor foreColor_;
  QMargins margins_;
  int32_t maxTipWidth_ = -1;
  QPointer<QWidget> shownFor_;
};

}  // namespace ignova

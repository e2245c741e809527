/*
 * Puts Qt windows in front of the hardware logic: the board dialog, the serial port dialog, the
 * rack window and a small window showing one channel. The two dialogs load their state when
 * constructed and commit or discard it in done(), which OK, Cancel, Escape and the close box all
 * reach. The rack window instead forwards its clicks to a logic object that drives it back as its
 * view. InstallHardwareWindows ties the windows to the global hooks; it has to run before these
 * hooks can open anything.
 */
#include "acquisition/ui/hardware_windows.h"

#include "acquisition/acquisition_hooks.h"
#include "platform/rack/rack_stand_in.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings_write_failures.h"
#include "shell/texts.h"
#include "shell/ui/localize_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace ignova {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QComboBox* ListOf(QWidget* parent, const char* name, const std::vector<std::string>& entries) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  // Adding the first entry to an empty box makes it current, so the box starts at index 0 until
  // the caller selects something else.
  for (const std::string& e : entries) box->addItem(Q(e));
  return box;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// "OKButton" and "CancelButton" at the right, accepting and rejecting the dialog.
QHBoxLayout* OkCancelRow(QDialog* dialog) {
  auto* ok = Button(dialog, "OKButton", "OK");
  auto* cancel = Button(dialog, "CancelButton", "Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  // accept and reject both end in the virtual done(), which is where the dialogs here put their
  // saving and discarding.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// --- frmHardwareSettings ---

HardwareSettingsDialog::HardwareSettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmHardwareSettings");
  setWindowTitle("Hardware Settings");
  setModal(true);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("Toolbar11");
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const BoardButton& b : kBoardButtons) {
    QAction* action = toolbar_->addAction(b.caption);
    action->setObjectName(b.key);
    // The key is also stored as data on the action, so that RefreshBoardButtons can compare it
    // with the ADType setting.
    action->setData(QString(b.key));
    action->setCheckable(true);
    // Each handler captures its own copy of the key made in this pass of the loop.
    const std::string key = b.key;
    // On every change of the button's state, not only a mouse click: a screen reader's press toggles it.
    // The dialog showing the board in force is silent (RefreshBoardButtons).
    connect(action, &QAction::toggled, this, [this, key] { OnBoardButton(key); });
  }

  boardName_ = Label(this, "BoardNameLabel", "");
  serialLabel_ = Label(this, "lblSerialNr", "SerialNumber :");
  serial_ = new QLineEdit(this);
  serial_->setObjectName("txtActSerialNr");
  serial_->setReadOnly(true);
  cardsFound_ = Label(this, "lblcardsFoundValue", "");
  channels_ = Label(this, "lblMaxChannelsValue", "");
  std::vector<std::string> counts;
  // The list keeps the order of DemoChannelCounts, and the handler below passes on the position,
  // not the number shown.
  for (int c : DemoChannelCounts()) counts.push_back(std::to_string(c));
  demoChannels_ = ListOf(this, "cmbDemoChNr", counts);
  maxSpeed_ = Label(this, "lblMaxSpeedValue", "");
  addSlm_ = ListOf(this, "cmbAddSLM", {"0", "1", "2", "3"});
  korvinLabel_ = Label(this, "lblKorvinInterface", "Use KORVIN onboard RS485 :");
  korvin_ = new QCheckBox(this);
  korvin_->setObjectName("chkKorvinInterface");

  // The label and the demo list share one form row; ShowBoardInfo shows one and hides the other.
  auto* channelsBox = new QWidget(this);
  auto* channelsRow = new QHBoxLayout(channelsBox);
  channelsRow->setContentsMargins(0, 0, 0, 0);
  channelsRow->addWidget(channels_);
  channelsRow->addWidget(demoChannels_);

  auto* form = new QFormLayout;
  form->addRow(boardName_);
  form->addRow(serialLabel_, serial_);
  form->addRow(Label(this, "lblCardFound", "Number of AD Cards :#61023"), cardsFound_);
  form->addRow(Label(this, "lblMaxChannels", "Number of Channels :#61024"), channelsBox);
  form->addRow(Label(this, "lblMaxSpeed", "Max.SampleRate :#61025"), maxSpeed_);
  form->addRow(Label(this, "lblAddSLMs", "Additional SLM/ESLM modules :"), addSlm_);
  form->addRow(korvinLabel_, korvin_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolbar_);
  layout->addLayout(form);
  layout->addLayout(OkCancelRow(this));

  // Comes after the form is built, so that the captions ending in "#" and a number are already
  // there to be found.
  LocalizeForm(this, "#");

  connect(demoChannels_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // A count that could not be stored is not taken: the list goes back to the count in force.
    if (!loading_ && !logic_.OnDemoSelection(index)) ShowBoardInfo();
  });
  // This handler and the next one copy the control's state into logic_ at once, which is why
  // done() does not read the two controls.
  connect(addSlm_, &QComboBox::currentIndexChanged, this, [this](int index) { logic_.addSlmIndex = index; });
  connect(korvin_, &QCheckBox::toggled, this, [this](bool on) { logic_.korvinChecked = on; });

  // Load has to come before the two controls are set from logic_. Their handlers are already
  // connected, but they only write the same values back.
  logic_.Load();
  korvin_->setChecked(logic_.korvinChecked);
  addSlm_->setCurrentIndex(logic_.addSlmIndex);
  RefreshBoardButtons();
  ShowBoardInfo();
  // Cleared last: until here the demo list's handler does nothing, so filling the dialog does not
  // count as a choice by the user.
  loading_ = false;
}

void HardwareSettingsDialog::RefreshBoardButtons() {
  for (QAction* action : toolbar_->actions()) {
    // Without the blocker, setChecked would emit toggled and start OnBoardButton, which itself
    // calls this method.
    const QSignalBlocker quiet(action);
    // The actions are checkable one by one and have no exclusive group, so this comparison is what
    // takes the tick off the other buttons.
    action->setChecked(action->data().toString().toStdString() == Settings().ADType);
  }
}

void HardwareSettingsDialog::ShowBoardInfo() {
  // Fetches the values once and spreads them over the controls, so that what is shown comes from a
  // single reading.
  const BoardInfo info = logic_.ShowBoardInfo();
  boardName_->setText(Q(info.boardName));
  serialLabel_->setText(Q(info.serialLabel));
  serial_->setText(Q(info.serial));
  cardsFound_->setText(Q(info.boardsFound));
  channels_->setText(Q(info.channels));
  maxSpeed_->setText(Q(info.maxSpeed));
  {
    // The list shows the detected count; showing it is no user's choice.
    const QSignalBlocker quiet(demoChannels_);
    demoChannels_->setCurrentIndex(info.demoIndex);
  }
  channels_->setVisible(!info.demoListShown);
  demoChannels_->setVisible(info.demoListShown);
  korvinLabel_->setVisible(info.korvinShown);
  korvin_->setVisible(info.korvinShown);
}

void HardwareSettingsDialog::OnBoardButton(const std::string& key) {
  // The callback is handed to the logic, which decides when to run it. It locks the dialog and
  // shows a text in place of the board name.
  logic_.OnBoardButton(key, [this] {
    setEnabled(false);
    boardName_->setText(Q(GetText(61031)));
    RefreshBoardButtons();
    // repaint() draws at once. An update() would wait for the event loop, which does not run again
    // until this handler returns.
    repaint();
  });
  // Brings the ticks back in line with the setting, whatever the logic did. Pressing the button of
  // the board in force unticks it, for example, and this ticks it again.
  RefreshBoardButtons();
  ShowBoardInfo();
  setEnabled(true);
}

void HardwareSettingsDialog::done(int result) {
  if (result == QDialog::Accepted) {
    // A settings file that could not be written is named in a box, and the dialog stays for another OK
    // or Cancel.
    SettingsWriteOccasion occasion(SettingsWriteTelling::MessageBox);
    // Runs while the occasion above is alive, since its AllWritten is asked right afterwards about
    // the writes made here.
    logic_.OnOK();
    if (!occasion.AllWritten()) {
      // The dialog stays in use after this return, so the busy pointer is switched off first.
      UI().SetBusyPointer(false);
      return;
    }
  } else {
    // Reached by Escape and the close box as well as by Cancel, because QDialog turns these into a
    // reject.
    logic_.OnCancel();
  }
  QDialog::done(result);
}

// --- frmComPort ---

ComPortDialog::ComPortDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmComPort");
  setWindowTitle("ComPort");
  setModal(true);
  // The five lists are filled in the same order in which done() passes their positions on; the
  // selection is a set of indexes into these entries.
  port_ = ListOf(this, "cbComPort", ComPortEntries());
  baudRate_ = ListOf(this, "cbBaudRate", BaudRateEntries());
  dataBits_ = ListOf(this, "cbDataBits", DataBitsEntries());
  parity_ = ListOf(this, "cbParity", ParityEntries());
  stopBits_ = ListOf(this, "cbStopBits", StopBitsEntries());
  auto* form = new QFormLayout;
  form->addRow("ComPort :", port_);
  form->addRow("Baudrate :", baudRate_);
  form->addRow("DataBits :", dataBits_);
  form->addRow("Parity :", parity_);
  form->addRow("StopBits :", stopBits_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(OkCancelRow(this));

  // Read after the lists have their entries, because an index can only be selected once the entry
  // exists.
  const ComPortSelection s = ComPortDialogSelection();
  port_->setCurrentIndex(s.port);
  baudRate_->setCurrentIndex(s.baudRate);
  dataBits_->setCurrentIndex(s.dataBits);
  parity_->setCurrentIndex(s.parity);
  stopBits_->setCurrentIndex(s.stopBits);
}

void ComPortDialog::done(int result) {
  // The test of the result comes first, so ComPortDialogOK is not called on Cancel.
  if (result == QDialog::Accepted && !ComPortDialogOK({port_->currentIndex(), baudRate_->currentIndex(),
                                                      dataBits_->currentIndex(), parity_->currentIndex(),
                                                      stopBits_->currentIndex()})) {
    return;  // told in a box; the dialog stays for another OK or Cancel
  }
  QDialog::done(result);
  // Runs after OK and after Cancel, but not when the selection was refused above and the dialog
  // stays open.
  ComPortDialogUnload();
}

// --- frmTolvConfig ---

// The rack window is a window of its own rather than a child of the main window: it disables the main
// window while it is open, and Qt disables every child of a disabled widget, windows included. The
// owner still outlives it (the window goes with it) and stays the window it is kept above. It is a
// dialog window: the X11 platform writes WM_TRANSIENT_FOR only for dialog and tool windows, and
// without it a click on the disabled main window would bury the rack window behind it.
RackWindow::RackWindow(FrmTolvConfig& logic, QWidget* owner)
    : QWidget(nullptr, Qt::Dialog), logic_(logic), owner_(owner) {
  setObjectName("frmTolvConfig");
  // Stands in for the Qt parent that this window lacks: it is deleted when the owner goes. With
  // this window as context, the connection disappears if the window is destroyed first.
  if (owner != nullptr) connect(owner, &QObject::destroyed, this, [this] { delete this; });
  setWindowTitle("TolvConfig");
  auto* clear = Button(this, "ClearButton", "ClearRack");
  auto* fill = Button(this, "FillRack", "FillRack");
  ok_ = Button(this, "OKButton", "OK");
  cancel_ = Button(this, "CancelButton", "Cancel");
  auto* rackArea = new QLabel("Rack", this);
  rackArea->setObjectName("SetupScreen");
  rackArea->setAlignment(Qt::AlignCenter);
  rackArea->setFrameShape(QFrame::StyledPanel);
  rackArea->setMinimumSize(420, 240);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addWidget(fill);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rackArea, 1);
  layout->addLayout(buttons);
  connect(clear, &QPushButton::clicked, this, [this] { logic_.OnClearButton(); });
  connect(fill, &QPushButton::clicked, this, [this] { logic_.OnFillRack(); });
  connect(ok_, &QPushButton::clicked, this, [this] { logic_.OnOKButton(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { logic_.OnCancelButton(); });
  // Registered last, because SetCloseButtonsEnabled uses the two buttons and the logic may call
  // the view from now on.
  logic_.SetView(this);
}

// Takes the view back, so that the logic is not left with a pointer to a destroyed window.
RackWindow::~RackWindow() { logic_.SetView(nullptr); }

void RackWindow::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

// Locks only OK and Cancel. ClearRack and FillRack stay usable, and the close box still asks the
// logic in closeEvent.
void RackWindow::SetCloseButtonsEnabled(bool enabled) {
  ok_->setEnabled(enabled);
  cancel_->setEnabled(enabled);
}

void RackWindow::ShowWindow(bool visible) {
  if (visible) {
    // Set before show(), so that the window system knows the owner by the time the window appears.
    KeepAboveOwner();
    show();
    raise();
    activateWindow();
  } else {
    hide();
  }
}

void RackWindow::KeepAboveOwner() {
  if (owner_ == nullptr) return;
  QWidget* ownerWindow = owner_->window();
  // An owner that has no native window yet offers nothing to attach to. The link is tried again
  // the next time the window is shown.
  if (ownerWindow->windowHandle() == nullptr) return;
  // Called for its side effect: it creates the native window, and before that windowHandle() is
  // null for a window not shown yet.
  winId();
  windowHandle()->setTransientParent(ownerWindow->windowHandle());
}

void RackWindow::closeEvent(QCloseEvent* event) {
  // The logic decides: true lets the window close, false keeps it open.
  if (logic_.OnCloseBox()) {
    event->accept();
  } else {
    event->ignore();
  }
}

RackChannelWindow::RackChannelWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("frmTolvChannel");
  text_ = Label(this, "lblChannel", "");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
}

void RackChannelWindow::ShowChannel(int32_t channel, const rack::ChannelSettings& c) {
  setWindowTitle(QString("Channel %1").arg(channel));
  // Formats with seven significant digits and without trailing zeros: 0.5 stays "0.5", 1234567.8
  // becomes "1234568" and 12345678 becomes "1.234568e+07".
  const auto number = [](double v) { return QString::number(v, 'g', 7); };
  // The first arg call fills %1 to %5 together, and the next two fill %6 and %7. A new place in
  // the text has to keep this numbering.
  text_->setText(QString("%1 [%2]\nScale %3, Offset %4\nModule gain %5, type %6, card offset %7")
                     .arg(Q(c.name), Q(c.unit), number(c.scaleFactor), number(c.scaleOffset), number(c.moduleGain))
                     .arg(c.moduleType)
                     .arg(number(c.cardOffset)));
  show();
  raise();
}

RackWindow* InstallHardwareWindows(QWidget* mainWindow) {
  // The hooks are global and can outlast the main window. QPointer turns null when that window is
  // destroyed, and a dialog opened afterwards simply has no parent.
  QPointer<QWidget> owner(mainWindow);
  AcqHooks().ShowHardwareDialog = [owner] {
    // Built anew for each call, so the dialog starts from the settings in force at that moment.
    HardwareSettingsDialog dialog(owner.data());
    dialog.exec();
  };
  AcqHooks().ShowComPortDialog = [owner] {
    ComPortDialog dialog(owner.data());
    dialog.exec();
  };
  // Takes the main window as owner, not as Qt parent; the window deletes itself when that owner is
  // destroyed.
  auto* rackWindow = new RackWindow(frmTolvConfig(), mainWindow);
  // A child of the rack window, which stays enabled while the rack control writes channels.
  auto* channelWindow = new RackChannelWindow(rackWindow);
  // The channel window goes away with the rack window while this callback remains installed, so
  // the pointer is checked before use.
  QPointer<RackChannelWindow> shown(channelWindow);
  rack::RackStandIn().showChannelWindow = [shown](int32_t channel, const rack::ChannelSettings& settings) {
    if (shown) shown->ShowChannel(channel, settings);
  };
  return rackWindow;
}

}  // namespace ignova

#include "testbed/cls_phost.h"

#include "engine/messen.h"
#include "params/parameter_records.h"
#include "params/cycle_records.h"
#include "shell/codec.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/log.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/utilities.h"
#include "testbed/result_output_flags.h"
#include "testbed/testbed_hooks.h"

#include <QElapsedTimer>

#include <charconv>

namespace ignova {
namespace {

constexpr int32_t kPollMilliseconds = 500;
constexpr int32_t kDefaultReplyTimeout = 250;
constexpr int kInputRetryMilliseconds = 20;

std::string HostKey(const char* key, const char* fallback) {
  return ReadIni(Program().ProgIni, "ResultsOutput", key, fallback);
}

// "Port": 1 to 4 are the first four serial ports, a value holding "/" is a device path, 5 means none
// (""). Anything else names no port and is refused with its value.
std::string PortDevice(const std::string& port) {
  if (port.find('/') != std::string::npos) return port;
  const size_t first = port.find_first_not_of(' ');
  const size_t last = port.find_last_not_of(' ');
  int n = 0;
  const char* begin = port.data() + (first == std::string::npos ? port.size() : first);
  const char* end = port.data() + (last == std::string::npos ? port.size() : last + 1);
  const auto [rest, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc() || rest != end || begin == end || n < 1 || n > 5) {
    throw Error(err::kInvalidProcedureCall, GetText(64711, port));
  }
  return n == 5 ? std::string() : "/dev/ttyS" + std::to_string(n - 1);
}

QSerialPort::Parity ParityOf(const std::string& p) {
  if (p == "E") return QSerialPort::EvenParity;
  if (p == "O") return QSerialPort::OddParity;
  if (p == "M") return QSerialPort::MarkParity;
  if (p == "S") return QSerialPort::SpaceParity;
  return QSerialPort::NoParity;
}

}  // namespace

ClsPHost::ClsPHost() {
  CommControl.SetIntervall(kPollMilliseconds);
  QObject::connect(&CommControl, &frmControls::OnComm, &CommControl, [this] { OnComm(); });
  QObject::connect(&CommControl, &frmControls::OnTime, &CommControl, [this] { OnTime(); });
  QObject::connect(&CommControl, &frmControls::OnCommLost, &CommControl,
                   [this](const QString& reason) { OnCommLost(reason.toStdString()); });
}

ClsPHost::~ClsPHost() = default;

ClsRemote& ClsPHost::RemoteCtl() {
  if (remote_ == nullptr) remote_ = std::make_unique<ClsRemote>();
  return *remote_;
}

void ClsPHost::WriteHostLog(const std::string& text, const std::string& tag) const {
  if (LogOn) AppendLogLine("$CPHost.log", tag, text, std::nullopt);
}

void ClsPHost::SetPoll(bool on) {
  if (on) CommControl.StartTimer();
  else CommControl.StopTimer();
}

void ClsPHost::OpenCommPort() {
  QSerialPort& port = CommControl.MSComm1;
  const std::string device = PortDevice(HostKey("Port", "5"));
  const std::string baud = HostKey("Baud", "9600");
  std::string parity = HostKey("Parity", "N");
  for (char& c : parity) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string data = HostKey("Data", "8");
  const std::string stop = HostKey("StopBits", "1");
  const std::string shake = HostKey("Shake", "1");
  const std::string key = device + "|" + baud + "," + parity + "," + data + "," + stop + "|" + shake;
  if (port.isOpen() && key == portKey_) return;  // same line: keep it and what it has received
  if (port.isOpen()) port.close();
  portKey_.clear();
  DropReceivedText();
  if (device.empty()) return;
  port.setPortName(QString::fromStdString(device));
  const int handshake = static_cast<int>(ParseNumber(shake));
  port.setBaudRate(static_cast<qint32>(ParseNumber(baud)));
  port.setParity(ParityOf(parity));
  port.setDataBits(static_cast<QSerialPort::DataBits>(static_cast<int>(ParseNumber(data))));
  port.setStopBits(ParseNumber(stop) == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  port.setFlowControl(handshake >= 2 ? QSerialPort::HardwareControl
                                     : handshake == 1 ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
  QString whyNot;
  if (!CommControl.OpenPort(whyNot)) {
    throw Error(err::kPathFileAccess, GetText(64700, device, whyNot.toStdString()));
  }
  portKey_ = key;
}

bool ClsPHost::Init() {
  WriteHostLog("Start", "Init");
  OpenCommPort();
  Started = true;
  return false;
}

void ClsPHost::Kill() {
  WriteHostLog("Stop", "Kill");
  if (CommControl.MSComm1.isOpen()) CommControl.MSComm1.close();
  portKey_.clear();
  Started = false;
}

void ClsPHost::Send(const std::string& text) {
  QSerialPort& port = CommControl.MSComm1;
  if (!port.isOpen()) return;
  const std::string bytes = Utf8ToCp1252(text) + "\r\n";
  port.write(bytes.data(), static_cast<qint64>(bytes.size()));
  port.waitForBytesWritten(100);
}

std::string ClsPHost::AnswerRequest(const std::string& answer, const std::optional<std::string>& waitFor,
                                    std::optional<int32_t> timeoutMs) {
  if (Settings().DebugMode) AddMessage("AnswerRequest: " + answer, false);
  WriteHostLog(answer, "AnswerRequest");
  // A wait may run inside another one on this link (a second client's): the outer one still reads the
  // port itself once this one is over.
  const bool outerWaiting = waitingForReply_;
  if (waitFor) waitingForReply_ = true;
  Send(answer);
  std::string result;
  if (waitFor) {
    QSerialPort& port = CommControl.MSComm1;
    const size_t n = waitFor->size();
    const int32_t timeout = timeoutMs.value_or(kDefaultReplyTimeout);
    const bool openAtStart = port.isOpen();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      if (port.isOpen() && static_cast<size_t>(port.bytesAvailable()) >= n) {
        const std::string got = Cp1252ToUtf8(port.readAll().toStdString());
        result = got.compare(0, n, *waitFor) == 0 ? std::string() : got;
        break;
      }
      // A wait nested in an automation call's ends with that call's deadline (the call beneath cannot
      // reply before this wait is over); a line lost meanwhile brings no reply any more.
      if (clock.elapsed() > timeout || ReplyDeadlinePassed() || (openAtStart && !port.isOpen())) {
        result = "TIMEOUT";
        WriteHostLog("Timeout: " + answer + " (" + *waitFor + ")", "AnswerRequest");
        SetPoll(false);
        break;
      }
      // The port's own notifier reads what comes: a second reader here (waitForReadyRead) would race it,
      // and the notifier that then finds nothing reports a resource error, which reads as a lost line.
      LetMessagesRunFor(5);
    }
    waitingForReply_ = outerWaiting;
  }
  return result;
}

void ClsPHost::OnComm() {
  const ScopedCount handling(running_);
  QSerialPort& port = CommControl.MSComm1;
  if (!port.isOpen()) return;
  if (waitingForReply_) {
    // The answer's wait reads the reply; whatever it leaves is looked at once the wait is over.
    CommControl.LookForInput(kInputRetryMilliseconds);
    return;
  }
  HandleRequest(Cp1252ToUtf8(port.readAll().toStdString()));
  CommControl.LookForInput();  // telegrams that came while these were carried out
}

void ClsPHost::OnCommLost(const std::string& reason) {
  QSerialPort& port = CommControl.MSComm1;
  if (!port.isOpen()) return;  // reported once
  const std::string device = portKey_.substr(0, portKey_.find('|'));
  port.close();
  port.clearError();
  portKey_.clear();
  Started = false;
  // The poll would only go on answering into the dead line; the next DRQ on a new line starts it again.
  SetPoll(false);
  DropReceivedText();
  const std::string text = GetText(64720, device, reason);
  WriteHostLog(text, "OnComm");
  WriteLog(text, "ClsPHost OnComm", err::kFileIo);
  AddMessage(text, true);
}

void ClsPHost::OnTime() {
  const ScopedCount handling(running_);
  if (Busy) {
    AnswerRequest("BSY      ");
    LetMessagesRun();
    return;
  }
  LetMessagesRun();
  const size_t items = TransferList.size();
  const int16_t kind = RemoteCtl().MessArt;
  const bool running = Messen().ScopeOn();
  if (running && (kind == 1 || (kind == 0 && items == 0))) {
    AnswerRequest("BSY      ");
  } else if (kind != 0) {
    MakeList();
  }
}

bool ClsPHost::CheckFileNameOk(const std::string& input) const {
  for (size_t i = 0; i + 2 < input.size(); ++i) {
    if (static_cast<unsigned char>(input[i]) < 32) return false;
  }
  return true;
}

bool ClsPHost::ClearTransferList() {
  SetPoll(false);
  TransferList.clear();
  return false;
}

bool ClsPHost::OnlineTransferWanted() { return PollRunning() && RemoteCtl().MessArt == 0 && !Busy; }

int32_t ClsPHost::GetAverageNumber() const {
  const int32_t buffer = MessParameter().ScopeBuffer;
  if (ResultOutputFlags().SchenkControl && CyclesRecorded() >= buffer) return 2;
  return buffer;
}

static std::unique_ptr<ClsPHost>& PHostInstance() {
  static std::unique_ptr<ClsPHost> host;
  return host;
}

ClsPHost& PHost() {
  auto& host = PHostInstance();
  if (host == nullptr) host = std::make_unique<ClsPHost>();
  return *host;
}

void ReleasePHost() { PHostInstance().reset(); }

TestbedHooksRecord& TestbedHooks() {
  static TestbedHooksRecord hooks;
  return hooks;
}

}  // namespace ignova

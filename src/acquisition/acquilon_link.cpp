/*
 * Starts the acquisition software, embeds it in the host window and switches it between normal
 * running and configuration mode. frmAcquilon_Init creates app_ and StartLink sets linkActive_,
 * which most later operations test first. The window reports size and state changes to OnResize,
 * which stores the placement and fits the software into the inner area. The flags
 * placementPending_, placingWindow_, configMode_ and inResize_ decide whether such a report may
 * overwrite the stored placement. ReleaseSoftware undoes the embedding, after which a new start is
 * possible.
 */
#include "acquisition/acquilon_link.h"

#include "acquisition/acquisition_hooks.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/settings_writes.h"
#include "shell/errors.h"
#include "shell/log.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

namespace ignova {
namespace {

constexpr const char* kTooOldMessage = "To run Acquilon inside Ignova, it needs V6.4 or higher.";
constexpr const char* kConfigCaption = "Please use [X] to close TolvConfig --->";

// "major.minor..." compared as whole numbers, so that 6.10 counts as newer than 6.4. A text that does not
// start with a number is version 0.
bool VersionAtLeast(std::string_view version, long major, long minor) {
  size_t pos = 0;
  while (pos < version.size() && version[pos] == ' ') ++pos;
  const auto number = [&]() -> std::optional<long> {
    const size_t start = pos;
    long v = 0;
    // At most 9 digits are taken, so the value stays below 1,000,000,000 and fits a 32-bit long.
    while (pos < version.size() && std::isdigit(static_cast<unsigned char>(version[pos])) && pos - start < 9) {
      v = v * 10 + (version[pos] - '0');
      ++pos;
    }
    if (pos == start) return std::nullopt;
    return v;
  };
  const auto ma = number();
  if (!ma) return false;
  long mi = 0;
  if (pos < version.size() && version[pos] == '.') {
    ++pos;
    // A missing minor number counts as 0, so "6" is 6.0 and fails a test for 6.4.
    mi = number().value_or(0);
  }
  // The minor number matters only when the major ones are equal: for 6.4, "6.10" passes since 10
  // >= 4, "7" passes at once and "5.9" fails.
  return *ma > major || (*ma == major && mi >= minor);
}

// Rounds to the nearest pixel: 8000 twips / 15 = 533.3 gives 533.
int ToPixels(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel)); }
int16_t ToTwips(int pixels) {
  // Clamped because the placement record holds 16-bit values: 2184 pixels give 32760 twips, but
  // 2185 would give 32775 and are stored as 32767.
  return static_cast<int16_t>(std::clamp<long>(std::lround(static_cast<double>(pixels) * kTwipsPerPixel), -32768, 32767));
}

// Runs one call whose failure must not stop the rest (closing down, the start-up failure path).
void Quietly(const char* source, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    WriteLog(e.what(), source, ErrorNumber(e));
  }
}

// Holds a flag at true for one scope and clears it on every way out, exceptions included. It sets
// false rather than the earlier value, so the caller must test the flag before making a guard.
class ResizeGuard {
 public:
  explicit ResizeGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~ResizeGuard() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

// headless_ must exist before SetWindow runs, since a null window selects it.
FrmAcquilon::FrmAcquilon() : headless_(std::make_unique<HeadlessAcquilonWindow>()) { SetWindow(nullptr); }

// Both the software and the window hold a way back to this object, as event receiver and as a
// handler that captured this. They are cut here so that neither can call into a destroyed link.
FrmAcquilon::~FrmAcquilon() {
  if (app_) Quietly("frmAcquilon Form_Unload", [&] { app_->Advise(nullptr); });
  if (window_ != nullptr) window_->SetResizeHandler({});
}

FrmAcquilon& frmAcquilon() {
  static FrmAcquilon link;
  return link;
}

void FrmAcquilon::SetWindow(AcquilonHostWindow* window) {
  // The old window lets go of its handler first; otherwise its resizes would still move the
  // software after the change of window.
  if (window_ != nullptr) window_->SetResizeHandler({});
  window_ = window != nullptr ? window : headless_.get();
  window_->SetResizeHandler([this] { OnResize(); });
}

// --- start-up and release ---

LinkStartOutcome FrmAcquilon::frmAcquilon_Init() {
  if (!AcqHooks().AQEnabled()) {
    linkActive_ = false;
    AcqHooks().ShowMenuEntry("Acquilon", false);
    return LinkStartOutcome::Disabled;
  }
  // An active link is left as it is, so calling this again neither creates a second application
  // nor resets the placement.
  if (linkActive_) return LinkStartOutcome::Active;
  // The installed software does not change while the program runs: a second start-up try would only
  // repeat the message.
  if (versionRefused_) return LinkStartOutcome::VersionTooOld;
  try {
    // Keeps the first resize report from replacing the stored placement; OnResize clears the flag
    // at its end.
    placementPending_ = true;
    configMode_ = false;
    hardwareChanged_ = false;
    linkActive_ = false;
    AcqHooks().ResetAcquisitionChannels();
    StoreWindowPlacement(AQWindowPlacement{0, 3000, 8000, 4550, 1, 0, 1});

    app_ = acquilon::CreateApplication();
    const std::string version = app_->Version();
    if (!VersionAtLeast(version, 6, 4)) {
      placementPending_ = false;
      app_->Start();
      app_->Stop();
      app_.reset();
      versionRefused_ = true;
      WriteLog("Acquilon " + version + " is too old for the link", "frmAcquilon frmAcquilon_Init", 0);
      MsgBox(kTooOldMessage, MsgButtons::Ok);
      return LinkStartOutcome::VersionTooOld;
    }
    StartLink();
    return LinkStartOutcome::Active;
  } catch (const std::exception& e) {
    // A start can fail halfway, so the parent window and the event receiver are withdrawn before
    // the object goes. Each call runs through Quietly so that a second failure cannot hide the
    // first, which is logged below.
    if (app_) {
      Quietly("frmAcquilon frmAcquilon_Init", [&] { app_->SetParentWindow(0); });
      Quietly("frmAcquilon frmAcquilon_Init", [&] { app_->Advise(nullptr); });
      app_.reset();
    }
    linkActive_ = false;
    WriteLog(e.what(), "frmAcquilon frmAcquilon_Init", ErrorNumber(e));
    AcquisitionMessage(std::string("Acquilon could not be started: ") + e.what(), true);
    return LinkStartOutcome::Failed;
  }
}

// Does the part of the start that follows the version check. It catches nothing itself: an
// exception goes to frmAcquilon_Init, which releases the application and clears linkActive_.
void FrmAcquilon::StartLink() {
  // The software offers a channel set-up for each fast input it knows of; without a card of its own
  // (the demo) it takes their number from its settings file, which otherwise only a change of the card
  // type writes.
  const int16_t inputs = Hardware().HardwareChannels;
  // The file is written only when the number differs, and a count of 0 leaves the existing entry
  // alone.
  if (inputs > 0 && ReadIni(Program().Setup6Ini, "Hardware", "NoAD_MaxChannels", "") != std::to_string(inputs)) {
    SettingsWriter().Write(Program().Setup6Ini, "Hardware", "NoAD_MaxChannels", std::to_string(inputs));
  }
  // Events are connected before Start so that errors reported while the software starts already
  // reach OnException.
  app_->Advise(this);
  std::string folder = Program().ProgramFolder.string();
  if (folder.empty() || folder.back() != std::filesystem::path::preferred_separator) folder += std::filesystem::path::preferred_separator;
  app_->SetProgramPath(folder);
  app_->Start();

  app_->SetParentWindow(window_->Handle());
  app_->SetFullScreen(true);
  app_->SetEmbeddedFlagA(true);
  app_->SetEmbeddedFlagB(true);
  app_->SetDisplayMode(0);
  app_->Setup();

  // Set only after Setup has returned, because from here on Application() hands the object to
  // other callers.
  linkActive_ = true;
  app_->SetWindowVisible(true);

  AcqHooks().ShowMenuEntry("TolvConfig", true);
  AcqHooks().ShowMenuEntry("ComPort", true);
  AcqHooks().ShowMenuEntry("Acquilon", AcqHooks().DebugMode());
  // The host window stays hidden after the start; EnterConfigMode shows it when the user needs it.
  window_->SetVisible(false);
}

void FrmAcquilon::Unload() { ReleaseSoftware(); }

// Each call is guarded on its own, so one that fails does not keep the later ones from running.
// The parent window and event receiver are withdrawn while the object still exists. A second call
// finds app_ empty and only clears the two flags.
void FrmAcquilon::ReleaseSoftware() {
  if (app_) {
    const char* source = "frmAcquilon Form_Unload";
    Quietly(source, [&] { app_->SetWindowVisible(false); });
    Quietly(source, [&] { app_->Stop(); });
    Quietly(source, [&] { app_->Stop(); });
    Quietly(source, [&] { app_->SetParentWindow(0); });
    Quietly(source, [&] { app_->Advise(nullptr); });
    app_.reset();
  }
  linkActive_ = false;
  configMode_ = false;
}

// --- events ---

void FrmAcquilon::OnException(const std::string& text) {
  // The search is done in capitals, so the spelling of the report does not matter. Outside debug
  // mode an access violation is not shown, yet it still sets hardwareChanged_ below if it also
  // names a change of card or port.
  const std::string upper = AsciiUpper(text);
  if (AcqHooks().DebugMode() || upper.find("ACCESS VIOLATION") == std::string::npos) {
    AcquisitionMessage("Acquilon ERROR: " + text, true);
  }
  if (upper.find("CHANGEDAQ") != std::string::npos || upper.find("CHANGECOMPORT") != std::string::npos) {
    hardwareChanged_ = true;
  }
}

// --- placement ---

void FrmAcquilon::OnResize() {
  if (inResize_) return;  // a state change made below reports itself again
  ResizeGuard guard(inResize_);
  GuardedStep("frmAcquilon Form_Resize", [&] {
    // The user works in this window during configuration mode, so minimizing it is undone at once.
    // The report this causes is dropped by the inResize_ test.
    if (window_->State() == kWindowMinimized && configMode_) window_->SetState(kWindowNormal);
    AQWindowPlacement p = LoadWindowPlacement();
    // Handles leaving a stored minimized or maximized state. With 2 stored and the window now at
    // 0, the 0 is stored and AQSetDisplay gives the window its stored position and size back.
    // AQSetDisplay also sets placementPending_, which keeps the next test from reading the
    // placement back in the same pass.
    if (window_->State() != p.AQWindowState && !placementPending_ && !configMode_ && p.AQWindowState != 0) {
      p.AQWindowState = static_cast<int16_t>(window_->State());
      StoreWindowPlacement(p);
      AQSetDisplay();
    }
    if (!placementPending_ && !configMode_) AQGetDisplay();
    if (app_) {
      const int toolbar = window_->ToolbarVisible() ? window_->ToolbarHeight() : 0;
      // The height follows from the top edge: an inner height of 303 under a 28 pixel toolbar
      // leaves 275. In configuration mode the top of -60 puts the software's upper 60 pixels
      // outside the visible area and gives a height of 363.
      app_->SetTop(configMode_ ? -60 : toolbar);
      app_->SetLeft(0);
      app_->SetWidth(window_->InnerWidth());
      app_->SetHeight(window_->InnerHeight() - app_->Top());
    }
  });
  // The flag holds off storing for one pass only; the next report stores the placement again.
  placementPending_ = false;
}

void FrmAcquilon::AQSetDisplay() {
  // Two flags are needed because setting the state and then the geometry can report twice. The
  // first report clears placementPending_, and placingWindow_ then keeps AQGetDisplay from storing
  // a half-applied placement on the second.
  placingWindow_ = true;
  placementPending_ = true;
  const AQWindowPlacement p = LoadWindowPlacement();
  window_->SetState(p.AQWindowState);
  if (window_->State() == kWindowNormal) {
    window_->SetGeometry({ToPixels(p.AQWindowLeft), ToPixels(p.AQWindowTop), ToPixels(p.AQWindowWidth),
                          ToPixels(p.AQWindowHeight)});
  }
  placingWindow_ = false;
}

void FrmAcquilon::AQGetDisplay() {
  if (placingWindow_) return;
  AQWindowPlacement p = LoadWindowPlacement();
  p.AQWindowState = static_cast<int16_t>(window_->State());
  // A minimized or maximized window changes only the stored state, so the last normal position and
  // size remain for restoring it.
  if (window_->State() == kWindowNormal) {
    const PixelRect r = window_->Geometry();
    p.AQWindowLeft = ToTwips(r.left);
    p.AQWindowTop = ToTwips(r.top);
    p.AQWindowWidth = ToTwips(r.width);
    p.AQWindowHeight = ToTwips(r.height);
  }
  if (app_) {
    p.AQFullScreen = app_->FullScreen() ? -1 : 0;
    p.AQDisplayMode = static_cast<int16_t>(app_->DisplayMode());
  }
  StoreWindowPlacement(p);
}

// --- small operations ---

void FrmAcquilon::CheckMeasure() {
  if (app_ && app_->RunState() > 1) app_->StopMeasurement();
}

std::string FrmAcquilon::AQGetVersionString() {
  // An inactive link and a failing version call give the same text, so callers need not handle an
  // exception from the software.
  if (!linkActive_) return "Acquilon not found";
  try {
    return app_->Version();
  } catch (const std::exception& e) {
    WriteLog(e.what(), "frmAcquilon AQGetVersionString", ErrorNumber(e));
    return "Acquilon not found";
  }
}

void FrmAcquilon::AQSETHardwareScreen() {
  if (!linkActive_) return;
  GuardedStep("frmAcquilon AQSETHardwareScreen", [&] {
    CheckMeasure();
    app_->Stop();
    app_->SetHardwareMode(true);
    app_->ShowHardwareSetup();
  });
}

void FrmAcquilon::ShowAcquilonScreens(bool visible) {
  for (int32_t screen : {2, 3, 4, 6, 7}) app_->SetScreenVisible(screen, visible);
}

void FrmAcquilon::OnToolbarButton(const std::string& key) {
  if (!app_) return;
  const std::string k = AsciiUpper(key);
  GuardedStep("frmAcquilon Toolbar1_ButtonClick", [&] {
    if (k == "AQ_MODE") {
      const int32_t mode = app_->DisplayMode();
      // Steps through the modes 0, 1, 2 and back to 0.
      app_->SetDisplayMode(mode < 2 ? mode + 1 : 0);
    } else if (k == "AQ_FULLSCREEN") {
      app_->SetFullScreen(!app_->FullScreen());
    } else if (k == "AQ_SETUP") {
      app_->Setup();
    } else if (k == "AQ_MEASURE") {
      app_->Measure(0);
    } else if (k == "AQ_START") {
      app_->StartStoring("");
      // The name is asked for after StartStoring, so the caption shows the file the software
      // reports for this recording.
      window_->SetCaption(app_->StoreFileName());
    } else if (k == "AQ_STOP") {
      app_->Stop();
    }
  });
}

// --- configuration mode ---

void FrmAcquilon::AQRunAsConfig() {
  if (!linkActive_ || configMode_) return;
  const StepResult result = GuardedStep("frmAcquilon AQRunAsConfig", [&] {
    configMode_ = false;  // a retry starts over
    EnterConfigMode();
  });
  if (result == StepResult::Done) return;
  // The software could not be switched: give the user the main window back.
  configMode_ = false;
  window_->SetVisible(false);
  AcqHooks().EnableMainToolbar(true);
  AcqHooks().EnableMainMenus(true);
  AcqHooks().ShowAllLayouts();
}

void FrmAcquilon::EnterConfigMode() {
  // Set before anything else, because OnResize reads it to choose the -60 top edge and to leave
  // the stored placement alone while the window is shown and moved.
  configMode_ = true;
  CheckMeasure();
  app_->SetEmbeddedFlagA(false);
  app_->SetEmbeddedFlagB(false);
  app_->Stop();
  ShowAcquilonScreens(false);
  app_->Setup();
  app_->SetWindowVisible(true);

  AcqHooks().EnableMainToolbar(false);
  AcqHooks().EnableMainMenus(false);
  AcqHooks().HideAllLayouts();

  window_->SetCaption(kConfigCaption);
  window_->SetVisible(true);
  // Called directly because showing a window need not report a resize, and the software must take
  // its configuration position even when the size is unchanged.
  OnResize();
  if (window_->State() != kWindowNormal) window_->SetState(kWindowNormal);
  // Comes last since centring uses the inner size, which is 0 for a minimized headless window and
  // settles only in the normal state.
  CentreInMainWindow();
}

void FrmAcquilon::CentreInMainWindow() {
  const double mainWidth = AcqHooks().MainInnerWidthTwips();
  const double mainHeight = AcqHooks().MainInnerHeightTwips();
  const double toolbar = AcqHooks().MainToolbarHeightTwips();
  const double innerWidth = static_cast<double>(window_->InnerWidth()) * kTwipsPerPixel;
  const double innerHeight = static_cast<double>(window_->InnerHeight()) * kTwipsPerPixel;
  // Works in twips and never goes below 0, so a window larger than the main one keeps its top left
  // corner in view. With a main height of 9000, a toolbar of 420 and an inner height of 303 pixels
  // (4545 twips), the top is 2018 twips, which becomes 135 pixels.
  const long top = std::max(0L, std::lround((mainHeight - toolbar - innerHeight) / 2));
  const long left = std::max(0L, std::lround((mainWidth - innerWidth) / 2));
  PixelRect r = window_->Geometry();
  r.left = ToPixels(static_cast<int>(left));
  r.top = ToPixels(static_cast<int>(top));
  window_->SetGeometry(r);
}

bool FrmAcquilon::OnCloseBox() {
  if (!linkActive_) {
    window_->SetVisible(false);
    return true;
  }
  const bool debug = AcqHooks().DebugMode();
  UI().SetBusyPointer(true);
  // The channel list is taken over while configMode_ is still set, and in a step of its own, apart
  // from the switch back to embedded running.
  GuardedStep("frmAcquilon Form_QueryUnload", [] { AcqHooks().AddSLMChannelsInConfigMode(); });
  GuardedStep("frmAcquilon Form_QueryUnload", [&] {
    app_->SetWindowVisible(debug);
    window_->SetVisible(debug);
    app_->SetEmbeddedFlagA(true);
    app_->SetEmbeddedFlagB(true);
    ShowAcquilonScreens(true);
  });
  // Runs whatever the steps above returned, so the main window gets its toolbar, menus and layouts
  // back.
  LeaveConfigMode();
  if (debug) {
    GuardedStep("frmAcquilon Form_QueryUnload", [&] {
      app_->Stop();
      app_->Setup();
    });
  }
  UI().SetBusyPointer(false);
  return true;
}

void FrmAcquilon::LeaveConfigMode() {
  const bool debug = AcqHooks().DebugMode();
  // Cleared before OnResize so that the software moves back below the toolbar and placements are
  // stored again.
  configMode_ = false;
  window_->SetVisible(debug);
  OnResize();
  if (!debug) window_->SetState(kWindowNormal);
  AcqHooks().EnableMainToolbar(true);
  AcqHooks().EnableMainMenus(true);
  AcqHooks().ShowAllLayouts();
  window_->SetCaption("Acquilon");
}

}  // namespace ignova

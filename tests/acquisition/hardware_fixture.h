// An acquisition test with the hardware side clean: no hardware detected yet, the settings of a fresh
// start, a fresh rack control and stand-in rack, empty parameter records, and the program's link down
// (Link() brings it up on the stand-in).
#pragma once

#include "acquisition/acquilon_link.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/rack_setup.h"
#include "acquisition_fixture.h"
#include "platform/rack/rack_stand_in.h"
#include "shell/program_settings.h"
#include "shell/settings.h"
#include "support/params_data_reset.h"

namespace ignova::test {

class HardwareTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    Hardware() = HardwareState{};
    ProgramSettings& s = Settings();
    saved_ = s;
    s.ADType = "DEMO";
    s.ComPort = "None";
    s.BaudRate = "9600";
    s.DataBits = "8";
    s.Parity = "0";
    s.StopBits = "1";
    s.AQAdditionalChannels = 0;
    Program().ComSettings = ComSettingsText(s);
    rack::RackStandIn().Reset();
    rack::RackStandIn().scanStep = nullptr;
    rack::SetSetupScreenFactory({});
    ReleaseTolvSetupScreen();
    ResetParameterSetData();
    AcqHooks().AQEnabled = [] { return true; };
  }

  void TearDown() override {
    frmAcquilon().Unload();
    ReleaseTolvSetupScreen();
    rack::RackStandIn().Reset();
    Settings() = saved_;
    Hardware() = HardwareState{};
    AcquisitionTest::TearDown();
  }

  // The program's link, up on the stand-in.
  FrmAcquilon& Link() {
    if (!frmAcquilon().AQLinkActive()) EXPECT_EQ(frmAcquilon().frmAcquilon_Init(), LinkStartOutcome::Active);
    return frmAcquilon();
  }
  acquilon::StandInApplication& App() { return *standIn().Live(); }
  rack::StandInSetupScreen& Rack() { return dynamic_cast<rack::StandInSetupScreen&>(TolvSetupScreen()); }
  rack::RackStandInControl& RackLog() { return rack::RackStandIn(); }

  std::string Setup6(const char* section, const char* key) const {
    return ReadIni(Program().Setup6Ini, section, key, "<missing>");
  }
  std::string Ignova(const char* section, const char* key) const {
    return ReadIni(Program().ProgIni, section, key, "<missing>");
  }

 private:
  ProgramSettings saved_;
};

}  // namespace ignova::test

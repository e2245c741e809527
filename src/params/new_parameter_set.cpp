/*
 * Writes defaults into the shared parameter records through small helpers, which NewParameterSet
 * runs as a list of steps. Later steps read what earlier ones wrote: the motor data fix the
 * channel count and the engine type, the engine type sets the cycle constants behind the drift
 * position, and the measurement settings feed the injection table and the export range.
 * ResetBerechnungsParameter can also be called alone and then works from the motor data,
 * measurement settings and cycle constants in force.
 */
#include "params/new_parameter_set.h"

#include "params/engine_cycle.h"
#include "params/global_header.h"
#include "params/hooks.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "params/structures.h"
#include "shell/errors.h"
#include "shell/program.h"

namespace ignova {

namespace {

// Gives Variant a 16-bit value to hold instead of a plain int. The cast does not check its
// argument, so a value outside -32768..32767 would wrap.
constexpr int16_t I16(int v) { return static_cast<int16_t>(v); }

// One cylinder and no additional channel make C+A = 1: index 0 is the cylinder and index 1 the
// time slot in the per-channel loops of ResetGeometry and ResetChannels.
void ResetMotorData() {
  MotorDataRecord& md = MotorData();
  md.AdditionalChannels = 0;
  md.CylinderCount = 1;
  md.EngineType = Variant(I16(0));
  md.Designation.clear();
  md.ReferenceCylinder = Variant(I16(1));
  md.LegacyConRodLength = 131;
  md.LegacyStroke = 73;
  md.LegacyBore = 76;
  md.LegacyPolytropicExponent = 1.32F;
  md.LegacyCompressionRatio = 9;
  md.LossAngle = Variant(0.7);
}

void ResetMessParameter() {
  MessParameterRecord& mp = MessParameter();
  mp.ScopeBuffer = 60;
  mp.WindowStart = -30;
  mp.WindowEnd = 90;
  mp.CdmPerCycle = 3600;
  mp.TriggerOffset = Variant(I16(0));
  mp.RefPoint1 = -100;
  mp.RefPoint2 = -65;
  mp.HeatReleaseOn = false;
  mp.KnockOn = false;
  mp.StatisticsOn = true;
  mp.DerivativeOn = Variant(I16(0));
  mp.XmepOn = false;
  mp.SensorType = Variant(I16(0));
  mp.SimulationOn = Variant(I16(0));
  mp.SimulationFile = Variant(DemoRecordingPath().string());
  mp.OverwriteMessParameter = Variant(I16(0));
  mp.OverwriteMotorData = Variant(I16(0));
  mp.ZeroPointCorrection = Variant(I16(1));
  // 3600 clock pulses per cycle at 5 per stored sample make 720 samples, which is 1 °CA each over
  // the 720 °CA of a four-stroke cycle. TimeResolution and TimeResolutionPoints below match these
  // figures.
  mp.ResolutionIndex = 5;
  mp.MaxPressureRiseOn = Variant(I16(0));
  mp.BurnPointPercent = Variant(I16(50));
  mp.MisfireThreshold = Variant(I16(0));
  mp.TorqueUnit = Variant(I16(0));
  mp.TIUnit = Variant(I16(0));
  mp.HeatReleaseEnd = 90;
  mp.HeatReleaseStart = -30;
  mp.TimeResolution = 1.0F;
  mp.TimeResolutionPoints = 5;
  mp.FilterOrderLP = 20;
  mp.FilterOrderHP = 3;
  mp.NoiseThreshold = 0.05F;
  mp.KnockThreshold = 30;
  mp.KnockSpeed1 = 1000;
  mp.KnockSpeed2 = 6000;
  mp.KnockCorr1 = 0;
  mp.KnockCorr2 = 0;
  mp.WindowWidthRef = 20;
  mp.WindowWidthKnock = 2;
  // Straight line through (KnockSpeed1, KnockCorr1) and (KnockSpeed2, KnockCorr2); the two speeds
  // must differ or this divides by zero. Here (0 - 0) / (6000 - 1000) gives slope 0 and offset 0.
  mp.KnockLineSlope = (mp.KnockCorr2 - mp.KnockCorr1) / (mp.KnockSpeed2 - mp.KnockSpeed1);
  mp.KnockLineOffset = mp.KnockCorr1 - mp.KnockLineSlope * mp.KnockSpeed1;
}

void ResetAcquisitionPlacement() {
  // An upper index, not a count: 0 stands for the range 0..0.
  MotorGeometry().AQChannelCount = Variant(I16(0));
  AcquisitionChannelsRecord& aq = AcquisitionChannels();
  aq.AQWindowLeft = 0;
  aq.AQWindowTop = 3000;
  aq.AQWindowWidth = 8000;
  aq.AQWindowHeight = 4550;
  aq.AQWindowState = 0;
  aq.AQDisplayValue1 = 0;
  aq.AQDisplayValue2 = 1;
}

void ResetGeometry() {
  MotorGeometryRecord& g = MotorGeometry();
  const int32_t timeSlot = MotorData().CylinderCount + MotorData().AdditionalChannels;
  for (int32_t i = 0; i <= timeSlot; ++i) {
    const bool channel = i < timeSlot;
    g.ConRodLength[i] = channel ? 131.0F : 0.0F;
    g.Stroke[i] = channel ? 73.0F : 0.0F;
    g.Bore[i] = channel ? 76.0F : 0.0F;
    g.PolytropicExponent[i] = channel ? 1.32F : 0.0F;
    g.CompressionRatio[i] = channel ? 9.0F : 0.0F;
  }
  g.PreCycles = Variant(I16(0));
}

void ResetChannels() {
  MotorDataRecord& md = MotorData();
  MessParameterRecord& mp = MessParameter();
  const int32_t timeSlot = md.CylinderCount + md.AdditionalChannels;
  const std::vector<int32_t> colors = ParamHooks().defaultColors();
  for (int32_t i = 0; i <= timeSlot; ++i) {
    const bool channel = i < timeSlot;
    md.InputChannel[i] = channel ? Variant(I16(i)) : Variant("DummyTime");
    // The time slot copies element 0, which the ascending loop has already reset, so it ends up
    // with 0 as well.
    md.IgnitionOffset[i] = channel ? I16(0) : md.IgnitionOffset[0];
    md.PistonOffset[i] = channel ? 0.0F : md.PistonOffset[0];
    md.ChannelName[i].clear();
    md.Unit[i].clear();
    md.ScaleOffset[i] = 0;
    md.ScaleFactor[i] = 1.0F;
    md.ModuleGain[i] = 1.0F;
    md.ModuleType[i] = -1;
    md.CardOffset[i] = 0;
    if (channel) {
      // A vector does not check its index, so a palette with fewer colours than channels has to
      // raise the error here.
      if (i >= static_cast<int32_t>(colors.size())) ThrowSubscriptOutOfRange();
      mp.ChannelColor[i] = Variant(colors[i]);
    }
  }
}

void ResetExportLayout() {
  DisplayLayout layout;
  layout.Channels = BoundedArray<DisplayChannel>(0, 0);
  layout.Name.clear();
  layout.WindowType = 1;
  layout.ChannelCount = 0;
  layout.ExportOption = 0;
  layout.ExportRangeMode = Variant(I16(0));
  layout.ExportFirstCycle = Variant(I16(1));
  // The export range starts out as the whole buffer and window, cycles 1 to 60 and -30 to 90 °CA
  // after ResetMessParameter, so that step must come first.
  layout.ExportLastCycle = Variant(MessParameter().ScopeBuffer);
  layout.ExportAngleStart = Variant(MessParameter().WindowStart);
  layout.ExportAngleEnd = Variant(MessParameter().WindowEnd);
  ExportLayout() = std::move(layout);
}

}  // namespace

std::filesystem::path DemoRecordingPath() { return Program().ProgramFolder / "Data" / "DemoData.cab"; }

void ResetBerechnungsParameter() {
  BerechnungsParameterRecord& bp = BerechnungsParameter();
  const MessParameterRecord& mp = MessParameter();
  bp.MediumType = 0;
  bp.HRFilterOrder = 0;
  bp.ZeroCorrValue[0] = 0;
  bp.ZeroCorrChannel = 0;
  bp.ZeroCorrFilter = 0;
  bp.ZeroCorrPos = 0;
  bp.ZeroCorrType = 0;
  bp.PostTriggerOffset = Variant(I16(0));
  // Half a cycle before 0 and 20 °CA further back: a CycleEndAngle of 360 gives -200.
  bp.ManualDriftPos = Variant(-(EngineCycle().CycleEndAngle / 2.0) - 20);
  bp.CdmBothEdges = Variant::Bool(false);

  const int32_t add = MotorData().AdditionalChannels;
  bp.SoiChannel.ReDim(0, add);
  bp.SoiLimit.ReDim(0, add);
  bp.SoiUse.ReDim(0, add);
  // An upper bound of -1 leaves no element 0 to seed.
  if (add < 0) return;
  // ResetMessParameter does not write the three legacy fields, so element 0 takes over whatever
  // they hold at this moment.
  bp.SoiChannel[0] = static_cast<float>(mp.LegacySoiChannel);
  bp.SoiLimit[0] = static_cast<float>(mp.LegacySoiLimit);
  bp.SoiUse[0] = static_cast<float>(mp.LegacySoiUse);
  for (int32_t i = 1; i <= add - 1; ++i) {
    // The channel is numbered one below its index: with A = 3, elements 1 and 2 get channels 0 and
    // 1.
    bp.SoiChannel[i] = static_cast<float>(i - 1);
    bp.SoiLimit[i] = 0;
    bp.SoiUse[i] = 0;
  }
}

void NewParameterSet(bool loaderCall) {
  ParamsHooks& hooks = ParamHooks();
  RunGuardedSteps("ModCommon NewParameterSet", {
      [] { ResetMotorData(); },
      [] { ResetMessParameter(); },
      [] {
        // The drift position follows the engine cycle: set the cycle constants of the new engine type
        // first, so a fresh start does not compute it from a cycle end of 0.
        SetEngineCycleConstants(MotorData().EngineType);
        ResetBerechnungsParameter();
      },
      [] { ResetAcquisitionPlacement(); },
      [] { Program().WindowEndInclusive = 1; },
      [loaderCall] {
        if (loaderCall) {
          DisplayLayout free;
          free.Name = kFreeLayoutName;
          Layouts() = {free};
        }
      },
      [] {
        MessParameter().ChannelColor = BoundedArray<Variant>(0, 16);
        // ResetGeometry and ResetChannels write by index and never size an array, so the
        // per-channel arrays must span 0..C+A before those steps run.
        InitStructures(false);
      },
      [] { ResetGeometry(); },
      [] { ResetChannels(); },
      [] { ResetGlobalHeader(); },
      [] { ResetExportLayout(); },
      [] { ResetZELProject(); },
      [&hooks] {
        if (!hooks.acquisitionLinkActive()) hooks.startNewRackConfiguration();
      },
      [&hooks, loaderCall] {
        // The loader's single free layout from the earlier step has to survive, so the layout
        // reset is skipped along with the dialog.
        if (loaderCall) return;
        hooks.resetLayouts();
        hooks.openParameterDialog(0, false);
      },
  });
}

}  // namespace ignova

/*
 * Completes the records decoded from an older data or parameter file, changing them in place. Two
 * rules are used side by side: a field the file's version predates is overwritten whatever it
 * holds, while a Variant that may have been stored is filled only when empty. The steps share one
 * DecodedSetFile and some build on others, so ApplyVersionDefaults fixes their order.
 * VersionDefaultsBytes estimates the arrays that the legacy cycle step will create, and has to be
 * changed together with that step.
 */
#include "params/data_file_defaults.h"

#include "params/engine_cycle.h"

#include <utility>

namespace ignova {

namespace {

// The literals are ints, so without this cast a Variant would be constructed from an int instead
// of a 16-bit value.
constexpr int16_t I16(int v) { return static_cast<int16_t>(v); }

// A stored 0 is not empty and stays. The argument is built before the test, so it must be valid to
// compute even when it goes unused.
void IfEmpty(Variant& v, Variant value) {
  if (v.IsEmpty()) v = std::move(value);
}

// The upper index is included: top = 6 gives seven elements.
BoundedArray<float> Filled(int32_t top, float value) { return BoundedArray<float>(0, top, value); }

// The array as 0..top, keeping the value of every index it had in that range. (The stored bounds are
// the file's: a lower bound far from 0 must not make the array any larger than 0..top.)
BoundedArray<float> ResizedTo(const BoundedArray<float>& a, int32_t top) {
  BoundedArray<float> out(0, top);
  for (int32_t i = 0; i <= top; ++i) {
    // Indices outside the target range are dropped: a stored 2..5 with top = 3 contributes only
    // indices 2 and 3.
    if (a.Has(i)) out[i] = a[i];
  }
  return out;
}

// Extends a per-channel array to 0..top keeping its values; the indices from `first` on take the value
// of index 0 (0 when the array had none).
void ExtendFromFirst(BoundedArray<float>& a, int32_t first, int32_t top) {
  // Read before the resize, because the next statement replaces the array this value comes from.
  const float value0 = a.Has(0) ? a[0] : 0.0F;
  a = ResizedTo(a, top);
  // Overwrites even values the array did hold from this index on. With first = 4 and top = 6,
  // indices 0..3 stay and 4, 5 and 6 take the value of index 0.
  for (int32_t i = first < 0 ? 0 : first; i <= top; ++i) a[i] = value0;
}

// Engine data and geometry by version.
void DefaultGeometry(SetFileRecords& f) {
  const int32_t v = f.Version();
  MotorDataRecord& md = f.MotorData;
  MotorGeometryRecord& g = f.MotorGeometry;
  const int32_t c = md.CylinderCount;
  // Highest channel index, not a count: 4 cylinders and 2 additional channels give top = 6, the
  // seven channels that StoredCycleShape also arrives at.
  const int32_t top = c + md.AdditionalChannels;

  if (v < fv::kGeometryAndHeader) {
    IfEmpty(md.ReferenceCylinder, Variant(I16(1)));
    IfEmpty(md.EngineType, Variant(I16(0)));
    IfEmpty(md.LossAngle, Variant(0.7F));
    // The decoder reads no MotorGeometry for these versions, so the whole record is built here,
    // spreading the single engine-wide values of MotorData over all channels.
    g.PreCycles = Variant(I16(0));
    g.ConRodLength = Filled(top, md.LegacyConRodLength);
    g.Stroke = Filled(top, md.LegacyStroke);
    g.Bore = Filled(top, md.LegacyBore);
    g.PolytropicExponent = Filled(top, md.LegacyPolytropicExponent);
    g.CompressionRatio = Filled(top, md.LegacyCompressionRatio);
    g.PistonRodDiameter = Filled(top, 0.0F);
    g.CrankOffset = Filled(top, 0.0F);
    g.CylinderOfChannel = BoundedArray<int16_t>(0, top, I16(-1));
  } else if (v < fv::kGeometryPerChannel) {
    // These files hold usable values for the cylinders 0..c-1 only; the entries behind them are
    // filled from cylinder 0.
    for (BoundedArray<float>* a :
         {&g.ConRodLength, &g.Stroke, &g.Bore, &g.PolytropicExponent, &g.CompressionRatio, &g.PistonRodDiameter}) {
      ExtendFromFirst(*a, c, top);
    }
    g.CrankOffset = Filled(top, 0.0F);
    g.CylinderOfChannel = BoundedArray<int16_t>(0, top, I16(-1));
  } else {
    // The two fields arrived with different versions, so each is tested by itself and a stored one
    // is left alone.
    if (v < fv::kAcquisitionChannels) g.CrankOffset = Filled(top, 0.0F);
    if (v < fv::kCylinderOfChannel) g.CylinderOfChannel = BoundedArray<int16_t>(0, top, I16(-1));
  }
  IfEmpty(g.PreCycles, Variant(I16(0)));
  if (v < fv::kCardOffset) md.CardOffset = Filled(top, 0.0F);
}

void DefaultAcquisitionChannels(SetFileRecords& f) {
  // Tests what the decoder found rather than the version, since a newer file may also have been
  // written without the list. The count becomes 0 while the arrays keep one element at index 0.
  if (f.HasAcquisitionChannels) return;
  f.MotorGeometry.AQChannelCount = Variant(I16(0));
  AcquisitionChannelsRecord& aq = f.AcquisitionChannels;
  aq.ChannelName = BoundedArray<std::string>(0, 0);
  aq.ChannelType = BoundedArray<int16_t>(0, 0);
  aq.ChannelInfo = BoundedArray<std::string>(0, 0);
  aq.AQWindowLeft = 0;
  aq.AQWindowTop = 3000;
  aq.AQWindowWidth = 8000;
  aq.AQWindowHeight = 4550;
  aq.AQWindowState = 1;
  aq.AQDisplayValue1 = 0;
  aq.AQDisplayValue2 = 1;
}

void DefaultMeasurement(SetFileRecords& f) {
  MessParameterRecord& mp = f.MessParameter;
  for (Variant* value : {&mp.TriggerOffset, &mp.MisfireThreshold, &mp.TorqueUnit, &mp.TIUnit, &mp.TriggerPulses}) {
    IfEmpty(*value, Variant(I16(0)));
  }
  // Unlike the loop above, this replaces a value that is not empty, because the field has no
  // meaning in files of that age.
  if (f.Version() < fv::kTriggerPulses) mp.TriggerPulses = Variant(I16(0));
}

// The export fields that layouts and the export settings share.
void DefaultExportFields(DisplayLayout& l, const MessParameterRecord& mp) {
  IfEmpty(l.ShowVarCoeff, Variant(I16(0)));
  IfEmpty(l.ExportRangeMode, Variant(I16(0)));
  IfEmpty(l.ExportFirstCycle, Variant(I16(1)));
  // The range defaults to everything measured: with a ScopeBuffer of 100, cycles 1 to 100 over the
  // full window. The measurement parameters must therefore be decoded already.
  IfEmpty(l.ExportLastCycle, Variant(mp.ScopeBuffer));
  IfEmpty(l.ExportAngleStart, Variant(mp.WindowStart));
  IfEmpty(l.ExportAngleEnd, Variant(mp.WindowEnd));
}

void DefaultLayouts(SetFileRecords& f) {
  for (DisplayLayout& l : f.Layouts) {
    DefaultExportFields(l, f.MessParameter);
    IfEmpty(l.WindowState, Variant(int32_t{0}));
  }
}

void DefaultExportLayout(SetFileRecords& f) {
  DisplayLayout& e = f.ExportLayout;
  if (f.Version() < fv::kExportSettings) {
    // ReadTail reads no export layout for these versions, so nothing decoded is lost by starting
    // afresh; the shared call at the end then fills the export fields.
    e = DisplayLayout{};
    e.Channels = BoundedArray<DisplayChannel>(0, 0);
    e.WindowType = 1;
  } else {
    if (f.Version() < fv::kExportOptionOrder) {
      // Exchanges 1 and 2 and leaves other values alone. The else matters: two separate tests
      // would turn 1 into 2 and straight back. Running this twice on the same records would undo
      // it.
      if (e.ExportOption == 1) {
        e.ExportOption = 2;
      } else if (e.ExportOption == 2) {
        e.ExportOption = 1;
      }
    }
    if (e.Channels.empty()) e.Channels = BoundedArray<DisplayChannel>(0, 0);
  }
  DefaultExportFields(e, f.MessParameter);
}

void DefaultInjection(SetFileRecords& f) {
  const int32_t v = f.Version();
  if (v < fv::kBerechnungsParameter) return;  // the loader resets the whole record
  BerechnungsParameterRecord& bp = f.BerechnungsParameter;
  const int32_t add = f.MotorData.AdditionalChannels;
  if (v >= fv::kSoiPerChannel) {
    // Stored values are kept, but the bounds are forced to 0..add so that they fit the channel
    // count of this file.
    for (BoundedArray<float>* a : {&bp.SoiUse, &bp.SoiChannel, &bp.SoiLimit}) *a = ResizedTo(*a, add);
    return;
  }
  const MessParameterRecord& mp = f.MessParameter;
  bp.SoiUse = BoundedArray<float>(0, add);
  bp.SoiChannel = BoundedArray<float>(0, add);
  bp.SoiLimit = BoundedArray<float>(0, add);
  // Without an index 0 there is no place for the legacy values assigned next.
  if (add < 0) return;
  bp.SoiUse[0] = static_cast<float>(mp.LegacySoiUse);
  bp.SoiChannel[0] = static_cast<float>(mp.LegacySoiChannel);
  bp.SoiLimit[0] = static_cast<float>(mp.LegacySoiLimit);
  for (int32_t i = 1; i <= add - 1; ++i) bp.SoiChannel[i] = static_cast<float>(i - 1);
}

void DefaultCalculationValues(SetFileRecords& f) {
  BerechnungsParameterRecord& bp = f.BerechnungsParameter;
  IfEmpty(bp.PostTriggerOffset, Variant(I16(0)));
  // Depends on EngineType, which DefaultGeometry may just have filled. A CycleEndAngle of 360
  // would give -(360 / 2) - 20 = -200.
  IfEmpty(bp.ManualDriftPos, Variant(-(EngineCycleFor(f.MotorData.EngineType).CycleEndAngle / 2.0) - 20));
  IfEmpty(bp.CdmBothEdges, Variant::Bool(false));
}

Variant VariantArray(int32_t top) { return Variant::Array(BoundedArray<Variant>(0, top)); }

// Whole cycle records of files before 21000: the fields those files could not hold.
void DefaultLegacyCycles(DecodedSetFile& file) {
  const MotorDataRecord& md = file.Records.MotorData;
  // The same lower limits as in StoredCycleShape and VersionDefaultsBytes, so that a damaged count
  // cannot make the three disagree.
  const int32_t c = md.CylinderCount < 1 ? 1 : md.CylinderCount;
  const int32_t a = md.AdditionalChannels < 0 ? 0 : md.AdditionalChannels;
  // Needs no version test: the decoder fills LegacyCycles only for files older than
  // kGeometryAndHeader, so otherwise the loop has nothing to do.
  for (CycleRecord& rec : file.LegacyCycles) {
    for (Variant* field : {&rec.Misfire, &rec.E05, &rec.BurnPointUser}) {
      if (!field->IsArray()) *field = VariantArray(c - 1);
    }
    if (!rec.AQChannelValues.IsArray()) rec.AQChannelValues = Variant::Array(BoundedArray<float>(0, 24));
    // As many samples as the stored curves hold. Their own upper bound would let a damaged record with
    // a far lower bound ask for an array billions of samples long.
    const int32_t lastSample = rec.Curves.Rank() == 2 ? rec.Curves.Count(1) - 1 : -1;
    // With curves that are not two-dimensional, lastSample is -1 and the second dimension is
    // empty.
    rec.DerivativeCurves.ReDim2(c - 1, lastSample);
    rec.InjectionStart = VariantArray(a);
    rec.InjectionEnd = VariantArray(a);
  }
}

void DefaultStoredCycles(DecodedSetFile& file) {
  for (StoredCycle& c : file.Cycles) {
    if (!c.SlowChannelValues.IsArray()) c.SlowChannelValues = Variant::Array(BoundedArray<float>(0, 24));
  }
}

}  // namespace

int64_t VersionDefaultsBytes(const DecodedSetFile& file) {
  const MotorDataRecord& md = file.Records.MotorData;
  const int64_t c = md.CylinderCount < 1 ? 1 : md.CylinderCount;
  const int64_t a = md.AdditionalChannels < 0 ? 0 : md.AdditionalChannels;
  // Three arrays of c elements and two of a + 1: for 4 cylinders and 2 additional channels that is
  // 3 * 4 + 2 * 3 = 18 Variants. They are counted even for records that already hold some of them.
  const int64_t variants = (3 * c + 2 * (a + 1)) * static_cast<int64_t>(sizeof(Variant));
  int64_t total = 0;
  for (const CycleRecord& rec : file.LegacyCycles) {
    const int64_t samples = rec.Curves.Rank() == 2 ? rec.Curves.Count(1) : 0;
    // For 4 cylinders and 1000 samples the derivative curves add 4 * 1000 * 8 = 32000 bytes. The
    // 64-bit factors keep the product from overflowing int.
    total += variants + c * samples * static_cast<int64_t>(sizeof(double)) + 25 * static_cast<int64_t>(sizeof(float));
  }
  return total;
}

// Call it once per decoded file, because the export option exchange is not repeatable.
// DefaultGeometry must precede DefaultCalculationValues, which uses the engine type.
void ApplyVersionDefaults(DecodedSetFile& file) {
  SetFileRecords& f = file.Records;
  DefaultGeometry(f);
  DefaultAcquisitionChannels(f);
  DefaultMeasurement(f);
  DefaultLayouts(f);
  DefaultExportLayout(f);
  DefaultInjection(f);
  DefaultCalculationValues(f);
  DefaultLegacyCycles(file);
  DefaultStoredCycles(file);
}

}  // namespace ignova

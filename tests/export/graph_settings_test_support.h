// Shared set-up of the display settings dialog's tests: an engine of 4 cylinders and 2 additional
// channels with named channels, three acquisition-software channels, distinct basic colours and one
// layout record per dialog mode.
#pragma once

#include "export/channel_lines.h"
#include "export/graph_settings_form.h"
#include "export_test_support.h"
#include "shell/program.h"

namespace ignova::test {

// The basic colour of channel c (1-based): distinct for every channel.
inline int32_t BasicColorOf(int32_t c) { return 0x101000 + c; }

// The axis limits are stored even when autoscale stays true. The colour 0x777777 lies outside the
// basic colours 0x101001 to 0x101011, so an entry's own colour can be told from a channel's basic
// one.
inline DisplayChannel Entry(int16_t kind, int16_t channel, bool autoscale = true, float yMin = 0, float yMax = 10) {
  DisplayChannel c;
  c.ResultKind = kind;
  c.ChannelNumber = channel;
  c.Autoscale = autoscale;
  c.AxisVisible = true;
  c.YMin = yMin;
  c.YMax = yMax;
  c.Color = 0x777777;
  return c;
}

// ChannelCount is taken from the list, so count and entries agree. An empty list gives count 0 but
// an array with bounds 0 to 0, so go by the count.
inline DisplayLayout Record(const std::string& name, int16_t windowType, std::vector<DisplayChannel> channels) {
  DisplayLayout r;
  r.Name = name;
  r.WindowType = windowType;
  r.ChannelCount = static_cast<int16_t>(channels.size());
  r.Channels = channels.empty() ? BoundedArray<DisplayChannel>(0, 0) : BoundedArray<DisplayChannel>::FromValues(channels);
  return r;
}

class GraphSettingsTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    Configure({.cylinders = 4, .additional = 2, .scopeBuffer = 100});
    MotorGeometryRecord& g = MotorGeometry();
    // Channels 0 to 3 map to the cylinder of the same index; the additional channels 4 and 5 get
    // -1.
    for (int32_t c = 0; c < 6; ++c) g.CylinderOfChannel[c] = static_cast<int16_t>(c < 4 ? c : -1);
    g.AQChannelCount = Variant(int16_t{3});
    // The empty first entry puts the names at 1 to 3, matching the count of 3.
    AcquisitionChannels().ChannelName = BoundedArray<std::string>::FromValues({"", "Oil", "Water", "Air"});
    MessParameter().ChannelColor = BoundedArray<Variant>(0, 16);
    // Index i holds the colour of 1-based channel i + 1: index 0 holds 0x101001.
    for (int32_t i = 0; i <= 16; ++i) MessParameter().ChannelColor[i] = Variant(BasicColorOf(i + 1));
    BerechnungsParameter().SoiUse = BoundedArray<float>(0, 2, 0.0F);
    BerechnungsParameter().SoiChannel = BoundedArray<float>(0, 2, 0.0F);
    Program().WindowEndInclusive = 1;
    // With the list emptied, the first AddRecord of a test returns 0.
    Layouts().clear();
  }

  // Appends a record and returns its index.
  static int16_t AddRecord(DisplayLayout r) {
    Layouts().push_back(std::move(r));
    return static_cast<int16_t>(Layouts().size() - 1);
  }

  static std::vector<std::string> Texts(const FormList& l) { return l.Texts(); }
  static std::vector<int32_t> Keys(const FormList& l) {
    std::vector<int32_t> keys;
    for (const FormListLine& line : l.lines) keys.push_back(line.key);
    return keys;
  }
  // Replaces the whole selection; an empty row list deselects everything.
  static void Select(FormList& l, std::initializer_list<int32_t> rows) {
    for (FormListLine& line : l.lines) line.selected = false;
    for (int32_t r : rows) l.lines.at(static_cast<size_t>(r)).selected = true;
  }
  // Returns the first exact match, or -1, which is no valid row for Select.
  static int32_t Find(const FormList& l, const std::string& text) {
    for (size_t i = 0; i < l.lines.size(); ++i) {
      if (l.lines[i].text == text) return static_cast<int32_t>(i);
    }
    return -1;
  }
};

}  // namespace ignova::test

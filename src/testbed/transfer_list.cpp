// The transfer list: the values the host's result tables show, as checksummed result items.
#include "testbed/cls_phost.h"

#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "testbed/host_text.h"
#include "testbed/host_type.h"
#include "testbed/result_output_flags.h"
#include "testbed/testbed_hooks.h"

#include <set>

namespace ignova {
namespace {

// The value columns a host table shows, in the order the host reads them, with their name letters.
std::vector<char> CountedStatistics(const DisplayLayout& layout) {
  std::vector<char> letters;
  if (!MessParameter().StatisticsOn) return letters;
  const struct {
    bool shown;
    char letter;
  } columns[] = {{layout.ShowActual == 1, 'a'}, {layout.ShowMean == 1, 'm'},   {layout.ShowMax == 1, 'x'},
                 {layout.ShowMin == 1, 'n'},    {layout.ShowStdDev == 1, 's'}, {layout.ShowVarCoeff.NumberOr(0) == 1, 'v'}};
  for (const auto& c : columns) {
    if (c.shown) letters.push_back(c.letter);
  }
  return letters;
}

// A row label as an item name: before its unit in brackets, without blanks ("Pmax 1 [bar]" -> "Pmax1").
std::string ItemName(std::string label) {
  const size_t bracket = label.find('[', 1);
  if (bracket != std::string::npos) label.erase(bracket);
  return RemoveBlanks(label);
}

void AppendItems(const DisplayLayout& layout, const HostTableTexts& texts, std::deque<std::string>& list) {
  const std::vector<char> letters = CountedStatistics(layout);
  const int32_t rows = layout.Channels.empty() ? 0 : layout.Channels.Upper() + 1;
  for (int32_t k = 0; k < rows; ++k) {
    if (static_cast<size_t>(k) >= texts.labels.size()) ThrowSubscriptOutOfRange();
    const std::string name = ItemName(texts.labels[static_cast<size_t>(k)]);
    for (size_t c = 0; c < letters.size(); ++c) {
      if (c >= texts.values.size() || static_cast<size_t>(k) >= texts.values[c].size()) ThrowSubscriptOutOfRange();
      const std::string body = "N01," + PadTo8(name + letters[c]) + "," + PadTo8(FormatHostNumber(texts.values[c][static_cast<size_t>(k)])) + ",";
      list.push_back(body + CalcPUMACRC(body));
    }
  }
}

}  // namespace

void ClsPHost::MakeList() {
  const bool schenk = ResultOutputFlags().SchenkControl;
  if (RemoteCtl().MessArt == 0 && schenk && !TransferList.empty()) return;
  SetPoll(false);
  if (!schenk) TransferList.clear();
  std::set<std::string> processed;
  int32_t last = 0;
  const auto& layouts = Layouts();
  // Numbered tables go in the order 1, 2, 3, ... without gaps; an unnumbered one where it stands.
  for (size_t i = 0; i < layouts.size(); ++i) {
    const DisplayLayout& layout = layouts[i];
    if (!GetHostType(layout.Name) || layout.WindowType != 6) continue;
    const std::optional<HostTableTexts> texts = TestbedHooks().hostTable(static_cast<int32_t>(i));
    if (!texts) continue;
    int32_t n = GetHostNumber(layout.Name);
    if (processed.count(layout.Name) > 0) n = 9999;
    if (n != last + 1 && n >= 1) continue;
    processed.insert(layout.Name);
    AppendItems(layout, *texts, TransferList);
    if (n >= 1) {
      last = n;
      i = static_cast<size_t>(-1);
    }
  }
  Dispatch("NXT_FromIGN\r\n");
}

}  // namespace ignova

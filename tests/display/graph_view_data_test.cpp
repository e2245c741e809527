// What a graph's QCustomPlot data holds after each new set of data: the model's pairs, key for key and
// bit for bit, whether a new cycle comes over the same keys (only its values are written), over other
// keys, over keys out of order (which QCustomPlot sorts) or with another length.
#include "display/graph_model.h"
#include "display/ui/graph_view.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <qcustomplot.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace ignova::test {
namespace {

// The pairs QCustomPlot keeps, as bits, for a comparison that tells -0 from 0.
std::vector<std::pair<uint64_t, uint64_t>> Bits(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  for (size_t i = 0; i < x.size(); ++i) pairs.emplace_back(std::bit_cast<uint64_t>(x[i]), std::bit_cast<uint64_t>(y[i]));
  return pairs;
}

TEST(GraphViewData, TheGraphHoldsTheModelsPairsAfterEveryNewSetOfData) {
  QWidget window;
  window.resize(300, 200);
  GraphView view(&window);
  view.Place(0, 0, 300, 200);
  GraphModel model;
  const int y = model.AddAxis();
  const int p = model.AddPlot();
  model.EditPlot(p).yAxis = y;

  struct Step {
    const char* what;
    std::vector<double> x, y;
    bool taking;  // the values handed over without a copy
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Step steps[] = {
      {"first data", {0, 1, 2, 3}, {5, 6, 7, 8}, false},
      {"the same keys, new values", {0, 1, 2, 3}, {9, -1, nan, 4}, true},
      {"the same keys again", {0, 1, 2, 3}, {1, 2, 3, 4}, false},
      {"a key turned from 0 into -0", {-0.0, 1, 2, 3}, {2, 3, 4, 5}, true},
      {"other keys, the same length", {10, 11, 12, 13}, {3, 4, 5, 6}, false},
      {"keys out of order", {3, 1, 2, 0}, {30, 10, 20, 0}, true},
      {"the same keys out of order, new values", {3, 1, 2, 0}, {33, 11, 22, 1}, false},
      {"and once more", {3, 1, 2, 0}, {34, 12, 23, 2}, true},
      {"in order again", {0, 1, 2, 3}, {7, 8, 9, 10}, false},
      {"a longer trace", {0, 1, 2, 3, 4, 5}, {1, 1, 2, 2, 3, 3}, true},
      {"more values than keys", {0, 1, 2}, {4, 5, 6, 7, 8}, true},
      {"the same keys, new values, after the longer list", {0, 1, 2}, {6, 5, 4}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.taking) {
      std::vector<double> values = s.y;
      model.PlotXvsYTaking(p, s.x, values);
    } else {
      model.PlotXvsY(p, s.x, s.y);
    }
    const size_t n = std::min(s.x.size(), s.y.size());
    const std::vector<double> givenX(s.x.begin(), s.x.begin() + static_cast<std::ptrdiff_t>(n));
    const std::vector<double> givenY(s.y.begin(), s.y.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_EQ(model.Plots()[p].y.size(), n) << "the model's values, as many as keys";
    EXPECT_EQ(Bits(model.Plots()[p].x, model.Plots()[p].y), Bits(givenX, givenY)) << "the model's data";
    ASSERT_TRUE(view.Render(model));

    // QCustomPlot keeps its points sorted by key.
    std::vector<std::pair<double, double>> expected;
    for (size_t i = 0; i < n; ++i) expected.emplace_back(givenX[i], givenY[i]);
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> expectedX, expectedY, heldX, heldY;
    for (const auto& [key, value] : expected) {
      expectedX.push_back(key);
      expectedY.push_back(value);
    }
    auto* graph = qobject_cast<QCPGraph*>(view.Plot()->plottable(0));
    ASSERT_NE(graph, nullptr);
    for (const QCPGraphData& point : *graph->data()) {
      heldX.push_back(point.key);
      heldY.push_back(point.value);
    }
    EXPECT_EQ(Bits(heldX, heldY), Bits(expectedX, expectedY)) << "the graph's data";
  }
}

}  // namespace
}  // namespace ignova::test

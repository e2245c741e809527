// Tick labels written once: an axis that shows a new cycle mostly shows the ticks it showed before, and
// QCustomPlot writes every tick's number into text again at each replot.
#pragma once

#include <qcustomplot.h>

#include <bit>
#include <cstdint>
#include <unordered_map>

namespace ignova {

// The texts `Ticker` gave for (tick, format character, precision) in one locale. Ticks are told apart by
// their bits: two numbers that differ in the last bit may be two texts at a high precision.
class TickLabelMemo {
 public:
  // A label of a tick in `locale`; `write` makes it when it is not known. A new locale forgets all.
  template <typename Write>
  QString Label(double tick, const QLocale& locale, QChar formatChar, int precision, Write&& write) {
    if (!(locale == locale_)) {
      labels_.clear();
      locale_ = locale;
    }
    const Key key{std::bit_cast<uint64_t>(tick), formatChar.unicode(), precision};
    if (const auto known = labels_.find(key); known != labels_.end()) return known->second;
    // The ticks of a few ranges; an axis that roams over ever new ones starts again when it holds this many.
    constexpr size_t kMostLabels = 512;
    if (labels_.size() >= kMostLabels) labels_.clear();
    return labels_.emplace(key, write()).first->second;
  }

 private:
  struct Key {
    uint64_t tickBits;
    char16_t formatChar;
    int precision;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<uint64_t>()(k.tickBits) ^ (static_cast<size_t>(k.formatChar) << 8) ^
             static_cast<size_t>(static_cast<unsigned>(k.precision));
    }
  };
  QLocale locale_;
  std::unordered_map<Key, QString, KeyHash> labels_;
};

// `Ticker` with its tick labels remembered; the texts are those of `Ticker` itself.
template <class Ticker>
class RememberedTickLabels : public Ticker {
 public:
  using Ticker::Ticker;

 protected:
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
    return memo_.Label(tick, locale, formatChar, precision,
                       [&] { return Ticker::getTickLabel(tick, locale, formatChar, precision); });
  }

 private:
  TickLabelMemo memo_;
};

}  // namespace ignova

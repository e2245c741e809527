// Whether a piece of work that comes again and again (a batch kind, one cycle's calculation) runs with
// the calculation's workers or on the calling thread alone, chosen by the wall times it took each way.
//
// The first runs go to the workers, then as many run alone; after that the faster way is taken. Each
// way counts by the median of its last runs, so a run or two that lost the processor for a moment (on
// a virtual machine a 30 µs batch now and then takes 500) decide nothing, while a lasting change of the
// way taken (other programs come to keep the cores busy) turns the choice within three runs. Now and
// then the other way is timed again, to follow a change there (the load has left): among runs with the
// workers one run alone, which needs no warming up; among runs alone a row of runs with the workers,
// since the first of them are slow (the workers have to be woken, and their caches are cold) and only
// the row's median tells what they cost once awake.
#pragma once

#include <array>

namespace ignova {

class WayChooser {
 public:
  static constexpr int kCounted = 5;  // runs of each way whose median counts
  static constexpr int kOtherWayAgainAfter = 256;

  // Whether the next run goes to the workers.
  bool NextWithWorkers();

  // The wall time [s] of a run that went the way NextWithWorkers gave. A run whose time says nothing
  // (it ended early, or had to wake sleeping workers) is not noted.
  void Note(bool withWorkers, double seconds);

 private:
  struct Times {
    std::array<double, kCounted> last{};
    int runs = 0;
    void Add(double seconds);
    double Median() const;
  };
  bool WorkersFaster() const { return withWorkers_.Median() < alone_.Median(); }

  Times withWorkers_;
  Times alone_;
  int sinceOtherWay_ = 0;
  int workersRowLeft_ = 0;  // runs left of a row with the workers after runs alone
};

}  // namespace ignova

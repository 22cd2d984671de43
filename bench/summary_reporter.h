// The console reporter of the benchmarks, keeping each run's CPU time per
// iteration so that a summary of ratios and targets can follow the table.
#ifndef TRELVAND_BENCH_SUMMARY_REPORTER_H_
#define TRELVAND_BENCH_SUMMARY_REPORTER_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace summary_reporter_internal {

// Whether a run ended before its iterations were done. Google Benchmark 1.8
// replaced the flag error_occurred with skipped (an error, or a skip the
// benchmark asked for); whichever member the installed release has is read.
template <typename Run>
auto Stopped(const Run& run, int) -> decltype(bool(run.skipped)) {
  return bool(run.skipped);
}
template <typename Run>
bool Stopped(const Run& run, long) {
  return run.error_occurred;
}

}  // namespace summary_reporter_internal

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration &&
          !summary_reporter_internal::Stopped(run, 0)) {
        // CPU time: on a shared machine the wall clock also counts the
        // time other processes take, which differs from run to run.
        ns_[run.benchmark_name()] = run.GetAdjustedCPUTime();
      }
    }
  }

  // The CPU time per iteration of the named run, or 0 if it did not run.
  double Get(const std::string& name) const {
    const auto it = ns_.find(name);
    return it == ns_.end() ? 0 : it->second;
  }

  // Runs the benchmarks the command line selects with this reporter, then
  // `summary` with it.
  template <typename Summary>
  static int Main(int argc, char** argv, Summary summary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
  }

 private:
  std::map<std::string, double> ns_;
};

#endif  // TRELVAND_BENCH_SUMMARY_REPORTER_H_

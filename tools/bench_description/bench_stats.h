// Medians of the benchmark's rounds, and what the process used so far.
#pragma once
#include <algorithm>
#include <sys/resource.h>
#include <vector>

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// What the process used so far: processor time in user and system mode, in
// microseconds, and page faults. Steadier than the clock on a machine that
// others load; fresh memory costs a fault a page, which a virtual machine
// makes dear.
struct ProcessUse {
  double user = 0, system = 0, faults = 0;
};
inline ProcessUse UseSoFar() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return {double(use.ru_utime.tv_sec) * 1e6 + double(use.ru_utime.tv_usec),
          double(use.ru_stime.tv_sec) * 1e6 + double(use.ru_stime.tv_usec), double(use.ru_minflt + use.ru_majflt)};
}

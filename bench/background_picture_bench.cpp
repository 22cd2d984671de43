// Time to paint the window's background picture, which the window does once
// when it is created; it should stay well under 2 ms.
#include <benchmark/benchmark.h>

#include <QImage>

#include "picture/background_picture.h"

namespace {

void BM_PaintBackgroundPicture(benchmark::State& state) {
  for (auto _ : state) {
    QImage picture = picture::PaintBackgroundPicture();
    benchmark::DoNotOptimize(picture.constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintBackgroundPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

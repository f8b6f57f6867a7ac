#include "platform/graphics/band_painter.h"

#include <sched.h>

#include <algorithm>

#include "platform/graphics/cairo_owned.h"

BandPainter::BandPainter(int workers) {
  const int n = std::clamp(workers, 0, 15);
  mThreads.reserve(size_t(n));
  for (int i = 0; i < n; ++i) mThreads.emplace_back([this] { WorkerLoop(); });
}

BandPainter::~BandPainter() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mQuit = true;
  }
  mWake.notify_all();
  for (std::thread& t : mThreads) t.join();
}

int BandPainter::DefaultWorkers() {
  // The processors this process may run on, which a container or taskset may narrow.
  cpu_set_t set;
  const int usable = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                                  : int(std::thread::hardware_concurrency());
  return std::clamp(usable - 1, 0, 3);
}

void BandPainter::DrawBands(const Run& run) {
  for (int i; (i = mNext.fetch_add(1, std::memory_order_relaxed)) < run.bands;) {
    const int top = (run.firstBand + i) * kBandRows;
    const int rows = std::min(top + kBandRows, run.height) - top;
    const CairoSurface s(cairo_image_surface_create_for_data(run.data, run.format, run.width, run.height, run.stride));
    const CairoContext cr(cairo_create(s));
    cairo_rectangle(cr, 0, top, run.width, rows);
    cairo_clip(cr);
    cairo_new_path(cr);
    (*run.job)(cr);
  }
}

void BandPainter::WorkerLoop() {
  uint64_t seen = 0;
  for (;;) {
    Run run;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mWake.wait(lock, [&] { return mQuit || mGeneration != seen; });
      if (mQuit) return;
      seen = mGeneration;
      run = mRun;
    }
    DrawBands(run);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      ++mIdle;
    }
    mDone.notify_one();
  }
}

void BandPainter::Paint(cairo_surface_t* target, int top, int bottom, const Job& job) {
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
  Run run;
  run.data = cairo_image_surface_get_data(target);
  run.format = cairo_image_surface_get_format(target);
  run.width = cairo_image_surface_get_width(target);
  run.height = cairo_image_surface_get_height(target);
  run.stride = cairo_image_surface_get_stride(target);
  top = std::max(top, 0);
  bottom = std::min(bottom, run.height);
  if (!run.data || bottom <= top) return;
  run.firstBand = top / kBandRows;
  run.bands = (bottom - 1) / kBandRows - run.firstBand + 1;
  run.job = &job;
  mNext.store(0, std::memory_order_relaxed);
  // A single band, or no helpers: not worth a wake-up.
  if (mThreads.empty() || run.bands < 2) {
    DrawBands(run);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mRun = run;
    mIdle = 0;
    ++mGeneration;
  }
  mWake.notify_all();
  DrawBands(run);
  // Every worker has seen this run before the job it points to goes.
  std::unique_lock<std::mutex> lock(mMutex);
  mDone.wait(lock, [&] { return mIdle == int(mThreads.size()); });
}

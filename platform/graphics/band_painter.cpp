#include "platform/graphics/band_painter.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <system_error>

BandPainter::BandPainter(int workers) : mWanted(std::clamp(workers, 0, 15)) {}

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

void BandPainter::StartWorkers() {
  mStarted = true;
  try {
    mThreads.reserve(size_t(mWanted));
    // A worker waits for the run after the one current at its start.
    for (int i = 0; i < mWanted; ++i) mThreads.emplace_back([this, seen = mGeneration] { WorkerLoop(seen); });
  } catch (const std::system_error&) {
    // The system gives no more threads: the ones started share the bands.
  } catch (const std::bad_alloc&) {
  }
}

void BandPainter::DrawBand(int index, const Job& job) {
  Band& band = mBands[size_t(index)];
  if (!band.cr) {
    const Target& t = mTarget;
    band.surface.reset(cairo_image_surface_create_for_data(t.data, t.format, t.width, t.height, t.stride));
    band.cr.reset(cairo_create(band.surface));
    const int top = index * kBandRows;
    cairo_rectangle(band.cr, 0, top, t.width, std::min(top + kBandRows, t.height) - top);
    cairo_clip(band.cr);
    cairo_new_path(band.cr);
  }
  cairo_t* cr = band.cr;
  // The pixels were drawn through other surfaces since this band's last drawing.
  cairo_surface_mark_dirty(band.surface);
  cairo_save(cr);
  job(cr);
  cairo_restore(cr);
  cairo_surface_flush(band.surface);
  // A context in error draws nothing more: the next drawing makes the band again.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) band = Band();
}

void BandPainter::DrawBands(const Run& run) {
  for (int i; (i = mNext.fetch_add(1, std::memory_order_relaxed)) < run.bands;) DrawBand(run.firstBand + i, *run.job);
}

void BandPainter::WorkerLoop(uint64_t seen) {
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
  const Target t{cairo_image_surface_get_data(target), cairo_image_surface_get_format(target),
                 cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
                 cairo_image_surface_get_stride(target)};
  top = std::max(top, 0);
  bottom = std::min(bottom, t.height);
  if (!t.data || bottom <= top) return;
  if (!(t == mTarget)) {
    std::vector<Band> bands(size_t((t.height + kBandRows - 1) / kBandRows));
    mBands.swap(bands);
    mTarget = t;
  }
  Run run;
  run.firstBand = top / kBandRows;
  run.bands = (bottom - 1) / kBandRows - run.firstBand + 1;
  run.job = &job;
  mNext.store(0, std::memory_order_relaxed);
  // A single band is not worth a wake-up.
  if (run.bands >= 2 && !mStarted) StartWorkers();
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

#include "platform/graphics/band_painter.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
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

namespace {

// Copies `rows` rows of 32-bit pixels, `width` wide.
void CopyRows(const unsigned char* from, int fromStride, unsigned char* to, int toStride, int width, int rows) {
  for (int y = 0; y < rows; ++y)
    std::memcpy(to + size_t(y) * size_t(toStride), from + size_t(y) * size_t(fromStride), size_t(width) * 4);
}

}  // namespace

void BandPainter::DrawBand(int index, const Job& job) {
  Band& band = mBands[size_t(index)];
  const Target& t = mTarget;
  const int top = index * kBandRows, bottom = std::min(top + kBandRows, t.height);
  const int above = std::min(top, kEdgeReach), below = std::min(t.height - bottom, kEdgeReach);
  if (!band.cr) {
    band.surface.reset(cairo_image_surface_create_for_data(t.data, t.format, t.width, t.height, t.stride));
    band.cr.reset(cairo_create(band.surface));
    band.beside.assign(size_t(above + below) * size_t(t.width), 0u);
    cairo_rectangle(band.cr, 0, top - above, t.width, bottom + below - (top - above));
    cairo_clip(band.cr);
    cairo_new_path(band.cr);
  }
  // The rows beside are the neighbours': drawn on, then put back as they were.
  unsigned char* besideAbove = t.data + size_t(top - above) * size_t(t.stride);
  unsigned char* besideBelow = t.data + size_t(bottom) * size_t(t.stride);
  unsigned char* kept = reinterpret_cast<unsigned char*>(band.beside.data());
  const int keptStride = t.width * 4;
  CopyRows(besideAbove, t.stride, kept, keptStride, t.width, above);
  CopyRows(besideBelow, t.stride, kept + size_t(above) * size_t(keptStride), keptStride, t.width, below);
  cairo_t* cr = band.cr;
  // The pixels were drawn through other surfaces since this band's last drawing.
  cairo_surface_mark_dirty(band.surface);
  cairo_save(cr);
  job(cr);
  cairo_restore(cr);
  cairo_surface_flush(band.surface);
  CopyRows(kept, keptStride, besideAbove, t.stride, t.width, above);
  CopyRows(kept + size_t(above) * size_t(keptStride), keptStride, besideBelow, t.stride, t.width, below);
  // A context in error draws nothing more: the next drawing makes the band again.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) band = Band();
}

void BandPainter::DrawBands(const Run& run) {
  const auto awaitBand = [&](int index) {
    while (mFinished[size_t(index)].load(std::memory_order_acquire) != run.serial) std::this_thread::yield();
  };
  for (int i; (i = mNext.fetch_add(1, std::memory_order_relaxed)) < run.bands;) {
    // The even bands first; an odd one draws on its neighbours' rows once they are drawn.
    // Every even band is taken before any odd one, and waits for none: an odd band's wait
    // ends.
    int index = run.firstBand + 2 * i;
    if (i >= run.evens) {
      index = run.firstBand + 1 + 2 * (i - run.evens);
      awaitBand(index - 1);
      if (index < run.lastBand) awaitBand(index + 1);
    }
    DrawBand(index, *run.job);
    mFinished[size_t(index)].store(run.serial, std::memory_order_release);
  }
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

bool BandPainter::Paint(cairo_surface_t* target, int top, int bottom, const Job& job) {
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const Target t{cairo_image_surface_get_data(target), cairo_image_surface_get_format(target),
                 cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
                 cairo_image_surface_get_stride(target)};
  top = std::max(top, 0);
  bottom = std::min(bottom, t.height);
  if (!t.data || bottom <= top) return true;
  if (!(t == mTarget)) {
    const size_t count = size_t((t.height + kBandRows - 1) / kBandRows);
    std::vector<Band> bands(count);
    mBands.swap(bands);
    mFinished.reset(new std::atomic<uint64_t>[count]);
    for (size_t i = 0; i < count; ++i) mFinished[i].store(0, std::memory_order_relaxed);
    mTarget = t;
  }
  Run run;
  run.firstBand = top / kBandRows;
  run.lastBand = (bottom - 1) / kBandRows;
  run.bands = run.lastBand - run.firstBand + 1;
  run.evens = (run.bands + 1) / 2;
  run.serial = ++mSerial;
  run.job = &job;
  mNext.store(0, std::memory_order_relaxed);
  // A single band is not worth a wake-up.
  if (run.bands >= 2 && !mStarted) StartWorkers();
  if (mThreads.empty() || run.bands < 2) {
    DrawBands(run);
    return true;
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
  return true;
}

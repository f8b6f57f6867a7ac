// BandPainter: draws one large drawing on an image surface as bands of whole device rows,
// shared between a few worker threads and the calling thread.
//
// Each band has its own Cairo context on its own surface over the same pixels, clipped to
// the band's rows and kEdgeReach rows beside them above and below, which it puts back as
// they were once drawn: so a band's pixels are those a drawing of the whole target gives
// (Cairo's rasteriser gives the rows near a clip's edge other coverage). The even bands are
// drawn first, an odd one once both its neighbours are, so bands drawn together write
// disjoint memory; they share no Cairo object. Surface, context and the room for the rows beside are kept
// from one drawing to the next while the target's pixels and size hold. The bands lie at
// fixed rows (multiples of kBandRows), so the picture is the same whatever the number of
// threads, none included. Paint returns when every band is drawn; the caller flushes the
// target before and marks it dirty after. One caller at a time (the editor's thread).
//
// The workers are started by the first Paint that has bands to share, not before. A start
// the system refuses (a process or container limit on threads) leaves fewer workers, and
// none is tried again: the calling thread draws what they do not.
#pragma once

#include <cairo.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/graphics/cairo_owned.h"

// How far from a clip's edge (device pixels) Cairo's 4x4 rasteriser may give a pixel other
// coverage than it gets inside a wider clip (a curve's edge up to 63 levels off, reaching in
// by up to three pixels for the editor's strokes and fills). Drawing that must give the
// pixels of a whole drawing goes this far beyond them and drops what it drew there.
constexpr int kEdgeReach = 4;

class BandPainter {
 public:
  static constexpr int kBandRows = 128;
  // One band's drawing on `cr`, already clipped to the band, identity matrix, no path: a
  // reference to a callable that outlives the call it is passed to (nothing is allocated).
  class Job {
   public:
    template <class F>
    Job(const F& f)  // NOLINT: implicit, to take a lambda in place
        : mCallable(&f), mCall([](const void* c, cairo_t* cr) { (*static_cast<const F*>(c))(cr); }) {}
    void operator()(cairo_t* cr) const { mCall(mCallable, cr); }

   private:
    const void* mCallable;
    void (*mCall)(const void*, cairo_t*);
  };

  // Up to `workers` threads besides the caller (clamped to 0..15; 0 draws every band in
  // Paint). None is started here.
  explicit BandPainter(int workers);
  ~BandPainter();
  BandPainter(const BandPainter&) = delete;
  BandPainter& operator=(const BandPainter&) = delete;

  // What a machine gives: one thread less than the processors the process may use, at most
  // three (the fills are bound by memory speed beyond that).
  static int DefaultWorkers();
  int WantedWorkers() const { return mWanted; }
  int Workers() const { return int(mThreads.size()); }  // those running now

  // Runs `job` for every band meeting device rows [top, bottom) of `target`, an image
  // surface of 32-bit pixels; each band keeps its own whole rows, not [top, bottom). False,
  // having drawn nothing, for a target of another format.
  bool Paint(cairo_surface_t* target, int top, int bottom, const Job& job);

 private:
  struct Target {
    unsigned char* data = nullptr;
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    int width = 0, height = 0, stride = 0;
    bool operator==(const Target& o) const {
      return data == o.data && format == o.format && width == o.width && height == o.height && stride == o.stride;
    }
  };
  struct Band {
    CairoSurface surface;
    CairoContext cr;
    std::vector<uint32_t> beside;  // the rows beside it while it draws
  };
  struct Run {
    int firstBand = 0, lastBand = 0, bands = 0;
    int evens = 0;  // the bands firstBand, firstBand + 2, ...: drawn first
    uint64_t serial = 0;
    const Job* job = nullptr;
  };
  void StartWorkers();
  void WorkerLoop(uint64_t seen);
  void DrawBands(const Run& run);
  void DrawBand(int index, const Job& job);

  const int mWanted;
  bool mStarted = false;
  Target mTarget;
  std::vector<Band> mBands;  // one per band of mTarget; each drawn by one thread at a time
  std::unique_ptr<std::atomic<uint64_t>[]> mFinished;  // per band: the serial of its last run
  uint64_t mSerial = 0;

  std::mutex mMutex;
  std::condition_variable mWake, mDone;
  uint64_t mGeneration = 0;
  int mIdle = 0;  // workers done with the current generation
  bool mQuit = false;
  Run mRun;
  std::atomic<int> mNext{0};
  std::vector<std::thread> mThreads;
};

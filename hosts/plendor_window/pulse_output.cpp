/*
 * Plays a BlockPlayer through a PulseAudio stream whose callbacks run on libpulse's threaded main
 * loop. The constructor connects the context and starts the loop. ContextChanged creates and
 * connects the stream once the context is ready, StreamChanged turns the stream's state into
 * Playing or Lost, and Write has the player render straight into the stream's buffer. Underflow
 * records each dropout's frame in a 64-slot ring. State, error and the dropout ring are atomics,
 * through which the main thread's Poll and TakeDropout read what the loop thread wrote.
 */
#include "hosts/plendor_window/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {

constexpr const char* kApplication = "plendor-window";

}  // namespace

PulseOutput::PulseOutput(BlockPlayer& player, unsigned block) : mPlayer(player), mBlock(block) {
  mLoop = pa_threaded_mainloop_new();
  if (mLoop) mContext = pa_context_new(pa_threaded_mainloop_get_api(mLoop), kApplication);
  // mContext is null when either the loop or the context could not be made, so one check covers
  // both.
  if (!mContext) {
    Lose(PA_ERR_INTERNAL);
    return;
  }
  pa_context_set_state_callback(mContext, &ContextChanged, this);
  // The lock keeps the loop thread's callbacks waiting until connecting and starting are done and
  // any failure is recorded.
  pa_threaded_mainloop_lock(mLoop);
  const bool started = pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
                       pa_threaded_mainloop_start(mLoop) >= 0;
  if (!started) Lose(pa_context_errno(mContext));
  pa_threaded_mainloop_unlock(mLoop);
}

PulseOutput::~PulseOutput() {
  if (!mLoop) return;
  // Stopped before anything is taken apart, so that no callback runs meanwhile.
  Stop();
  if (mStream) {
    // The callbacks are unhooked before disconnecting, so that no state change reaches this object
    // while it is taken apart.
    pa_stream_set_state_callback(mStream, nullptr, nullptr);
    pa_stream_disconnect(mStream);
    pa_stream_unref(mStream);
  }
  if (mContext) {
    pa_context_set_state_callback(mContext, nullptr, nullptr);
    pa_context_disconnect(mContext);
    pa_context_unref(mContext);
  }
  pa_threaded_mainloop_free(mLoop);
}

void PulseOutput::Stop() {
  if (mLoop) pa_threaded_mainloop_stop(mLoop);
}

void PulseOutput::Lose(int error) {
  // An error of 0 becomes PA_ERR_UNKNOWN so that WhyLost always has a reason. The error is stored
  // before the state is released, so a reader that acquires Lost also sees the error.
  mError.store(error == 0 ? PA_ERR_UNKNOWN : error, std::memory_order_relaxed);
  mState.store(State::Lost, std::memory_order_release);
}

void PulseOutput::ContextChanged(pa_context* context, void* self) {
  auto* o = static_cast<PulseOutput*>(self);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
      // The samples are native-endian floats at the player's rate and channel count, the format
      // that Fill writes.
      const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(o->mPlayer.Rate()), uint8_t(o->mPlayer.Channels())};
      o->mStream = pa_stream_new(context, "playback", &spec, nullptr);
      if (!o->mStream) {
        o->Lose(pa_context_errno(context));
        return;
      }
      pa_stream_set_state_callback(o->mStream, &StreamChanged, o);
      pa_stream_set_write_callback(o->mStream, &Write, o);
      pa_stream_set_underflow_callback(o->mStream, &Underflow, o);
      // For a block of 256 stereo frames, a frame is 8 bytes, so blockBytes is 2048, tlength is
      // 4096 (two blocks) and minreq is 1024. The values of uint32_t(-1) leave those fields to the
      // server.
      const uint32_t blockBytes = o->mBlock * uint32_t(pa_frame_size(&spec));
      pa_buffer_attr attr{};
      attr.maxlength = uint32_t(-1);
      attr.tlength = 2 * blockBytes;
      attr.prebuf = uint32_t(-1);
      attr.minreq = blockBytes / 2;
      attr.fragsize = uint32_t(-1);
      if (pa_stream_connect_playback(o->mStream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        o->Lose(pa_context_errno(context));
      return;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: o->Lose(pa_context_errno(context)); return;
    default: return;
  }
}

void PulseOutput::StreamChanged(pa_stream* stream, void* self) {
  auto* o = static_cast<PulseOutput*>(self);
  switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: o->mState.store(State::Playing, std::memory_order_release); return;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: o->Lose(pa_context_errno(pa_stream_get_context(stream))); return;
    default: return;
  }
}

// libpulse's thread, asked for `bytes`: the player renders straight into the stream's memory.
void PulseOutput::Write(pa_stream* stream, size_t bytes, void* self) {
  auto* o = static_cast<PulseOutput*>(self);
  const size_t frameBytes = sizeof(float) * size_t(o->mPlayer.Channels());
  // begin_write may offer less than was asked, so the loop continues until fewer bytes than one
  // frame remain.
  while (bytes >= frameBytes) {
    void* data = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
    // The size is rounded down to whole frames: 1003 bytes with 8-byte frames gives 1000.
    size = std::min(size, bytes) / frameBytes * frameBytes;
    if (size == 0) {
      pa_stream_cancel_write(stream);
      return;
    }
    o->mPlayer.Fill(static_cast<float*>(data), unsigned(size / frameBytes));
    // If a write fails, the rest of the request is given up until the server asks again.
    if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    bytes -= size;
  }
}

void PulseOutput::Underflow(pa_stream* stream, void* self) {
  auto* o = static_cast<PulseOutput*>(self);
  const int64_t at = pa_stream_get_underflow_index(stream);
  const uint64_t n = o->mDropoutsWritten.load(std::memory_order_relaxed);
  const size_t frameBytes = sizeof(float) * size_t(o->mPlayer.Channels());
  // A negative underflow index is stored as frame 0. When more than 64 dropouts are still untaken,
  // the oldest slots are overwritten.
  o->mDropoutFrames[n % o->mDropoutFrames.size()].store(at < 0 ? 0 : uint64_t(at) / frameBytes,
                                                         std::memory_order_relaxed);
  // The count is published with release after its slot is written, so TakeDropout reads a filled
  // slot.
  o->mDropoutsWritten.store(n + 1, std::memory_order_release);
}

AudioOutput::State PulseOutput::Poll() {
  const State state = mState.load(std::memory_order_acquire);
  // The description is built only once, on the first poll that sees Playing. The lock is taken
  // because the stream belongs to the loop thread.
  if (state == State::Playing && mDescription.empty()) {
    pa_threaded_mainloop_lock(mLoop);
    const char* sink = mStream ? pa_stream_get_device_name(mStream) : nullptr;
    mDescription = std::string("the sink '") + (sink ? sink : "?") + "' of the PulseAudio server";
    pa_threaded_mainloop_unlock(mLoop);
  }
  return state;
}

std::string PulseOutput::WhyLost() const { return pa_strerror(mError.load(std::memory_order_relaxed)); }

bool PulseOutput::TakeDropout(uint64_t* frame) {
  const uint64_t written = mDropoutsWritten.load(std::memory_order_acquire);
  // This skips the dropouts whose slots have been overwritten: with 100 written and 10 taken,
  // taking resumes at 36, the oldest still held.
  mDropoutsTaken = std::max(mDropoutsTaken, written - std::min<uint64_t>(written, mDropoutFrames.size()));
  if (mDropoutsTaken == written) return false;
  *frame = mDropoutFrames[mDropoutsTaken++ % mDropoutFrames.size()].load(std::memory_order_relaxed);
  return true;
}

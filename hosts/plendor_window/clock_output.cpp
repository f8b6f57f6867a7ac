/*
 * Paces the audio rendering by the clock when there is no device: the constructor starts a thread
 * that runs Run, which calls the player's Fill for one block, then sleeps until the next block's
 * due time. Stop sets mStop under the mutex and wakes the thread, which ends after the Fill under
 * way.
 */
#include "hosts/plendor_window/clock_output.h"

#include <chrono>

ClockOutput::ClockOutput(BlockPlayer& player, unsigned block)
    : mPlayer(player), mBlock(block), mBuffer(size_t(block) * size_t(player.Channels()), 0.0f) {
  mThread = std::thread([this] { Run(); });
}

ClockOutput::~ClockOutput() { Stop(); }

void ClockOutput::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  mWake.notify_all();
  if (mThread.joinable()) mThread.join();
}

void ClockOutput::Run() {
  using Clock = std::chrono::steady_clock;
  // One block's duration in seconds, converted to the steady clock's ticks.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mBlock / mPlayer.Rate()));
  auto next = Clock::now();
  std::unique_lock<std::mutex> lock(mMutex);
  while (!mStop) {
    // Fill runs without the mutex, so Stop can set mStop meanwhile and is not held up by it.
    lock.unlock();
    mPlayer.Fill(mBuffer.data(), mBlock);
    // Deadlines advance from the previous one, not from now, so the time Fill takes does not
    // stretch the pace.
    next += period;
    const auto now = Clock::now();
    // After a stall (the machine suspended, a debugger), go on from now rather than race.
    if (now > next + 8 * period) next = now;
    lock.lock();
    // The predicate makes Stop's notify end the wait at once; a wakeup without mStop waits on
    // until `next`.
    mWake.wait_until(lock, next, [this] { return mStop; });
  }
}

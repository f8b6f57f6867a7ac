// A fixed table of a host's registrations (property listeners, render notifications) that
// the audio thread may call while the host adds and removes them: no lock, no allocation.
//
// Each slot has one atomic word: a generation, a registered bit, a claimed bit (the
// registration being written) and two counts of calls in flight, those made inside a
// render and the others. A call takes a count only while the slot is registered, so it
// reads the registration whole, and the slot is written again only once no call holds
// it. Removal clears the registered bit, so that no call starts after it, and then waits
// until the calls made inside a render have left the registration. It cannot wait from
// inside a render (the render it is in may be one of them): it then returns at once.
// Calls on the host's main thread are not waited for: one in flight there is up the
// remover's own stack.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

template <class Registration, int N>
class RegistrationTable {
 public:
  // False when every slot is in use.
  bool Add(const Registration& registration) {
    for (Slot& slot : mSlots) {
      uint64_t state = slot.state.load(std::memory_order_relaxed);
      if ((state & kInUseMask) != 0) continue;
      const uint64_t generation = (state >> kGenerationShift) + 1;
      if (!slot.state.compare_exchange_strong(state, (generation << kGenerationShift) | kClaimed,
                                              std::memory_order_acquire))
        continue;
      slot.registration = registration;
      slot.state.store((generation << kGenerationShift) | kRegistered, std::memory_order_release);
      return true;
    }
    return false;
  }

  // Calls fn(registration) for each registration; insideRender says which count the call
  // takes.
  template <class Fn>
  void ForEach(bool insideRender, Fn&& fn) {
    const uint64_t unit = insideRender ? kRenderCall : kOtherCall;
    for (Slot& slot : mSlots) {
      if (!Enter(slot, unit)) continue;
      fn(static_cast<const Registration&>(slot.registration));
      Leave(slot, unit);
    }
  }

  template <class Match>
  bool Any(bool insideRender, Match&& match) {
    bool found = false;
    ForEach(insideRender, [&](const Registration& r) { found = found || match(r); });
    return found;
  }

  // Removes every registration that match(registration) accepts; see the top for when it
  // returns.
  template <class Match>
  void Remove(bool insideRender, Match&& match) {
    const uint64_t unit = insideRender ? kRenderCall : kOtherCall;
    for (Slot& slot : mSlots) {
      if (!Enter(slot, unit)) continue;
      const bool remove = match(static_cast<const Registration&>(slot.registration));
      const uint64_t state = remove ? slot.state.fetch_and(~kRegistered, std::memory_order_relaxed) : 0;
      Leave(slot, unit);
      if (remove && !insideRender) WaitForRenderCalls(slot, state >> kGenerationShift);
    }
  }

 private:
  static constexpr uint64_t kRenderCall = 1;                  // bits 0..14
  static constexpr uint64_t kOtherCall = uint64_t(1) << 15;   // bits 15..29
  static constexpr uint64_t kRenderCalls = kOtherCall - 1;
  static constexpr uint64_t kClaimed = uint64_t(1) << 30;
  static constexpr uint64_t kRegistered = uint64_t(1) << 31;
  static constexpr uint64_t kInUseMask = (uint64_t(1) << 32) - 1;
  static constexpr int kGenerationShift = 32;

  struct Slot {
    std::atomic<uint64_t> state{0};
    Registration registration{};
  };

  static bool Enter(Slot& slot, uint64_t unit) {
    uint64_t state = slot.state.load(std::memory_order_relaxed);
    while (state & kRegistered)
      if (slot.state.compare_exchange_weak(state, state + unit, std::memory_order_acquire,
                                           std::memory_order_relaxed))
        return true;
    return false;
  }

  static void Leave(Slot& slot, uint64_t unit) { slot.state.fetch_sub(unit, std::memory_order_release); }

  // Until the render calls of this generation's registration have left; a slot written
  // again has none left, since it is claimed only when no call holds it.
  static void WaitForRenderCalls(const Slot& slot, uint64_t generation) {
    for (;;) {
      const uint64_t state = slot.state.load(std::memory_order_acquire);
      if ((state >> kGenerationShift) != generation || (state & kRenderCalls) == 0) return;
      std::this_thread::yield();
    }
  }

  Slot mSlots[N];
};

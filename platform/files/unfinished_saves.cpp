#include "platform/files/unfinished_saves.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>
#include <cstring>

// An entry of the list; its layout is part of the list's name.
struct PlendorUnfinishedSave {
  std::atomic<int> state;  // one of the states below
  int folderFd;
  char name[24];
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the list");

namespace {

enum : int { kFree, kClaimed, kListed, kClosed };
constexpr int kEntries = 64;
constexpr long kLongestClaimNs = 1000000000L;  // a stuck open() does not hold up the end

}  // namespace

// The program's list, exported by an executable; a plug-in's copy keeps it hidden.
extern "C" __attribute__((visibility("default"))) PlendorUnfinishedSave PlendorUnfinishedSaves1[kEntries];
PlendorUnfinishedSave PlendorUnfinishedSaves1[kEntries];

namespace {

std::atomic<PlendorUnfinishedSave*> gList{nullptr};

PlendorUnfinishedSave* List() {
  PlendorUnfinishedSave* list = gList.load(std::memory_order_acquire);
  if (list) return list;
  void* offered = dlsym(RTLD_DEFAULT, "PlendorUnfinishedSaves1");
  list = offered ? static_cast<PlendorUnfinishedSave*>(offered) : PlendorUnfinishedSaves1;
  gList.store(list, std::memory_order_release);
  return list;
}

long long NowNs() {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace

int ClaimUnfinishedSave() {
  PlendorUnfinishedSave* list = List();
  for (int i = 0; i < kEntries; ++i) {
    int expected = kFree;
    if (list[i].state.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) return i;
    if (expected == kClosed) return kUnfinishedSavesEnding;
  }
  return kUnfinishedSavesFull;
}

void ListUnfinishedSave(int entry, int folderFd, const char* name) {
  PlendorUnfinishedSave& save = List()[entry];
  save.folderFd = folderFd;
  std::strncpy(save.name, name, sizeof save.name - 1);
  save.name[sizeof save.name - 1] = '\0';
  save.state.store(kListed, std::memory_order_release);
}

void DropUnfinishedSave(int entry) {
  if (entry < 0) return;
  // A closed entry stays closed: a handler has passed it.
  for (int from : {kListed, kClaimed})
    if (List()[entry].state.compare_exchange_strong(from, kFree, std::memory_order_release)) return;
}

void RemoveUnfinishedSaves() {
  // Without a save by this copy the list is its own, which is also the one it offers.
  PlendorUnfinishedSave* list = gList.load(std::memory_order_acquire);
  if (!list) list = PlendorUnfinishedSaves1;
  // Every entry ends closed, so a save cannot claim one behind this scan; an entry is
  // closed before its name is read, so that no other save can take it meanwhile.
  const long long waitUntil = NowNs() + kLongestClaimNs;
  for (int i = 0; i < kEntries; ++i) {
    PlendorUnfinishedSave& save = list[i];
    for (;;) {
      int state = save.state.load(std::memory_order_acquire);
      if (state == kClosed) break;
      if (state == kClaimed) {
        if (NowNs() > waitUntil) break;
        const timespec pause{0, 20000};
        nanosleep(&pause, nullptr);
        continue;
      }
      if (save.state.compare_exchange_strong(state, kClosed, std::memory_order_acq_rel)) {
        if (state == kListed) unlinkat(save.folderFd, save.name, 0);
        break;
      }
    }
  }
}

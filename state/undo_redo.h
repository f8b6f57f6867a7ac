// CMUndoRedo: the history of the user's parameter changes made in the editor, so that
// the editor's undo and redo buttons can step through them.
//
// Contract:
//   - RecordChange is called after a change has been applied to the parameters; each of
//     the entry's one or two parameters keeps its previous value as the old value and its
//     current value as the new one (an index of -1 is an unused half with values 0.0).
//   - Successive changes of the same real-valued parameter (the same pair of indices)
//     merge into one entry until MarkGestureEnded: a whole drag is one entry. Boolean,
//     integer and enumeration parameters never merge.
//   - At most `capacity` entries: the oldest one goes first. A new change drops the
//     entries that were undone (the redo tail).
//   - ApplyUndo/ApplyRedo set the values back as the editor would and run the owner's
//     handler with kFromEditor; nothing is recorded meanwhile.
//   - Clear empties the history and makes every parameter's previous value its current
//     one, so that the next change starts from where the parameter is now.
//
// Threads: main thread only; no lock. Nothing is allocated per change once the storage
// for `capacity` entries has been reserved by Attach.
#pragma once

#include <cstddef>
#include <vector>

class IPlugAU;

constexpr int kUndoCapacity = 255;

struct UndoEntry {
  int first = -1;
  double firstOld = 0.0;
  double firstNew = 0.0;
  int second = -1;
  double secondOld = 0.0;
  double secondNew = 0.0;
};

class CMUndoRedo {
 public:
  // Binds the history to the plug-in whose parameters it reads and sets; called once the
  // parameters exist. Clears the gesture-ended flag.
  void Attach(IPlugAU* owner, int capacity);

  void RecordChange(int first, int second);
  // Sets one parameter to a value of the history as the editor does and runs the
  // handler for it; -1, or a value the parameter already has, does nothing.
  void ApplyValue(int index, double value);
  void Clear();

  // Step back to the old values of the entry before the position, or forward to the new
  // values of the entry at the position; nothing when not possible.
  void ApplyUndo();
  void ApplyRedo();

  bool CanUndo() const { return !mEntries.empty() && mPosition > 0; }
  bool CanRedo() const { return !mEntries.empty() && mPosition != UndoCount(); }
  int UndoCount() const { return int(mEntries.size()); }
  int UndoPosition() const { return mPosition; }
  const UndoEntry& UndoEntryAt(int i) const { return mEntries[std::size_t(i)]; }
  // ApplyUndo or ApplyRedo is setting values.
  bool IsApplying() const { return mApplying; }

  // A mouse gesture on a control has ended: the next change starts a new entry.
  void MarkGestureEnded() { mGestureEnded = true; }

 private:
  bool IsReal(int index) const;
  double PreviousValueOf(int index) const;
  double ValueOf(int index) const;
  void ApplyEntry(UndoEntry entry, bool oldValues);

  IPlugAU* mOwner = nullptr;
  int mPosition = 0;
  std::vector<UndoEntry> mEntries;
  int mCapacity = 10;
  bool mApplying = false;
  bool mGestureEnded = false;
};

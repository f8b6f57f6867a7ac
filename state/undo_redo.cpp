#include "state/undo_redo.h"

#include <algorithm>

#include "platform/plug/iplug_au.h"

namespace {

// Holds the applying flag for one undo or redo step, whatever the handler does.
class ApplyingScope {
 public:
  explicit ApplyingScope(bool& flag) : mFlag(flag) { mFlag = true; }
  ~ApplyingScope() { mFlag = false; }
  ApplyingScope(const ApplyingScope&) = delete;
  ApplyingScope& operator=(const ApplyingScope&) = delete;

 private:
  bool& mFlag;
};

}  // namespace

void CMUndoRedo::Attach(IPlugAU* owner, int capacity) {
  mOwner = owner;
  mCapacity = std::max(capacity, 1);
  mGestureEnded = false;
  mEntries.reserve(size_t(mCapacity));
}

bool CMUndoRedo::IsReal(int index) const {
  const IParam* p = mOwner ? mOwner->GetParam(index) : nullptr;
  return p && p->Type() == IParam::kTypeDouble;
}

double CMUndoRedo::PreviousValueOf(int index) const {
  const IParam* p = mOwner ? mOwner->GetParam(index) : nullptr;
  return p ? p->PreviousValue() : 0.0;
}

double CMUndoRedo::ValueOf(int index) const {
  const IParam* p = mOwner ? mOwner->GetParam(index) : nullptr;
  return p ? p->Value() : 0.0;
}

void CMUndoRedo::RecordChange(int first, int second) {
  if (mApplying || !mOwner) return;

  if (UndoCount() >= mCapacity) {
    mEntries.erase(mEntries.begin());
    if (mPosition > 0) --mPosition;
  }
  while (mPosition < UndoCount()) mEntries.pop_back();

  // A drag continues its entry only with the same pair of parameters: when a modifier
  // changes the pair mid-drag, merging would pair one half's index with the other
  // pair's old value, and undo would set a parameter that was never changed.
  const int key = first != -1 ? first : second;
  bool continues = !mEntries.empty() && key != -1 && IsReal(key) && !mGestureEnded;
  if (continues) {
    const UndoEntry& last = mEntries.back();
    continues = last.first == first && last.second == second;
  }
  mGestureEnded = false;

  UndoEntry entry;
  entry.first = first;
  entry.second = second;
  if (first != -1) {
    entry.firstOld = PreviousValueOf(first);
    entry.firstNew = ValueOf(first);
  }
  if (second != -1) {
    entry.secondOld = PreviousValueOf(second);
    entry.secondNew = ValueOf(second);
  }
  if (continues) {
    UndoEntry& last = mEntries.back();
    entry.firstOld = last.firstOld;
    entry.secondOld = last.secondOld;
    last = entry;
  } else {
    mEntries.push_back(entry);
  }
  mPosition = UndoCount();
}

void CMUndoRedo::ApplyValue(int index, double value) {
  if (index == -1 || !mOwner) return;
  const IParam* p = mOwner->GetParam(index);
  if (!p || p->Value() == value) return;
  // The real value itself, not its round trip through the normalised form: an undo gives
  // back exactly the value before the change, not one a few ulps beside it.
  mOwner->SetParameterFromPlugin(index, p->Constrain(value));
  // The controls get the value of the history itself, not the rounded one.
  mOwner->SendParameterValueFromDelegate(index, std::clamp(p->ToNormalized(value), 0.0, 1.0));
  mOwner->HandleParamChange(index, kFromEditor, -1);
}

void CMUndoRedo::ApplyEntry(UndoEntry entry, bool oldValues) {
  ApplyingScope applying(mApplying);
  ApplyValue(entry.first, oldValues ? entry.firstOld : entry.firstNew);
  ApplyValue(entry.second, oldValues ? entry.secondOld : entry.secondNew);
}

void CMUndoRedo::ApplyUndo() {
  if (!CanUndo()) return;
  ApplyEntry(mEntries[size_t(mPosition - 1)], true);
  --mPosition;
}

void CMUndoRedo::ApplyRedo() {
  if (!CanRedo()) return;
  ApplyEntry(mEntries[size_t(mPosition)], false);
  ++mPosition;
}

void CMUndoRedo::Clear() {
  if (mEntries.empty()) return;
  mPosition = 0;
  mEntries.clear();
  if (!mOwner) return;
  for (int i = 0; i < mOwner->NParams(); ++i) {
    IParam* p = mOwner->GetParam(i);
    p->Set(p->Constrain(p->Value()));
  }
}

#pragma once
// A combo box that completes the typed text from its items: the first item
// that begins with the text (case-insensitive) is chosen and its rest is
// selected, so that typing on replaces it. Deleting never completes.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/vcl/StdCtrls.h"

// Told before a completion; clearing DoComplete leaves the typed text alone.
// CompleteWith (the item's rest) is not read back.
using TOnComplete = std::function<void(QObject* Sender, int Key, QString& CompleteWith, bool& DoComplete)>;

class TComboBox98 : public TComboBox {
 public:
  explicit TComboBox98(QObject* owner = nullptr);

  bool Complete() const { return FComplete; }
  void SetComplete(bool value) { FComplete = value; }
  uint16_t MinLengthComplete() const { return FMinLengthComplete; }
  void SetMinLengthComplete(uint16_t value) { FMinLengthComplete = value; }
  TOnComplete OnComplete;

 protected:
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void Change() override;

 private:
  bool FComplete = true;
  uint16_t FMinLengthComplete = 0;
  int FLastKey = 0;
};

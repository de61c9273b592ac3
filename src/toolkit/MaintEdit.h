#pragma once
// What a picker dialog asks of the tool window that owns it before it lets a
// choice stand: lock and start editing the current object.
#include <QObject>

class IMaintEdit {
 public:
  virtual ~IMaintEdit() = default;
  // False: the picker drops its choice.
  virtual bool StartEdit() = 0;
};

// The tool window that owns a picker, as its editing partner; null when it is none.
inline IMaintEdit* MaintEditOf(QObject* owner) { return dynamic_cast<IMaintEdit*>(owner); }

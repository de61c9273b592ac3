#pragma once
// The names of a fact state's value states and edit states, indexed by the
// stored value. A value the list does not know (an older or newer server's)
// shows as an empty text rather than failing.
#include <QString>
#include <QStringList>

class TRAdminStateList {
 public:
  explicit TRAdminStateList(QStringList names) : FNames(std::move(names)) {}
  // The name of a stored state; empty outside the list.
  QString Text(int state) const { return state >= 0 && state < FNames.size() ? FNames.at(state) : QString(); }
  // States from 0 ("None") to Count() - 1.
  int Count() const { return int(FNames.size()); }

 private:
  QStringList FNames;
};

// 0 None, 1 Not Allowed, 2 Optional, 3 Mandatory, 4 No Change.
class TRAdminValueStateList : public TRAdminStateList {
 public:
  TRAdminValueStateList();
};

// 0 None, 1 Read Only, 2 Edit, 3 No Change.
class TRAdminEditStateList : public TRAdminStateList {
 public:
  TRAdminEditStateList();
};

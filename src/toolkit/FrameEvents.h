#pragma once
// The change events by which a frame tells the frames linked to it what
// changed. They are plain carriers: the sender makes one, broadcasts it from
// its frame and frees it. The event name is empty in every event this client
// sends; link filters select by it.
#include <QString>

class TBaseFrame;

class TChangeEvent {
 public:
  explicit TChangeEvent(TBaseFrame* sourceFrame, const QString& eventName = {})
      : SourceFrame(sourceFrame), EventName(eventName) {}
  virtual ~TChangeEvent() = default;

  TBaseFrame* SourceFrame;
  QString EventName;
};

class TNameChangeEvent : public TChangeEvent {
 public:
  TNameChangeEvent(TBaseFrame* sourceFrame, const QString& newName, const QString& eventName = {})
      : TChangeEvent(sourceFrame, eventName), NewName(newName) {}
  QString NewName;
};

class TObjectChangeEvent : public TChangeEvent {
 public:
  TObjectChangeEvent(TBaseFrame* sourceFrame, int objKey, int value, const QString& eventName = {})
      : TChangeEvent(sourceFrame, eventName), ObjKey(objKey), Value(value) {}
  int ObjKey;  // 0 for none
  int Value;
};

class TFilterChangeEvent : public TChangeEvent {
 public:
  TFilterChangeEvent(TBaseFrame* sourceFrame, const QString& filterText, int value, const QString& eventName = {})
      : TChangeEvent(sourceFrame, eventName), FilterText(filterText), Value(value) {}
  QString FilterText;
  int Value;
};

class TPageChangeEvent : public TChangeEvent {
 public:
  TPageChangeEvent(TBaseFrame* sourceFrame, const QString& pageName, const QString& eventName = {})
      : TChangeEvent(sourceFrame, eventName), PageName(pageName) {}
  QString PageName;
};

class TRefreshAfterLockEvent : public TChangeEvent {
 public:
  TRefreshAfterLockEvent(TBaseFrame* sourceFrame, int objKey, int value, const QString& eventName = {})
      : TChangeEvent(sourceFrame, eventName), ObjKey(objKey), Value(value) {}
  int ObjKey;
  int Value;
};

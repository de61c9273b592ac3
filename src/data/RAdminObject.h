#pragma once
// The client-side copy of one server configuration object, the common part
// of every kind: identity, edit state, names, dates, calculation mode and the
// dependency lists. Also the null conventions every kind and tool shares.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlClass.h"

// Calculation mode of an object.
enum TQvdRPCCallType : quint8 { rctNone = 0, rctSynchronous = 1, rctAsynchronous = 2 };

// The object model reads the date and time only through this clock, so that
// tests can fix "now".
TDateTime DataNow();
void SetDataClock(std::function<TDateTime()> clock);  // empty: the real clock again

// The clock read once, when first wanted: a load of many objects compares all
// their obsolete dates with one moment (reading the clock per object cost more
// than making the object).
class TDataNowOnce {
 public:
  TDateTime operator()() {
    if (!FRead) FNow = DataNow();
    FRead = true;
    return FNow;
  }

 private:
  bool FRead = false;
  TDateTime FNow = 0;
};

// Null markers.
inline const QString ResNull = QStringLiteral("RES_NULL");
constexpr int IntNull = static_cast<int>(0x80000000u);
constexpr int ShortIntNull = -32768;
constexpr TDateTime NoObsoleteDate = 10000000;
double NullDouble();  // the double with bits $0043FFFFFFFFFFFF

// One entry of a Bases or Dependents list.
class TRDependency : public TObject {
  RTL_CLASS(TRDependency)
 public:
  TRDependency(int classKey, int objKey, const QString& text1, const QString& text2, int depType, bool flag)
      : ClassKey(classKey), ObjKey(objKey), DepType(depType), Text1(text1), Text2(text2), Flag(flag) {}
  int ClassKey;
  int ObjKey;
  int DepType;
  QString Text1;
  QString Text2;
  bool Flag;
};

using TRDependencyList = std::vector<std::unique_ptr<TRDependency>>;

class TRAdminObjList;
class TRValueVisitor;

class TRAdminObject : public TObject {
  RTL_CLASS(TRAdminObject)
 public:
  // Sends the data manager's created notification for (classKey, key).
  TRAdminObject(int key, int classKey, bool created);
  ~TRAdminObject() override;
  TRAdminObject(const TRAdminObject&) = delete;
  TRAdminObject& operator=(const TRAdminObject&) = delete;

  virtual void Cancel();
  virtual void Assign(const TRAdminObject& source);
  // Every value of the object (src/data/RValueMap.h): those every object has,
  // then the kind's own. Server stamps and client state (LastUpdate, the last
  // change and its user, Created, Modified, Full, Locked, Node) are no values.
  void AllValues(TRValueVisitor& v);
  // The kind's own values and child sets, named once: its Assign copies them
  // (vmap::CopyOwn) and Undo compares them.
  virtual void OwnValues(TRValueVisitor&) {}
  // Names are written through here (or Assign): the list holding the object
  // files it under its new name for IsNameUnique.
  virtual void SetName(const QString& value);

  int Key() const { return FKey; }
  int ClassKey() const { return FClassKey; }
  bool Obsolete() const { return FObsolete; }
  void SetObsolete(bool value);
  TDateTime ObsoleteDate() const { return FObsoleteDate; }
  void SetObsoleteDate(TDateTime value);
  void SetObsoleteDate(TDateTime value, TDataNowOnce& now);
  TQvdRPCCallType AsyncCalc() const { return FAsyncCalc; }
  void SetAsyncCalc(TQvdRPCCallType value) { FAsyncCalc = value == rctNone ? rctSynchronous : value; }
  // The user's make obsolete (true) or restore (false) command.
  void ControlObsolete(bool value);

  bool DescriptionNull() const { return GetStringNull(Description); }
  void SetDescriptionNull(bool value) { SetStringNull(Description, value); }
  bool LastUpdateNull() const { return GetDoubleNull(LastUpdate); }
  bool ObsoleteDateNull() const { return GetDoubleNull(FObsoleteDate); }
  // False only when the list was retrieved and is empty.
  bool PotentialDependents() const { return !FDependents || !FDependents->empty(); }
  bool PotentialBases() const { return !FBases || !FBases->empty(); }
  const TRDependencyList* Dependents() const { return FDependents.get(); }
  const TRDependencyList* Bases() const { return FBases.get(); }

  // Asks the server for both dependency lists; a failure leaves them as they were.
  void RetrieveDependencies();
  // Appends unless the pair is there; a class key below 1 fails the assertion "Illegal class key".
  static void AddDependency(TRDependencyList& list, int classKey, int objKey, int depType, bool flag,
                            const QString& text1, const QString& text2);

  // Null helpers.
  static bool GetStringNull(const QString& s) { return s.isEmpty() || s == ResNull; }
  static void SetStringNull(QString& s, bool isNull);
  static QString SetStringNull2(const QString& s, bool isNull);
  static bool GetIntegerNull(int i) { return i == IntNull || i == ShortIntNull; }
  static void SetIntegerNull(int& i, bool isNull, bool isShort);
  static int SetIntegerNull2(int i, bool isNull, bool isShort);
  static bool GetRefKeyNull(int k) { return GetIntegerNull(k) || k == 0; }
  static void SetRefKeyNull(int& k, bool isNull) {
    if (isNull) k = 0;
  }
  static bool GetDoubleNull(double d);
  static void SetDoubleNull(double& d, bool isNull);
  static double SetDoubleNull2(double d, bool isNull);

  bool Created = false;
  bool Modified = false;
  bool Full = false;
  TDateTime EffDate = 0;
  bool Locked = false;
  QString Name;
  QString DisplayName;
  QString Description;
  TDateTime LastUpdate = 0;
  TDateTime LastModified = 0;
  int LastModUser = 0;
  QString Categories;
  QString VersionStr;
  int Node = 0;  // id in the node registry (TRNodeRegistry) of the node that shows the object; 0 none

 private:
  friend class TRAdminObjList;
  void NameWritten();

  TRAdminObjList* FHolder = nullptr;  // the list that holds the object, while it does
  int FKey;
  int FClassKey;
  bool FObsolete = false;
  TDateTime FObsoleteDate = 0;
  TQvdRPCCallType FAsyncCalc = rctSynchronous;
  std::unique_ptr<TRDependencyList> FBases;
  std::unique_ptr<TRDependencyList> FDependents;
};

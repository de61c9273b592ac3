#pragma once
// One external service (class 30): a service of an outside system with its
// connection settings, its integer service settings and its ordered fields,
// each field mapped to a fact, a prompt or a structure field and carrying
// binary-reference keys. The codes are the server's, stored and sent as they
// come.
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

class TRServiceField {
 public:
  int BinRefCount() const { return static_cast<int>(FBinRefs.size()); }
  void AddBinRef(int key) { FBinRefs.append(key); }
  // The key at position 0 .. count - 1; any other raises the list's index error.
  int BinRef(int position) const;
  void SetBinRef(int position, int key);
  const QList<int>& BinRefs() const { return FBinRefs; }
  void Values(TRValueVisitor& v);

  int Sequence = 0;
  int Direction = 0;
  int Storage = 0;
  int Fact = 0;
  int Prompt = 0;
  QString StructFieldName;
  int DataType = 0;
  QString Name;
  int Width = 0;
  QString Value;
  int RefLookup = 0;
  int ArrayDepth = 0;

 private:
  QList<int> FBinRefs;
};

class TRAdminObj_ExtServ : public TRAdminObject {
  RTL_CLASS(TRAdminObj_ExtServ)
 public:
  // Named "ExtServ" and the key, with an empty description and last updated now.
  TRAdminObj_ExtServ(int key, bool created, int classKey = 30);
  // The base fields, the service's own and a copy of each field; the source
  // must be an external service (else the invalid-cast error).
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  int FieldCount() const { return static_cast<int>(Fields.size()); }
  // The field at index 0 .. count - 1; any other fails the client assertion
  // and, with assertions off, answers none.
  TRServiceField* GetServiceField(int index) const;
  void ClearFields() { Fields.clear(); }
  // Sequence -1 appends after the last field's number; any other places the
  // field before the first field numbered at least as high and renumbers.
  TRServiceField* AddServiceField(int sequence);
  // From the first field (lowered to 1 when above) each field one above the previous.
  void RenumberFields();

  bool IsTemplate() const { return Template > 0; }
  void SetIsTemplate(bool value) { Template = value ? 1 : 0; }

  QString XSIServiceName;
  QString XSIServerName;
  QString SystemName;
  int ServiceCat = 0;  // 3 access, 4 update
  QString ErrorMessage;
  int ConnPolicy = 0;
  int ConnAffiliation = 0;
  int ConnLimit = 0;
  double ConnTimeout = 0;
  int DisconnectServ = 0;
  int ConnectServ = 0;
  int StartServ = 0;
  int ReadyServ = 0;
  int CommitServ = 0;
  int RollbackServ = 0;
  int Template = 0;
  int HelpContext = 0;
  QString Documentation;
  std::vector<std::unique_ptr<TRServiceField>> Fields;  // in list order
};

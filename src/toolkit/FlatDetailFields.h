#pragma once
// The detail fields every flat tool shows, made in one place: Name with its
// length, Display Name, Description, the security group list (where the tool
// has one), the Key with Last Modified beside it and Last Modified User, the
// last three read-only. The tool names the controls (its code and tests find
// them by name), places them with the rows given here or in a layout of its
// own, and adds only its own fields.
#include <QString>
#include <functional>

#include "platform/vcl/StdCtrls.h"

class QGridLayout;
class QWidget;
class TQvComboBox;

// The object names and lengths of a tool's standard fields (0: no limit).
struct TFlatDetailNames {
  const char* Name = "edtName";
  int NameLength = 40;
  const char* DisplayName = "edtDisplayName";
  int DisplayNameLength = 0;
  const char* Description = "edtDesc";
  int DescriptionLength = 0;
  const char* SecurityGroup = nullptr;  // none: no security group list
  const char* Key = "edtObjKey";
  const char* LastModified = "edtLastMod";
  const char* LastModifiedUser = "edtLastModUser";
  const char* LastModifiedLabel = nullptr;  // the caption's object name, where it has one
};

class TFlatDetailFields {
 public:
  // The controls made on panel; newEdit makes the tool's kind of edit (a plain TEdit without it).
  TFlatDetailFields(QWidget* panel, const TFlatDetailNames& names,
                    const std::function<TEdit*(QWidget*)>& newEdit = {});

  TEdit *Name, *DisplayName, *Description, *Key, *LastModified, *LastModifiedUser;
  TQvComboBox* SecurityGroup = nullptr;
  // "Last Modified", or "Obsolete Date" for an obsolete object (the window's date label).
  TLabel* LastModifiedLabel;

  // The fields handed to the tool's members, of the kind of edit newEdit made.
  template <class Edit>
  void Take(Edit*& name, Edit*& displayName, Edit*& description, Edit*& key, Edit*& lastModified,
            Edit*& lastModifiedUser, TLabel*& lastModifiedLabel) const {
    name = static_cast<Edit*>(Name);
    displayName = static_cast<Edit*>(DisplayName);
    description = static_cast<Edit*>(Description);
    key = static_cast<Edit*>(Key);
    lastModified = static_cast<Edit*>(LastModified);
    lastModifiedUser = static_cast<Edit*>(LastModifiedUser);
    lastModifiedLabel = LastModifiedLabel;
  }

  // A row of a grid with its label left of the control.
  void Put(QGridLayout* grid, int& row, const QString& label, QWidget* control) const;
  // Name, Display Name and Description, one row each.
  void PutNames(QGridLayout* grid, int& row) const;
  // "Key" with Last Modified beside it on one row, then Last Modified User.
  void PutKey(QGridLayout* grid, int& row) const;

 private:
  QWidget* FPanel;
};

#pragma once
// The Parameter Tool (class 8): the trees of current and obsolete parameters
// and the details of one parameter (its fact type, referenced class, input
// method and expression or default value). Every read and write goes through
// the data manager; hidden diagnostic controls show the object's state.
#include <utility>

#include "src/toolkit/FlatObjectsMaint.h"

class TCheckBox;
class TListBox;
class TMemo;
class TQvComboBox;
class TQvListBox;
class tZoomButton;

namespace param {
enum : int {
  NameFact = 80001, DisplayName, FirstRef, FactType, RefClass, SecondInt, EntryText, Expression, InputMethod, LastUpdate,
  ObsoleteDate, ModUser = 80014, LastModified, Categories, Version
};
// Input methods.
enum : int { None = 0, Input = 1, ByExpression = 2, Internal = 3 };
constexpr int ReferenceType = 11, TextType = 3;
constexpr int BooleanType = 1, IntegerType = 2, DecimalType = 6, PercentType = 7, CurrencyType = 8, DateTimeType = 9,
              DurationType = 10;
}  // namespace param

class TfrmParam : public TfrmFlatObjectsMaint {
 public:
  static constexpr int ParamClass = 8, IconClass = 70;
  explicit TfrmParam(QObject* owner);

  QString FormClassName() const override { return QStringLiteral("TfrmParam"); }

  // ---- Commands and the edit protocol
  void LockRequested() override;
  bool ValidateChanges() override;
  // An internal parameter offers neither Rename nor Make Obsolete.
  bool HasCustomOpButtons(int state, int classKey, int objKey) override;
  quint16 CustomOpButtons(int state, int classKey, int objKey) override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  // Writes field (1 to 8) of the parameter; false with the validation error set.
  bool SetObjectText(int field, const QString& text, int value) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void FillListView() override;
  void ShowDetails() override;
  int BeginUpdates(int classKey, int objKey) override;

  // ---- The window's own
  void UpdateControlStates();
  // "New_Parameter", then "New_Parameter_2", "New_Parameter_3", ...
  QString MakeNewName(int key);
  // "Copy_of_<name>", then "Copy_2_of_<name>", ...
  QString MakeCopyName(int key, const QString& name);
  // The fact types and the classes a Reference parameter may refer to.
  void FillFactTypes();
  // Input and Expression; only Internal for an internal parameter.
  void FillInputMethods(int method);
  void ShowClassLocked();
  // Shows or hides the diagnostic controls.
  void ShowDiagnostics(bool show);
  bool DiagnosticsShown() const { return FDiagnostics; }
  static bool IsReferenceClassAllowed(int classKey);
  static int ItemIndexOfObject(TComboBox* combo, int value);
  // The Icon Tool as a picker for the zoom list's choice.
  void ZoomButtonClick();
  void btnEditCategClick();
  bool ValidationSwitch() const { return FValidate; }
  // Whether a fact type holds a number (Integer, Decimal, Percent, Currency).
  static bool IsNumberType(int factType);
  // A default value as stored for a parameter of the fact type, in the form every locale reads alike: a
  // number "1000.5" (for "1,000.5" typed in en_US), a date and time "2026/12/31 17:45:00", a duration
  // "1d 2h", a Boolean "1" or "0". Typed in the user's form or as stored; other types and an empty text
  // as they are. False for a text that is no value of the type.
  static bool DefaultValueText(int factType, QString& text);
  // A stored default value in the user's form, read back by DefaultValueText as the same value.
  static QString ShownDefaultText(int factType, const QString& stored);

  TEdit *edtParamName, *edtDisplayName, *edtParamDesc, *edtObjKey, *edtLastModified, *edtLastModUser, *edtVersion;
  TQvComboBox *cmbParamIMeth, *cmbFactType, *cmbParamRefC;
  TMemo* memParamExpr;
  TQvListBox* lbxCategories;
  TButton* btnEditCateg;
  TLabel *lblLastModified, *lblExpression;
  // Diagnostics
  TLabel *lblObsolete, *lblIconMode;
  TEdit *edtObsolete, *edtRefClass;
  TCheckBox *chkValidate, *chkLocked, *chkModified, *chkCreated, *chkObsolete;
  tZoomButton* tZoomButton1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ShowToolError(int kind) override;
  QString NewObjectName(int key) override { return MakeNewName(key); }
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int, int copy, const QString& sourceName) override { return MakeCopyName(copy, sourceName); }
  void FillLists() override { FillFactTypes(); }
  // An internal parameter keeps its name.
  bool NameFixed() override;

 private:
  int Key() { return GetObjectKey(); }
  int IntOf(int fact);
  QString TextOf(int fact);
  int RefClassOf(int key);
  bool IsInternal();
  bool TreeChangeAllowed();
  void ShowDiagnosticValues();

  bool FValidate = true;
  bool FDiagnostics = false;
  Qt::KeyboardModifiers FMouseModifiers;
  QString FTypesFilledFor;  // the page the fact types were filled for
  std::pair<QString, int> FRefusedDefault;  // the default value last refused, as typed, and the fact type
};

// Registers the tool window of class 8 with the main window's registry.
void RegisterParameterTool();

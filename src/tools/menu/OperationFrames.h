#pragma once
// The operation (class 52) a menu item runs, in the Menu Tool's "Menu
// Operation Configuration" dialog: TOperationController writes the controls'
// values by Tag and checks every new or changed operation before a commit;
// TOperationDetailsFrame shows one operation, offers the operation types of
// the menu kind shown, fills its lists from the configuration and clears the
// facts that stop applying when the type, the class, the trigger or an
// option changes.
#include <QString>

#include "src/toolkit/ListFrames.h"

class TLabel;
class TGroupBox;
class TQvCheckBox;
class TQvComboBox;
class TQvEdit;

namespace operation {
constexpr int OperationClass = 52;
constexpr int NameFact = 312, DisplayNameFact = 630, DescriptionFact = 306, MacroFact = 310, CreateOneFact = 528,
              TypeFact = 314, NewTypeFact = 316, NewClassFact = 315, AssocTypeFact = 305, AssocClassFact = 304,
              FactFact = 307, IconFact = 308, TriggerFact = 656, RunOnceFact = 657, RootFact = 679,
              ContextClassFact = 691, AlwaysEnabledFact = 692, AutoZoomFact = 694, AutoCommitFact = 695,
              AddToMasterFact = 693, SecurityGroupFact = 317, ListSectionFact = 877, SearchFact = 878,
              ReuseViewFact = 879, StateObjectFact = 1007, StateFactFact = 987, SelectionMenuFact = 988,
              LastModifiedFact = 1005, LastModUserFact = 1006, VersionFact = 1008;
// The fact a Tag (1 to 27) writes; 0 for none.
int FactOfTag(int tag);
// Tags whose control chooses an object (a key, or null).
bool IsReferenceTag(int tag);
}  // namespace operation

class TOperationController : public TFrameController {
 public:
  enum : int {
    ecNone = 0, ecDuplicatedName = 1, ecInvalidName = 2, ecNoType = 3, ecNoNewClass = 4, ecOther = 6, ecNoTrigger = 7,
    ecNoAssocClass = 8
  };

  bool DataChangeControl(QObject* control) override;
  bool SetObjectValue(int tag, const QString& text, int value, double doubleValue = 0) override;
  void ShowValidationError() override;
  int ClassKey() const override { return operation::OperationClass; }

  // The first new or changed operation that breaks a rule becomes current; false then.
  bool ValidateOperations();
};

class TOperationDetailsFrame : public TDetailsFrame {
 public:
  explicit TOperationDetailsFrame(QObject* owner = nullptr);

  void NameChange(TNameChangeEvent& event) override;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void ObjectChanged(TObjectChangeEvent& event) override;
  bool CanClose() override;
  bool CanCommit() override { return CanClose(); }
  bool DataChangeControl(QObject* control) override;
  void DisplayObject() override;

  void SetMenuKind(int kind);
  int MenuKind() const { return FMenuKind; }
  void UpdateControlStates();
  void ResetTypeDependentFacts();
  void ClearTriggerDependentFacts();
  void ClearAutoCommitWithoutTarget();
  void SelectComboByKey(int key, TQvComboBox* combo);
  void SelectOperationType();
  void FillCombos();
  void FillOperationTypeCombo();
  void FillNewClassCombo();
  void FillViewClassCombo(TQvComboBox* combo, const QString& type);
  void FillAssociationClassCombo();
  void FillAssociationTypeCombo();
  void FillTypeList(TQvComboBox* combo, int classKey, int filterFact);
  void FillFactCombo(int classKey);
  void FillTriggerList();
  void FillContextClassCombo();
  void FillSearchCombo(int classKey);
  void FillUserReferenceFactCombo(TQvComboBox* combo);
  void FillStateFactCombo();
  void FillSecurityGroupCombo();
  void NewClassChanged();
  void AssociationClassChanged();
  void ControlOnChange(QObject* sender);

  TGroupBox* grpOperation;
  TQvEdit *edtName, *edtDesc, *edtMacroName, *edtDisplayName, *edtKey, *edtLastModified, *edtLastModifiedUser,
      *edtVersion;
  TQvComboBox *cmbNewClass, *cmbAssocClass, *cmbFactName, *cmbSearchToRun, *cmbOpType, *cmbNewType, *cmbAssocType,
      *cmbAutoZoomClass, *cmbSecurityGroup, *cmbIcon;
  TQvCheckBox *cbxCreateOne, *cbxSuppressSingleResult, *cbxAddToMaster, *cbxAutoCommit, *cbxReuseView;
  TGroupBox* gbxTrigger;
  TQvComboBox *cmbTrigger, *cmbContextClass, *cmbStateObj, *cmbStateFact, *cmbSelectionMenu;
  TQvCheckBox *cbxAlwaysEnabled, *cbxRunOnceOnly, *cbxListSectionObj, *cbxIgnoreRoot;

 private:
  int Key() const;
  int IntOf(int fact) const;
  QString TypeText() const;
  bool TypeIs(std::initializer_list<const char*> names) const;
  int ChosenKey(TQvComboBox* combo) const;
  void NullFact(int fact);
  void SetFact(int fact, int value);
  void ClearCombo(TQvComboBox* combo);
  void ClearBox(TQvCheckBox* box);

  int FMenuKind = 1;
};

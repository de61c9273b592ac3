#pragma once
// The details of one menu item in the Menu Tool, written through the
// TMenuController by the controls' Tags; and the modeless "Menu Operation
// Configuration" dialog in which the item's operation is viewed, edited or
// first created. While a shortcut is typed, the main window's menu gives up
// its own shortcuts so that none of its commands runs.
#include <QKeySequence>
#include <QList>
#include <QPointer>

#include "src/toolkit/ListFrames.h"

class TButton;
class TGroupBox;
class TLabel;
class THotKey;
class TMenuController;
class TOperationController;
class TQvCheckBox;
class TQvComboBox;
class TQvEdit;
class TQvListBox;
class TfrmFrameMaintDlg;
class TOperationDetailsFrame;

class TMenuDetailsFrame : public TDetailsFrame {
 public:
  explicit TMenuDetailsFrame(QObject* owner = nullptr);
  ~TMenuDetailsFrame() override;

  // ---- Frame slots
  void NameChange(TNameChangeEvent& event) override;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void ObjectChanged(TObjectChangeEvent& event) override;
  bool DataChangeControl(QObject* control) override;
  void DisplayObject() override;

  // ---- Own operations
  void UpdateControlStates();
  void UpdateOperationButton(int op);
  void FillCombos();
  void FillOperationCombo(int extraKey);
  void FillSecurityGroupCombo();
  int CreateNewOperation();
  void ShowDebugGroup(bool show);
  void OperationDialogClose(QObject* form);

  // ---- Handlers
  void ControlOnChange(QObject* sender);
  void ControlOnExit(QObject* sender);
  void btnSetClick();
  void btnEditCategClick();
  void btnOperationPopupClick();
  void hkyShortCutEnter();
  void hkyShortCutExit();
  void Panel1MouseUp(Qt::KeyboardModifiers held);
  void Panel1DblClick();

  TMenuController* MenuController() const;
  TOperationDetailsFrame* OperationFrame() const;

  TGroupBox* gpMenuAttributes;
  TPanel* Panel1;
  TQvEdit *edtCaption, *edtDesc, *edtGrpIdx, *edtObjKey, *edtLastMod, *edtLastModUser, *edtVersion, *edtObsolete;
  TQvComboBox *cmbOp, *cmbIcon, *cmbSecurityGroup;
  TButton *btnOperationPopup, *btnSet, *btnEditCateg;
  THotKey* hkyShortCut;
  TQvCheckBox *cbxDisplayIcon, *cbxVisible;
  TQvListBox* lbxCategories;
  TLabel *lblOperation, *lblShortCut, *lblGrpIdx, *lblLastMod, *lblObsolete;
  TGroupBox* GroupBox1;
  TLabel *lblParent, *lblCategory, *lblSibPos, *lblGroupIdx;

  int FMenuKind = 1;
  bool FDebugArmed = false;
  bool FDebugDisplay = false;
  QList<QKeySequence> FSavedShortCuts;
  QList<TOperationController*> FOperationControllers;  // owned

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int CurrentItem() const;
  void ShowOperationDialog(int op);
};

#pragma once
// The right-hand frame of the Message Tool and of the message picker: a
// message in one panel, a message group in the other, whichever the tree made
// current. A changed control is written through the current controller when
// it is left; in the picker the first change of a message that other objects
// use warns with their names.
#include "src/toolkit/ListFrames.h"

class QStackedLayout;
class TButton;
class TGroupBox;
class TLabel;
class TQvCheckBox;
class TQvComboBox;
class TQvEdit;
class TQvListBox;
class TQvMemo;

class TMessageDetailsFrame : public TDetailsFrame {
 public:
  explicit TMessageDetailsFrame(QObject* owner = nullptr);

  // ---- Frame operations
  void NameChange(TNameChangeEvent& event) override;
  void AfterInitialise() override;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void ObjectChanged(TObjectChangeEvent& event) override;
  bool DataChangeControl(QObject* control) override;
  void DisplayObject() override;

  // ---- Handlers
  void ControlOnChange(QObject* sender);
  void btnEditCategClick(QObject* sender);
  // The shown object again (Ctrl+Alt and a double click on a panel, or Ctrl+Shift+R).
  void Redisplay();

  TGroupBox* grpDetails;
  TPanel *Panel1, *Panel2;  // the message's and the group's
  // The message panel.
  TQvEdit *edtMessageID, *edtName, *edtParameters, *edtDescription, *edtKey, *edtLastModified, *edtLastModUser,
      *edtVersion;
  TQvComboBox* cmbGroup;
  TQvMemo *mmoMessageText, *mmoCause, *mmoAction;
  TQvListBox* lbxCategories;
  TButton* btnEditCateg;
  TQvCheckBox *cbxTranslatable, *cbxClientDLL;
  TLabel* lblLastModified;
  // The group panel.
  TQvEdit *edtGroupName, *edtGroupDescription, *edtGroupIDPrefix, *edtGroupKey, *edtGroupLastMod, *edtGroupLModUser;
  TQvListBox* lbxGroupCategories;
  TButton* btnEditGroupCateg;
  TLabel* lblGroupLastMod;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DisplayGroup();
  void DisplayMessage();
  void FillGroupCombo(int messageKey);
  void SetControlStates();
  // Warns when other objects than the picker's rule use the message.
  void DependencyWarning(int messageKey);
  bool FCtrlAltUp = false;  // the last mouse-up on a panel came with Ctrl and Alt held
  QStackedLayout* FPanels = nullptr;  // Panel1 or Panel2
};

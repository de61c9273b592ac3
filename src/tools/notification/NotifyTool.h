#pragma once
// The Notification Tool (class 149): the notifications in a Current and an
// Obsolete tree beside their details; also the picker the Workflow and
// Escalation tools open on a notification field, which hands back the key of
// the notification chosen or made. Security groups (class 54) and
// notification methods (class 150) fill its two lists.
#include <QList>

#include "src/toolkit/FlatObjectsMaint.h"

class TMemo;
class TRadioGroup;

class TfrmNotify : public TfrmFlatObjectsMaint {
 public:
  static constexpr int NotifyClass = 149, SecurityGroupClass = 54, MethodClass = 150;
  // Facts of a notification; each detail control carries its fact as its tag.
  static constexpr int NameFact = 560, DisplayNameFact = 651, DescriptionFact = 564, SecurityGroupFact = 563,
                       MethodFact = 565, SendToFact = 566, PopupFact = 1328, SubjectFact = 567, BodyFact = 568,
                       ObsoleteDateFact = 562, LastModifiedFact = 1149, LastModUserFact = 1150;
  // The method that allows no pop-up, and the one never offered.
  static constexpr int PlainMethod = 1, HiddenMethod = 2;
  // Validation errors beyond the refused names (1, 2).
  enum { ErrSecurityGroup = 3, ErrMethod, ErrSubject, ErrBody, ErrOther };

  explicit TfrmNotify(QObject* owner);
  ~TfrmNotify() override;

  QString FormClassName() const override { return QStringLiteral("TfrmNotify"); }

  // The security group a new notification gets: the smallest key offered, or
  // the key after it when that one is offered too.
  static int DefaultSecurityGroup(const QList<int>& keys);

  // ---- Commands and the edit protocol
  bool ValidateChanges() override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int tag, const QString& text, int value) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  // The picker's edits go; so does the class lock the picker took for them.
  void ModalCancel() override;
  // The picker's Cancel, Esc and close box: with typed changes the user is asked first.
  void CancelClick();
  // Each notification loaded in full first.
  void RefreshTreeNodes() override;
  void ShowDetails() override;

  // ---- The window's own
  // Refills the security groups (keeping the chosen one) and the methods.
  void FillLookups();
  int DefaultSecurityGroup();
  // Shows or hides the pop-up group after a new method or addressee.
  void FollowPopup();
  void UpdateEnabled();

  TEdit *edtNotifyName, *edtDisplayName, *edtObjKey, *edtNotifyLMod, *edtNotifyModUser, *edtNotifyDesc,
      *edtSubjectText;
  TLabel* lblLastMod;
  TComboBox *cmbSecurityGroup, *cmbNotifyMethod;
  TRadioGroup *rgrpSendTo, *rgrpPopupMethod;
  TMemo* memBodyText;
  TPanel* pnlPopup;

 protected:
  QString NewObjectName(int key) override;
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int, int copy, const QString& sourceName) override;
  void FillLists() override { FillLookups(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void ShowToolError(int kind) override;

 private:
  // The first unique name of "New Notification%1".
  // The control whose value a pending tag writes: a radio group for its focused button.
  QObject* PendingControl();
  int ChosenKey(TComboBox* combo) const;

  bool FClassLockedAtOpen = false;  // the picker's class was locked before it opened
  bool FEditedInPicker = false;     // the user wrote a value since the picker opened
};

// Registers the tool window of class 149 with the main window's registry.
void RegisterNotificationTool();

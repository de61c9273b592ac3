#pragma once
// The User Tool (class 56): the server's users grouped by user type in a
// Current and an Obsolete tree, and on three pages every fact of the chosen
// user. Each editable control carries the fact it writes as its tag; a
// change asks for the user's lock and marks the tag pending, leaving the
// control writes it. A user object is the server's login, so its password
// (fact 428) is only ever written, never read or shown.
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <functional>

#include "src/toolkit/Maint.h"

class TQvEdit;
class TQvComboBox;
class TQvCheckBox;
class TQvListBox;
class tZoomButton;
class TGroupBox;

class TfrmUserSecurity : public TfrmMaint {
 public:
  static constexpr int UserClass = 56, UserTypeClass = 57, ProfileClass = 55, EntryClass = 184,
                       WorkGroupClass = 62, TeamClass = 140, SexClass = 143, LanguageClass = 144, TitleClass = 145,
                       SecurityGroupClass = 54, AuditProfileClass = 171, ContactClass = 101, CalendarClass = 9;
  // Facts of a user.
  enum : int {
    fLogin = 426, fUserType = 440, fManager = 424, fEnabled = 939, fObsoleteDate = 427, fLastModified = 1017,
    fCategories = 1019, fPassword = 428, fSurname = 435, fFirstName = 413, fTitle = 439, fSex = 431,
    fDateOfBirth = 404, fContact = 937, fDisplayName = 409, fSecurityGroup = 430, fInterfaceDir = 419,
    fSuperUser = 938, fProfile = 1449, fProfileKey = 933, fLoginFlags = 975, fAuditProfile = 1314,
    fContactNumber = 403, fExtension = 412, fEmail = 410, fWorkPhone = 934, fHomePhone = 935, fFax = 936,
    fTeam = 437, fDefaultWorkGroup = 406, fWorkGroupEntry = 405, fJobTitle = 420, fCalendar = 402,
    fStartDate = 433, fDepartureDate = 407, fCtiAgent = 534, fGeneral1 = 943, fVersion = 1020,
    fLastModUser = 1018, fAccountModified = 423, fStatus = 942, fLocked = 940, fExpired = 941, fLastLogon = 422,
    fLastLogout = 960
  };
  // Facts of the related classes.
  enum : int {
    fTypeAuditProfile = 1167, fProfileEntries = 1452, fEntryWorkGroup = 1457, fTeamDescription = 387,
    fWorkGroupDescription = 479, fContactName = 131
  };
  static inline const QString InvalidTypeText = QStringLiteral("Invalid User Type");
  static inline const QString DuplicatedText = QStringLiteral("Error: Duplicated Name.");

  explicit TfrmUserSecurity(QObject* owner);
  ~TfrmUserSecurity() override;
  QString FormClassName() const override { return QStringLiteral("TfrmUserSecurity"); }

  // ---- Commands and the framework's slots
  void CopyObject() override;
  void New() override;
  void ControlRecycling() override;
  bool Undo() override;
  TRObjRef UndoTarget() override;
  void Rename() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override;
  bool Restore() override;
  void LockRequested() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  void BeforeCancel() override;
  void CancelComplete() override;
  bool CanCommit() override;
  void CommitComplete() override;
  void RefreshDisplay() override;
  bool ValidateChanges() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  int GetClassKey() override { return UserClass; }
  int GetObjectKey() override;
  TTreeNode* MoveNode(TTreeNode* node, TTreeNode* target) override;
  void FillListView() override;
  void RefreshListView() override { RefreshTree(); }
  void DisplayDetails() override { ShowDetails(); }
  void InitialiseTool() override;
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  int BeginUpdates(int classKey, int objKey) override;
  void ShowValidationError() override;
  // Writes a detail control's value as leaving it does; Save and the commands write the pending one so.
  bool DataChangeControl(QObject* control) override;
  QObject* PendingControl() override;

  // ---- Trees
  void LoadReferenceData();
  void RebuildTrees();
  void SyncUserNodes();
  // Moves a user's node under its type's group in its tree; the node where it now stands.
  TTreeNode* PlaceUnderType(TTreeNode* node, int user);
  void RefreshTree();
  void ShowDetails();
  void ShowCurrentUser();
  // The first level-1 node of the user (Current tree first); for class 57 the group of the Current tree.
  TTreeNode* FindUserNode(int key, int classKey = UserClass);
  TTreeNode* FindGroup(TTreeView* tree, int typeKey);
  TTreeNode* FindGroupByText(TTreeView* tree, const QString& text);
  // The objects whose reference fact holds key, in iteration order; load
  // reads that fact of every object first.
  QList<int> FindReferencingObjects(int key, int classKey, int refFact, bool load = true);
  QString LoginOf(int key);
  // The user a node stands for; 0 for a group node or none.
  int UserKeyOf(const TTreeNode* node) const;
  bool IsGroupNode(const TTreeNode* node) const { return FGroups.contains(node); }
  // No other user has this login (case-insensitive, as the server's logins).
  bool IsLoginUnique(int key, const QString& login);
  QString MakeUniqueLogin(int key, const QString& base);
  QString MakeCopyLogin(int key, const QString& source);
  int CurrentUser() const { return FCurrentUser; }
  QString ValidationText() const { return FValidationText; }

  // ---- Details
  void FillReferenceCombos();
  void FillProfileWorkGroups(int user);
  void SetControlStates();
  void DisplayUser(int user);
  bool ValidateUserFields(QWidget* control);
  void ProfileChanged();
  void DoUserCtrlChange(QObject* sender);
  void DoUserCtrlExit(QObject* sender);
  void btnChangePasswordClick();
  void btnChangeContactClick();
  void btnEditCategClick();
  void zmbCalendarButtonClick();
  // The control of a tag (the Part's tables), or none.
  QWidget* ControlOf(int tag) const { return FControls.value(tag); }

  // The password check of the logged-in administrator, for the password dialog.
  std::function<bool(const QString&)> AdminPasswordCheck;

  TTabSheet *tbsDetail, *tbsDQGeneral, *tbsUserAccount;
  TQvEdit *edtUserId, *ebtSurname, *edtFirstName, *edtDateOfBirth, *edtContactID, *edtContactName, *edtObjectKey,
      *edtDisplayName, *edtInterfaceDirectory, *edtAuditProfile, *edtContactNumber, *edtExtension, *edtEmailAddress,
      *edtWorkPhone, *edtHomePhone, *edtFax, *edtTeamDescription, *edtWorkGroupDescription, *edtJobTitle,
      *edtStartDate, *edtDepartureDate, *edtUserCtiAgentId;
  QList<TQvEdit*> edtGeneral;
  QList<TLabel*> lblGeneral;
  TQvComboBox *cmbTitle, *cmbSex, *cmbUserSecGroup, *cmbProfile, *cmbUserType, *cmbTeam, *cmbDefaultWorkGroup,
      *cmbManager;
  TQvCheckBox *cbxSuperUser, *cbxDQLogin, *cbxCXLogin, *chkExternalAuth, *chkInternalAuth;
  tZoomButton* zmbCalendar;
  TButton *btnChangePassword, *btnChangeContact, *btnEditCateg;
  TQvEdit *edtUserVersion, *edtUserLastModBy, *edtUserLastMod, *edtStatus, *edtLastLogon, *edtLastLogout;
  TLabel* lblUserLastMod;
  TQvListBox* lbxUserCategories;
  TQvCheckBox *cbxEnabled, *cbxLocked, *cbxExpired;

 private:
  void BuildPages();
  void Bind(QWidget* control, int tag);
  void tvCurrentChange(TTreeNode* node);
  bool ChangeAllowed();
  void pgcListViewChange();
  void pgcDetailChange();
  void tvCurrentEditing(TTreeNode* node, bool& allow);
  void tvCurrentEdited(TTreeNode* node, QString& text);
  void UndoUser();
  void UndoCommandOf(int user);
  // Takes back a manager's Make Obsolete: the manager as stored, its users' Manager field back.
  void TakeBackManagerObsolete(int manager);
  void RecycleCurrentUser();
  void ToggleUserObsolete();
  // Moves the node into the other tree under the group with the parent's text (made when missing).
  TTreeNode* MoveToOtherTree(TTreeNode* node, bool toObsolete);
  TTreeNode* AddUserNode(int key, const QString& name, bool obsolete, int type);
  TTreeNode* MoveUserNode(TTreeNode* node, TTreeView* tree, TTreeNode* group);
  TTreeNode* AddGroup(TTreeView* tree, int typeKey, const QString& name);
  TTreeNode* InvalidTypeGroup();
  void tvCurrentChangeIn(TTreeView* tree, TTreeNode* node);
  bool DetailFocusHolder();
  void ReloadAfterUpdate();
  void AddEditedNode(TTreeNode* group, int key);
  bool UserExists() const;
  int SelectedKey(TComboBox* combo) const;
  void SelectKey(TComboBox* combo, int key);
  void FillClassCombo(int classKey, bool blank, TComboBox* combo);
  void FillCalendarItems();
  QString ObjName(int classKey, int key);
  void ShowAuditProfile();
  void ShowTeamDescription();
  void ShowWorkGroupDescription();
  bool WriteKey(int tag, int key);
  bool WriteText(int tag, const QString& text);

  bool FCopying = false;
  // The users whose Manager field a manager's Make Obsolete emptied, by
  // manager: Undo of that manager fills it in again. Until Save or Cancel.
  QHash<int, QList<int>> FClearedManagerOf;
  QString FValidationText;
  // The logged-in user's own new password, given in the dialog and still to
  // be saved, and as the Save under way sends it: as checks, never as text.
  std::function<bool(const QString&)> FOwnNewPassword, FOwnPasswordSaving;
  int FOwnUser = 0;
  TTreeNode* FInvalidTypeNode = nullptr;
  QSet<const TTreeNode*> FGroups;
  int FCurrentUser = 0;
  QMap<int, QWidget*> FControls;
};

// Registers the tool window of class 56 with the main window's registry.
void RegisterUserTool();

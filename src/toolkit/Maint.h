#pragma once
// The tool window of the tools that show the objects of one class as two
// trees, current and obsolete objects, beside a panel of detail controls:
// the open modes (tool window, modal picker, details only), the lock and
// edit protocol through the data manager and the operation-button mask.
//
// Every editable detail control carries in its Tag the fact key it edits
// (never 0) and is wired to AllControlOnChange and AllControlOnExit, or to
// AllControlModifyOnChange for a change written at once.
#include <QScrollArea>
#include <QStatusBar>
#include <memory>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/TreeViewDrag.h"
#include "src/data/RCommandStep.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/BaseMaint.h"

class tZoomButton;

// Object keys of BeginUpdates beside real ones: the whole class, a new object.
constexpr int NewObjectKey = static_cast<int>(0xE363C803u);

enum TMaintMode : quint8 { mmTool = 0, mmModal = 1, mmDetails = 2 };

// What it says when a number field is left holding letters.
inline QString WholeNumberWantedText(const QString& field) { return field + QStringLiteral(" takes a whole number"); }

// Also a TObject, so that the window itself can be its trace context.
class TfrmMaint : public TfrmBaseMaint, public TObject {
  RTL_CLASS(TfrmMaint)
 public:
  using TObjectFilter = std::function<bool(int classKey, int objKey)>;

  // Builds the window; Open sets it up, so make tool windows with Create.
  explicit TfrmMaint(QObject* owner);
  ~TfrmMaint() override;

  // A tool window T of the class in each mode in turn; a mode other than
  // those of TMaintMode is a programming error and raises (no window is left).
  template <class T, class... Args>
  static T* Create(QObject* owner, int classKey, int tabClass, int& objKey, const std::vector<quint8>& modes,
                   Args&&... args) {
    auto form = std::make_unique<T>(owner, std::forward<Args>(args)...);
    form->Open(classKey, tabClass, objKey, modes);
    return form.release();
  }

  QString FormClassName() const override { return QStringLiteral("TfrmMaint"); }

  // ---- Overrides of the base
  void UpdateOpButtons() override;
  void New() override;
  void ControlRecycling() override;
  void Rename() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override {}
  void LockRequested() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void RefreshDisplay() override {}
  bool ValidateChanges() override;
  // A date or time being typed read, then the pending field written.
  bool WriteTyping() override;
  QString RefusalReason() const override;

  // ---- Names of new and copied objects, for the tool windows and their frames
  // The first name of pattern ("%1" empty, then numberFormat of 2, 3, ...;
  // blanks trimmed) that no other object of objClass than key has.
  static QString UniqueNewName(int objClass, int key, const QString& pattern,
                               const QString& numberFormat = QStringLiteral("%1"));
  // The first of "Copy of <source>", "Copy 2 of <source>", ... that no other
  // object of objClass than key has, each cut to maxLength; with tellCut, a
  // cut name is reported once.
  static QString UniqueCopyName(int objClass, int key, const QString& sourceName, int maxLength, bool tellCut);

  // ---- Added operations
  virtual void GetTraceContext(TraceContext& context) const;
  virtual int GetClassKey() { return 0; }
  virtual int GetObjectKey() { return 0; }
  virtual TTreeViewDrag* GetTree(int classKey, bool obsolete);
  virtual bool IsObsoletePageActive();
  // Parent is the tree (a top-level node) or a node of it (a child).
  virtual TTreeNode* AddNodeSorted(TTreeView* tree, TTreeNode* parent, TItemObject data, const QString& text);
  virtual TTreeNode* GetNeighbourNode(TTreeNode* node);
  virtual TTreeNode* MoveNode(TTreeNode* node, TTreeNode* target);
  virtual void ShowObjectPage(int classKey, int objKey);
  virtual TTreeNode* FindNode(int classKey, int objKey);
  // The object a node of the trees stands for (the window's class and the
  // node's key by default); false for a node of no object (a folder).
  virtual bool NodeObject(const TTreeNode* node, int& classKey, int& objKey);
  // Control is a combo box or a zoom button.
  virtual void FillObjectCombo(QWidget* control, int classKey, const TObjectFilter& filter, bool addNull,
                               bool addNew);
  virtual bool NoCurrentObject();
  virtual bool ObjNotFound(int classKey, int objKey);
  virtual bool IsObsolete(int classKey, int objKey);
  virtual bool IsCurrentModified();
  virtual bool HasCustomOpButtons(int, int, int) { return false; }
  virtual quint16 CustomOpButtons(int, int, int) { return 768; }
  virtual void LoadCurrentObject();
  virtual void FillListView() {}
  virtual void RefreshListView() {}
  virtual void DisplayDetails() {}
  virtual void InitialiseTool() {}
  virtual bool DataChangeControl(QObject*) { return false; }
  // The control that writes the pending change: the focused one by default.
  virtual QObject* PendingControl() { return ActiveControl(); }
  virtual bool SetObjectText(int, const QString&, int) { return false; }
  virtual void ShowValidationError() {}
  virtual void ModalAccept();
  virtual void ModalCancel();
  virtual quint16 AddedOpButtons() { return 0; }
  virtual quint16 RemovedOpButtons() { return 0; }
  virtual TTreeViewDrag* GetActiveTree();
  virtual void SetDisplay(int classKey, int objKey);
  virtual void SetModalDisplay(int classKey, int& objKey);
  virtual bool StartUpdate(int classKey, int objKey);
  virtual int BeginUpdates(int classKey, int objKey);
  virtual int CreateNewObject(int classKey);
  virtual void UpdateLockButton();

  // ---- Helpers of the tools
  void SelectNode(TTreeNode* node, bool makeVisible);
  bool IsFactReadOnly(int factKey);
  void ShowErrorMessage(const QString& text);
  void ReloadObject(int classKey, int objKey, bool showMessage);
  int LockForUpdate(int classKey, int objKey);
  // A command over several objects whose locks go through this window's
  // StartUpdate, as a single object's do (src/data/RCommandStep.h).
  TRCommandStep CommandStep() {
    return TRCommandStep([this](int classKey, int objKey) { return StartUpdate(classKey, objKey); });
  }

  // False, with the refusal said once, when a text typed for field (a tree label for the name
  // edit) holds a letter the wire cannot carry (a field's own text is checked when it is left).
  bool TextCarried(const QString& text, QWidget* field);

  // Handlers that the tools attach to their detail controls.
  void AllControlOnChange(QObject* sender);
  void AllControlModifyOnChange(QObject* sender);
  void AllControlOnExit(QObject* sender);

  bool FirstActivate() const { return FFirstActivate; }
  void SetFirstActivate(bool value) { FFirstActivate = value; }
  quint16 OpButtons() const { return FOpButtons; }
  int PendingTag() const { return FPendingTag; }
  bool EditMode() const { return FEditMode; }
  bool ToolMode() const { return FToolMode; }

  TPanel* pnlModal;
  TButton *btnOk, *btnCancel;
  TPageControl* pgcMain;
  TTabSheet* TabSheet1;
  TPageControl* pgcListView;
  TTabSheet *tsCurrent, *tsObsolete;
  TTreeViewDrag *tvCurrent, *tvObsolete;
  TPageControl* pgcDetail;
  TTabSheet* TabSheet2;
  QScrollArea* scbDetailView;
  QWidget* DetailPanel;  // the contents of scbDetailView, where the tools put their controls
  QStatusBar* sbMaintForm;

 protected:

  void Open(int classKey, int tabClass, int& objKey, const std::vector<quint8>& modes);
  void resizeEvent(QResizeEvent* event) override;

  void FormCreate();
  void FormActivate();
  void FormDeactivate();
  // A date or time typed into a grid's or the page's edit and not yet read, or a text the wire cannot
  // carry, being mended: the window's activation, or its deactivation, neither writes nor redisplays it
  // (Save and Refresh say the refusal, once).
  bool MendingTypedValue();
  // What the window shows again as it is activated: the details, by default.
  virtual void RefreshOnActivation() { DisplayDetails(); }
  // The activation handlers' refresh: RefreshOnActivation, unless the window comes back from its own
  // message box (a refusal, say) or a typed value is being mended. Then it shows and edits what it did: a
  // refresh would drop the text being mended, or close its editor and write it once more.
  void RefreshUnlessMending();
  void FormClose(TCloseAction& action);
  void FormResize();
  void btnOKClick();
  void btnCancelClick();

  bool FLabelEditing = false;
  bool FFirstActivate = false;
  bool FToolMode = false;
  int FModalClass = 0, FModalObj = 0;
  quint16 FOpButtons = 0;
  TTreeNode* FCurrentNode = nullptr;
  int FPendingTag = 0;
  bool FDisplaying = false;
  // Set while a tool (re)builds its trees, so selection and change events it
  // raises on the way are not taken as the user's.
  bool FFillingTrees = false;
  bool FEditMode = false;
  int FUpdateClass = 0, FUpdateObj = 0;
  double FUpdateLastUpdate = 0;
  bool FIgnoreCheckBoxChange = false;
  // Shows why the pending value was refused (once, also when the message box takes the focus).
  void ReportRefusal();
  // A change the window could not start: the stored values shown again, and a
  // word on the status line when the object is not locked.
  void ChangeRefused();
  // A refused value's reason, naming the field and the form it takes, on the status line until a value
  // is written.
  void SayRefusal(const QString& reason);
  // A number field left holding something else: the status line says which
  // field wanted a whole number (the field keeps its stored value).
  void SayWholeNumberWanted(const QString& field) { SayRefusal(WholeNumberWantedText(field)); }
  // A value written: the word about a refused value no longer holds.
  void ValueWritten();

 private:
  void WireTree(TTreeViewDrag* tree);
  // A value typed and refused, still in its control as it was refused: leaving the window does not check it
  // again (the refusal was said), and coming back does not show the stored value over it.
  void NoteRefused(int tag, const QString& text);
  bool HoldsRefusedValue();
  QString FRefusalSaid;  // what SayRefusal put on the status line
  int FRefusedTag = 0;   // the pending control last refused, and its text then
  QString FRefusedText;
};

// What the status line says when a value is typed into an object not locked.
inline const QString LockToEditText = QStringLiteral("Lock the object to edit it (Ctrl+L)");

// A date and time field made wide enough for the stamp the server sends.
void FitDateTimeField(QWidget* field);

// The trace context of a tool window.
TraceContext ContextOf(const TfrmMaint* w);

// Entry and exit of an operation in the trace, in the window's context.
struct Traced {
  Traced(const TfrmMaint* w, const char* name) : Scope(name, ContextOf(w)) {}
  TraceScope Scope;
};

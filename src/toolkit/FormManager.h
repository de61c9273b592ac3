#pragma once
// The form manager of a tool: it owns at most one modeless window of its
// tool and makes modal picker windows of it on demand. The main window keeps
// one per tool; a tool window tells its manager when it closes or goes.
#include <QPointer>
#include <functional>
#include <vector>

#include "platform/rtl/RtlClass.h"
#include "src/toolkit/ToolHost.h"

class QObject;
class QWidget;
class TfrmBaseMaint;
class TRAdminObjList;

// Shows a tool window in front: shown when hidden, back from minimised (a
// maximised one maximised again), active and raised. The tool bar button and
// the Windows menu both bring a window back through it.
void BringToolWindowBack(QWidget* window);

class TRFormManager : public TObject {
  RTL_CLASS(TRFormManager)
 public:
  using TObjKeyEvent = IRToolHost::TObjKeyEvent;

  explicit TRFormManager(IRToolHost* host) : FHost(host) {}
  ~TRFormManager() override;  // frees the modeless window
  TRFormManager(const TRFormManager&) = delete;
  TRFormManager& operator=(const TRFormManager&) = delete;

  virtual void FormClosed(TfrmBaseMaint* form);
  virtual void CreateToolForm(int classKey, int objKey, int tabClass) = 0;
  virtual void CreateModalForm(int classKey, int& objKey, int tabClass) = 0;

  void ShowToolForm(int classKey, int objKey, int tabClass, bool readOnly);
  // The chosen object key, 0 when none.
  int ShowModalToolForm(int classKey, int objKey, int tabClass, const TObjKeyEvent& onCreated, bool readOnly);
  void AddList(TRAdminObjList* list) { Lists.push_back(list); }
  void RemoveList(TRAdminObjList* list);
  TfrmBaseMaint* GetForm() const { return Form; }

  // The window's typing read and written first (TfrmBaseMaint::WriteTyping).
  bool WriteTypingForm();
  bool CanCommitForm();
  bool ValidateForm();
  void NotifyBeforeCancel();
  void NotifyCancelComplete();
  void NotifyCommitComplete();
  void FreeForm();

  // A window of this manager is being destroyed.
  void WindowGone(TfrmBaseMaint* form);

  TfrmBaseMaint* Form = nullptr;
  TfrmBaseMaint* ModalForm = nullptr;
  std::vector<TRAdminObjList*> Lists;

 protected:
  IRToolHost* FHost;
};

// Bounds of a tool window under "Configuration Loomstead\<window name>"; restoring
// answers whether there were any.
void SaveToolFormBounds(QWidget* form);
bool RestoreToolFormBounds(QWidget* form);

// Where the screen has the room, the shown window shows its pages whole: it
// grows by what the page shown lacks (sideways a scroll area's content, a
// grid's columns where they fit on the screen; downwards the room for three
// rows of each grid and what a page or grid scrolls, as far as the screen allows), each scroll area's least width
// becomes its content's (pages not shown included), and a page shown later
// grows it again. A part that scrolls sideways by design carries the
// property "scrollsSideways". Answers whether the window's size changed.
bool FitWindowToPages(QWidget* form);
// Whether the shown page of the shown window still scrolls downwards, or shows a grid through a slit.
bool PageLacksHeight(const QWidget* form);

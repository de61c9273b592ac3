#pragma once
// The controller of one class in a frame tool: binds the frames to the class's
// object list and carries the lock, the pending edit and the operation-button
// mask for that class. A frame tool makes one per class key; all its frames
// share the list of them.
#include <QString>
#include <functional>

class QObject;
class QWidget;
class TRAdminObjList;

class TFrameController {
 public:
  TFrameController() = default;
  virtual ~TFrameController() = default;
  TFrameController(const TFrameController&) = delete;
  TFrameController& operator=(const TFrameController&) = delete;

  // Writes one control of a frame into the current object.
  using TControlWriter = std::function<bool(QWidget* control)>;

  virtual void Bind(TRAdminObjList* list, QWidget* owner);
  virtual bool StartUpdate(int classKey, int objKey);
  // 0 refused, 1 granted, 2 locked but the server's copy is newer.
  virtual int BeginUpdates(int classKey, int objKey);
  virtual bool DataChangeControl(QObject* control) = 0;
  // Concrete controllers number their fields and set LastError when they refuse.
  virtual bool SetObjectValue(int fieldId, const QString& text, int value, double doubleValue) = 0;
  virtual void UpdateOpButtons();
  virtual bool HasCustomOpButtons(int /*state*/, int /*classKey*/, int /*objKey*/) { return false; }
  virtual quint16 CustomOpButtons(int /*state*/, int /*classKey*/, int /*objKey*/) { return 0; }
  virtual bool ValidateChanges(const TControlWriter& writer);
  virtual void ShowValidationError() {}
  virtual int ClassKey() const;

  // The mask UpdateOpButtons sends to the main window.
  quint16 OpButtonsMask();

  int LastError = 0;
  int PendingTag = 0;
  TRAdminObjList* List = nullptr;
  int ObjKey = 0;
  bool Locked = false;
  int UpdateObj = 0;
  int UpdateClass = 0;
  double UpdateLastUpdate = 0;
  QWidget* Owner = nullptr;
  int NameFact = 0;
  bool LabelEditing = false;
  // Set while the event that left a control with a refused value is handled
  // (a click on another object): the move it would make is refused too.
  bool ExitRefused = false;
  // New objects are modal copies instead of server objects (a frame dialog opened as a picker).
  bool ModalMode = false;
};

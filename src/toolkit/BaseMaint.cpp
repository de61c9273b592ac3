#include "src/toolkit/BaseMaint.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>
#include <map>
#include <set>

#include "platform/rtl/Exception.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FieldCaption.h"
#include "platform/vcl/Grids.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvvDBGrid.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/toolkit/FormManager.h"
#include "src/toolkit/QvaAppMain.h"
#include "src/toolkit/ToolHost.h"

// ---- Texts the wire cannot carry

QString UncarriedFieldRefusal(const QWidget* control) {
  QString text;
  bool secret = false;
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
    text = edit->text();
    secret = edit->echoMode() != QLineEdit::Normal;
  } else if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
    text = memo->toPlainText();
  } else if (auto* rich = qobject_cast<const QTextEdit*>(control)) {
    text = rich->toPlainText();
  } else if (auto* combo = qobject_cast<const QComboBox*>(control); combo && combo->isEditable()) {
    text = combo->currentText();
  } else {
    return {};
  }
  if (TQvgNQW::UncarriedCharacter(text).isEmpty()) return {};  // the caption is looked for only when needed
  return TQvgNQW::UncarriedRefusal(text, FieldCaption(control), secret);
}

namespace {

// A field of a tool window that writes its text when left (it has an exit handler) and holds a letter the
// wire cannot carry: refused there, before anything is written, naming the field; it keeps the keyboard.
bool ExitCarried(QWidget* control) {
  auto* c = dynamic_cast<TControl*>(control);
  if (!c || !c->OnExit || !dynamic_cast<TfrmBaseMaint*>(control->window())) return true;
  const QString why = UncarriedFieldRefusal(control);
  if (why.isEmpty()) return true;
  qvMessageDlgText(why, mtError, {mbOK}, 0, nullptr);
  if (c->CanFocus()) c->SetFocus();
  return false;
}

}  // namespace

// ---- Tool window base

TfrmBaseMaint::TfrmBaseMaint(QObject* owner) : TForm(owner) {
  [[maybe_unused]] static const bool exitChecked = (vcl::SetExitCheck(ExitCarried), true);
  setWindowFlag(Qt::Window);
  popToolMenu = new QMenu(this);
  popToolMenu->setObjectName(QStringLiteral("popToolMenu"));
  const auto item = [this](const char* name, const QString& caption, void (TfrmBaseMaint::*command)()) {
    QAction* a = popToolMenu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    QObject::connect(a, &QAction::triggered, this, [this, command] {
      try {
        (this->*command)();
      } catch (...) {
        vcl::HandleException(std::current_exception());
      }
    });
    return a;
  };
  popNew = item("popNew", QStringLiteral("&New"), &TfrmBaseMaint::New);
  popCut = item("popCut", QStringLiteral("Cu&t"), &TfrmBaseMaint::Cut);
  popCopy = item("popCopy", QStringLiteral("&Copy"), &TfrmBaseMaint::Copy);
  popPaste = item("popPaste", QStringLiteral("&Paste"), &TfrmBaseMaint::Paste);
  PopRecycle = item("PopRecycle", QStringLiteral("O&bsolete/Restore"), &TfrmBaseMaint::ControlRecycling);
  popUndo = item("popUndo", QStringLiteral("&Undo"), &TfrmBaseMaint::popUndoClick);
  popRename = item("popRename", QStringLiteral("&Rename"), &TfrmBaseMaint::Rename);

  OnActivate = [this](QObject*) { FormActivate(); };
  // A tool window that closes tells its manager and goes; a modal one only hides.
  OnClose = [this](QObject*, TCloseAction& action) {
    if (ModalResult() != mrNone) return;
    if (FManager) FManager->FormClosed(this);
    action = caFree;
  };
}

bool TfrmBaseMaint::WriteTyping() {
  QWidget* active = ActiveControl();
  if (TQvvDateTimePicker* picker = PickerOf(active); picker && !picker->TakeTyped()) return false;
  // A cell editor still open writes its text as Return does, whatever it held before: a text its field
  // refuses (again) stays there to be mended and stops the step. A data grid keeps an editor open only for
  // the cell being typed or a refused one, so every one of them counts, wherever the keyboard went since.
  for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
    auto* grid = dynamic_cast<TQvvDBGrid*>(view);
    if (!grid || !grid->EditorMode() || !grid->indexWidget(grid->currentIndex())) continue;
    grid->SetEditorMode(false);
    if (grid->EditorMode()) return false;
  }
  for (QWidget* w = active; w && w != this; w = w->parentWidget()) {
    if (auto* grid = dynamic_cast<TDunmoreStringGrid*>(w)) {
      if (grid->InplaceEditor() && !grid->EndEdit()) return false;
      break;
    }
  }
  if (TDunmoreStringGrid* grid = TDunmoreStringGrid::HoldingTyped(this); grid && !grid->WriteTypedControl())
    return false;
  return !active || ExitCarried(active);
}

TfrmBaseMaint::~TfrmBaseMaint() {
  if (FManager) FManager->WindowGone(this);
  // A window that goes without being closed (freed by its owner) must not stay the active tool.
  if (auto* main = ToolHost()) main->ReSetActiveConfigTool(this);
  toolhost::WindowStackLeave(this);
}

void TfrmBaseMaint::FormActivate() { toolhost::WindowStackPush(this); }

void TfrmBaseMaint::contextMenuEvent(QContextMenuEvent* event) { popToolMenu->popup(event->globalPos()); }

namespace {

enum class TEditKind { None, Text, Tree, DataGrid, StringGrid };

TEditKind KindOf(QWidget* control) {
  if (!control) return TEditKind::None;
  if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
      qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control))
    return TEditKind::Text;
  if (dynamic_cast<TTreeView*>(control)) return TEditKind::Tree;
  if (dynamic_cast<TQvvDBGrid*>(control)) return TEditKind::DataGrid;
  if (dynamic_cast<TStringGrid*>(control)) return TEditKind::StringGrid;
  return TEditKind::None;
}

enum class TClip { Cut, Copy, Paste };

// The clipboard operation on the widget that has the keyboard focus (a tree's
// label editor, a combo box's line edit), when there is one.
void ClipboardToFocus(TClip op) {
  QWidget* focus = QApplication::focusWidget();
  if (auto* combo = qobject_cast<QComboBox*>(focus)) focus = combo->lineEdit();
  const auto run = [op](auto* e) {
    if (op == TClip::Cut) e->cut();
    else if (op == TClip::Copy) e->copy();
    else e->paste();
  };
  if (auto* e = qobject_cast<QLineEdit*>(focus)) run(e);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(focus)) run(p);
  else if (auto* t = qobject_cast<QTextEdit*>(focus)) run(t);
}

// The edit kinds, and a tree while its label is edited, take the command to
// the clipboard; false when it is left to the caller.
bool ClipboardCommand(QWidget* control, TClip op) {
  const TEditKind kind = KindOf(control);
  auto* tree = dynamic_cast<TTreeView*>(control);
  if (kind != TEditKind::Text && !(tree && tree->IsEditing())) return false;
  ClipboardToFocus(op);
  return true;
}

void ErrorBox(const QString& text) { MessageDlg(text, mtError, {mbOK}, 0); }

}  // namespace

void TfrmBaseMaint::Cut() {
  activateWindow();
  QWidget* control = ActiveControl();
  const TEditKind kind = KindOf(control);
  if (ClipboardCommand(control, TClip::Cut) || (kind != TEditKind::Tree && kind != TEditKind::DataGrid)) return;
  if (ValidateChanges())
    CutObject();
  else
    ErrorBox(QStringLiteral("CurrentData is incomplete."));
}

void TfrmBaseMaint::Copy() {
  QWidget* control = ActiveControl();
  const TEditKind kind = KindOf(control);
  if (kind == TEditKind::StringGrid) ClipboardToFocus(TClip::Copy);
  if (ClipboardCommand(control, TClip::Copy) || (kind != TEditKind::Tree && kind != TEditKind::DataGrid)) return;
  if (!ValidateChanges())
    ErrorBox(QStringLiteral("Current record is incomplete."));
  else if (kind == TEditKind::DataGrid || popCopy->isEnabled())
    CopyObject();
}

void TfrmBaseMaint::Paste() {
  QWidget* control = ActiveControl();
  const TEditKind kind = KindOf(control);
  if (ClipboardCommand(control, TClip::Paste)) return;
  if (kind == TEditKind::Tree || kind == TEditKind::DataGrid) PasteObject();
}

namespace {
QString NotOverridden(const QString& method, const QString& className) {
  return QStringLiteral("The method TfrmFrameMaint.%1 is virtual -- it must be overridden in subclass %2")
      .arg(method, className);
}

int AskInteger(QWidget* parent, const QString& prompt) {
  QInputDialog box(parent);
  box.setObjectName(QStringLiteral("InputBox"));
  box.setWindowTitle(QStringLiteral("Input"));
  box.setLabelText(prompt);
  box.setTextValue(QStringLiteral("2"));
  box.setProperty("vclText", prompt);
  if (vcl::ShowModal(&box) != mrOk) throw EAbort();
  bool ok = false;
  const int value = box.textValue().trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(box.textValue()));
  return value;
}
}  // namespace

void TfrmBaseMaint::LockRequested() {
  MessageDlg(NotOverridden(QStringLiteral("LockRequested"), FormClassName()), mtError, {mbOK}, 0);
}

void TfrmBaseMaint::GetCurrentObj(int& classKey, int& objKey) {
  MessageDlg(NotOverridden(QStringLiteral("GetCurrentObj"), FormClassName()), mtCustom, {mbOK}, 0);
  classKey = AskInteger(this, QStringLiteral("Class"));
  objKey = AskInteger(this, QStringLiteral("Key"));
}

void TfrmBaseMaint::EnablePopup(quint16 mask) {
  const std::pair<QAction*, quint16> bits[] = {{popNew, obNew},         {popCut, obCut},   {popCopy, obCopy},
                                               {popPaste, obPaste},     {PopRecycle, obRecycle},
                                               {popUndo, obUndo},       {popRename, obRename}};
  for (const auto& [item, bit] : bits) item->setEnabled((mask & bit) != 0);
}

QString UndoQuestion(IRToolCommands* tool) {
  // The confirmation text is a message object on the server; should it have
  // no text, the box still asks in words.
  constexpr int UndoConfirmation = 41255;
  TRDataMan* dm = GetDataMan();
  QString text;
  dm->GetMessageText(UndoConfirmation, false, text);
  if (text.trimmed().isEmpty()) text = QStringLiteral("Undo all the changes made since the last commit?");
  if (const QString subject = tool ? tool->UndoSubject() : QString(); !subject.isEmpty())
    text = QStringLiteral("Undo the changes made to %1 since the last commit? The changes to other objects stay.")
               .arg(subject);
  // Undo of an object a command changed takes back that command alone (and the later
  // ones on the same objects, which go back first): the question says so, not "all".
  // Undo standing on several objects at once (rows selected together) takes back the commands of each.
  const std::vector<TRObjRef> targets = tool ? tool->UndoTargets() : std::vector<TRObjRef>{};
  const size_t commands = dm->CommandJournal().StepsBack(targets).size();
  // Commands beyond those of the object Undo stands on first: the selection's other objects bring their own.
  const bool several = tool && commands > 1 && commands > dm->CommandJournal().StepsBack(tool->UndoTarget()).size();
  if (commands > 0)
    text = several ? QStringLiteral("Undo the commands that changed the selected objects? The other changes made "
                                    "since the last commit stay.")
                   : QStringLiteral("Undo the command that changed this object? The other changes made since the "
                                    "last commit stay.");
  if (commands > 1)
    text += (several ? QStringLiteral("\n\nThis takes back %1 commands: those that changed the selected objects and "
                                      "the later ones that changed the same objects.")
                     : QStringLiteral("\n\nThis takes back %1 commands: the one that changed this object and the "
                                      "later ones that changed the same objects."))
                .arg(commands);
  // A new object the command made goes with it: when the user changed it since, their work there goes too.
  QStringList made;
  std::set<TRObjRef> named;
  for (const TRObjRef& target : targets)
    for (const TRObjRef& object : dm->MadeAndChangedSince(target)) {
      if (!named.insert(object).second) continue;
      QString name;
      dm->GetObjectName(object.first, object.second, name);
      made << (name.trimmed().isEmpty() ? QString::number(object.second) : name);
    }
  if (!made.isEmpty())
    text += QStringLiteral("\n\nThe command made %1, changed since: it goes too, with those changes.")
                .arg(made.join(QStringLiteral(", ")));
  // An object whose lock is gone cannot keep unsaved changes: they go too.
  QStringList unlocked;
  if (commands > 0)
    for (const auto& [classKey, objKey] : dm->LockGoneIn(tool->UndoTarget()))
      if (dm->IsModified(classKey, objKey)) {
        QString name;
        dm->GetObjectName(classKey, objKey, name);
        unlocked << (name.trimmed().isEmpty() ? QString::number(objKey) : name);
      }
  if (!unlocked.isEmpty())
    text += QStringLiteral("\n\n%1 is no longer locked by this session: it goes back as stored, with every change "
                           "made to it since the last commit.")
                .arg(unlocked.join(QStringLiteral(", ")));
  return text;
}

bool TfrmBaseMaint::TakeBackCommandOrChanges(TRObjRef object, const QList<TRObjRef>& objects, bool release) {
  TRDataMan* dm = GetDataMan();
  if (!dm->TakeBackCommand(object.first, object.second, release).empty()) return true;
  for (const auto& [c, k] : objects)
    if (!dm->ObjNotFound(c, k) && dm->IsModified(c, k)) dm->CancelObject(c, k, dm->IsLocked(c, k));
  return false;
}

void TfrmBaseMaint::popUndoClick() {
  if (MessageDlg(UndoQuestion(this), mtConfirmation, {mbYes, mbNo}, 0) == mrYes) Undo();
}

// ---- Tool window registry

namespace {
std::map<int, TToolWindowFactory>& ToolWindows() {
  static std::map<int, TToolWindowFactory> factories;
  return factories;
}
}  // namespace

void RegisterToolWindow(int toolKey, TToolWindowFactory factory) {
  if (factory)
    ToolWindows()[toolKey] = std::move(factory);
  else
    ToolWindows().erase(toolKey);
}

const TToolWindowFactory* FindToolWindow(int toolKey) {
  auto it = ToolWindows().find(toolKey);
  return it == ToolWindows().end() ? nullptr : &it->second;
}

QString NotAvailableText(const QString& caption) {
  return QStringLiteral("The %1 is not available in this version.").arg(caption);
}

namespace {
// The note in the client area of a placeholder window.
void AddNotAvailableNote(TForm* form, const QString& caption) {
  auto* layout = new QVBoxLayout(form);
  auto* note = new QLabel(NotAvailableText(caption), form);
  note->setObjectName(QStringLiteral("lblNotAvailable"));
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  layout->addWidget(note);
}
}  // namespace

TfrmToolPlaceholder::TfrmToolPlaceholder(QObject* owner, const QString& caption, int helpContext)
    : TfrmBaseMaint(owner) {
  SetCaption(caption);
  HelpContext = helpContext;
  AddNotAvailableNote(this, caption);
  resize(480, 320);
  OnActivate = [this](QObject*) {
    FormActivate();
    toolhost::SetActiveConfigTool(this);
  };
}

void TfrmToolPlaceholder::UpdateOpButtons() { toolhost::EnableOpButtons(obExit | obRefresh); }


#pragma once
// The controller of the Menu Tool's item frames: turns the value of a detail
// control (identified by its Tag) into a fact of the current menu item
// (class 153), locks a whole menu when one of its items is edited, and keeps
// two items from sharing a shortcut.
#include <QList>
#include <QPointer>
#include <QString>

#include "src/data/kinds/RAdminListMenu.h"
#include "src/toolkit/FrameController.h"

class TfrmFrameMaintDlg;

namespace menu {
// Tags of the detail controls.
enum : int {
  TagDescription = 2, TagComboObject = 3, TagKind = 4, TagCaption = 5, TagOperation = 6, TagParent = 7,
  TagSiblingPosition = 8, TagSet = 9, TagShortCut = 10, TagGroupIndex = 11, TagFlag = 12, TagDisplayIcon = 13,
  TagIcon = 14, TagVisible = 15, TagSecurityGroup = 16, TagCategories = 17, TagVersion = 18
};
// The fact a Tag writes; 0 for none.
int FactOfTag(int tag);
}  // namespace menu

class TMenuController : public TFrameController {
 public:
  // Codes of the last refused write (LastError).
  enum : int { ecNone = 0, ecDuplicatedName = 1, ecInvalidName = 2, ecNoCaption = 3, ecNotInteger = 4, ecOther = 5 };

  // The whole class locks the operations too; an item locks its whole menu.
  bool StartUpdate(int classKey, int objKey) override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectValue(int tag, const QString& text, int value, double doubleValue = 0) override;
  bool ValidateChanges(const TControlWriter& writer) override;
  void ShowValidationError() override;
  int ClassKey() const override { return menu::MenuClass; }
  // Undo is offered only for an item a command over several objects changed
  // (it takes that command back); an item's own edits have none.
  void UpdateOpButtons() override;

  // The item and then its descendants, depth first, children in key order;
  // false at the first refusal (what was locked stays locked).
  bool LockMenuSubtree(int itemKey);
  // False, after saying so, for a combination the program keeps for itself.
  bool IsShortCutAllowed(quint16 shortCut);
  // Another item using the combination gives it up when the user agrees.
  bool ReleaseShortCut(quint16 shortCut);
  bool HasSubItems(int itemKey);
  TRAdminListFactBased_Menu* MenuList() const;

  // The operation dialog the details frame opened, or none.
  QPointer<TfrmFrameMaintDlg> OperationDialog;
  // The text of a group index refused as no integer.
  QString RefusedText;

 private:
  bool LockMenuSubtree(int itemKey, QList<int>& seen);
  bool Refused(int code);
};

#pragma once
// Data-aware edits with a button at their right end that opens a menu of
// structured values, and that menu. The menu reads its levels from the
// server one at a time, when they are first opened; choosing a value hands
// its key to the edit, which writes it into its field (or passes it to its
// OnSelect event).
#include <QMenu>
#include <QPixmap>
#include <functional>

#include "src/comp/DBEdit.h"
#include "src/comp/GridColumnControls.h"
#include "src/shared/global/QvgMsgFunctions.h"

class TDataSet;
class TQvcConnection;

// A control that shows a dataset field; the message handler's report of the
// active control asks it for the field.
class IQvvFieldControl {
 public:
  virtual ~IQvvFieldControl() = default;
  virtual TField* GetField() const = 0;
};

// Item tags: above 0 the id of the level the item opens, else the value key
// negated. An item that opens a level holds one empty placeholder until the
// level is read.
class TQvvStructPopupMenu : public QMenu {
 public:
  explicit TQvvStructPopupMenu(QWidget* owner);

  // Shows the menu of MenuId at (x, y), screen coordinates; nothing for an
  // owner that is a read-only structured edit.
  void Popup(int x, int y);
  // Adds the entries of level menuId to parent (its sub-menu), or to the top without one.
  void BuildMenu(int menuId, QAction* parent);
  // A level item reads its level once; a value item reports its key.
  void ItemClick(QAction* item);
  void ClearItems();
  static int ItemTag(const QAction* item);

  int MenuId = 0;  // 0: no menu
  std::function<void(int valueKey)> OnValueSelected;
  // The connection for the requests; without one, the program's connection.
  TQvcConnection* Connection = nullptr;

 private:
  TQvcConnection* RequestConnection() const;
};

// What both structured edits share: the button area, its painting, the
// mouse and the glyph.
class TQvvStructEditBase : public TDBEdit {
 public:
  ~TQvvStructEditBase() override;

  int RPCIndex() const { return FRPCIndex; }
  void SetRPCIndex(int value) { FRPCIndex = value; }
  // Not owned; the image of ImageIndex becomes the button's glyph.
  const TImageList* ImageList() const { return FImageList; }
  void SetImageList(const TImageList* list);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  TQvvStructPopupMenu* PopupMenu() const { return FPopupMenu; }

  int ButtonWidth() const { return FButtonWidth; }
  int DefaultButtonWidth() const { return FDefaultButtonWidth; }
  // The right end of the client area, ButtonWidth wide.
  QRect ButtonRect() const;
  bool ButtonHot() const { return FButtonHot; }
  const QPixmap& Glyph() const { return FGlyph; }
  const QPixmap& DisabledGlyph() const { return FDisabledGlyph; }

  virtual void ValueSelected(int valueKey) = 0;
  void ClearMenu();

 protected:
  explicit TQvvStructEditBase(QObject* owner);
  // The dots or the glyph show the button as usable.
  virtual bool ButtonLooksEnabled() const { return true; }
  // The button never turns hot.
  virtual bool HotTrackingIgnored() const { return false; }

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect ClientRect() const;
  void SetHot(bool value);
  void UpdateCursor(QPoint at);
  void ApplyGlyph();
  void PaintButton(QPainter& painter);

  TQvvStructPopupMenu* FPopupMenu;
  int FRPCIndex = 0;
  const TImageList* FImageList = nullptr;
  int FImageIndex = -1;
  QPixmap FGlyph, FDisabledGlyph;
  int FButtonWidth, FDefaultButtonWidth;
  bool FButtonHot = false;
  bool FTracking = false;
};

// The structured edit of the runtime data layer's datasets.
class TQvvDBStructEdit : public TQvvStructEditBase, public IQvvFieldControl, public IQvgCtrlDebugInfo {
 public:
  using TQvvOnSelectEvent = std::function<void(QWidget* Sender, TField* rField, int nObjKey, double pEffDate)>;

  explicit TQvvDBStructEdit(QObject* owner = nullptr);
  TField* GetField() const override { return Field(); }
  // The active-control trace names the fact behind the field.
  void AddDebugInfo(TQvgCtrlDebugInfoList& list) override;
  void ValueSelected(int valueKey) override;

  TQvvOnSelectEvent OnSelect;
};

// The structured edit the layout builder places for reference facts.
class TDBTandEdit : public TQvvStructEditBase {
 public:
  using TROnSelectEvent = std::function<void(TField* rField, int nObjKey)>;

  explicit TDBTandEdit(QObject* owner = nullptr);
  void ValueSelected(int valueKey) override;

  TROnSelectEvent OnSelect;

 protected:
  bool ButtonLooksEnabled() const override;
  bool HotTrackingIgnored() const override;
  void focusInEvent(QFocusEvent* event) override;
};

#pragma once
// The pieces of the dependency diagram: nodes, the connectors between them
// and invisible position markers. They are light items, not widgets: the
// diagram's scroll box places them, paints them and hit-tests the mouse.
#include <QFontMetrics>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class TCfgDiagramScrollBox;
class TCfgDiagramConnector;

// One object's dependency entry, as the diagram reads it.
struct TDiagramEntry {
  int ClassKey = 0;
  int ObjKey = 0;
  QString ObjectName;
  QString ClassName;
  bool HasMore = false;  // further entries in the same direction
};

// Where the diagram gets its objects; the data manager in the program.
class IDiagramSource {
 public:
  virtual ~IDiagramSource() = default;
  // Loads the class and fetches the object's dependents and bases again.
  virtual void Retrieve(int classKey, int objKey) = 0;
  // Side 0 the bases, side 1 the dependents.
  virtual int Count(int classKey, int objKey, int side) = 0;
  virtual TDiagramEntry Entry(int classKey, int objKey, int side, int index) = 0;
  virtual QString ClassName(int classKey) = 0;
  virtual QString ObjectName(int classKey, int objKey) = 0;
  virtual QString Description(int classKey, int objKey) = 0;
  virtual bool Exists(int classKey, int objKey) = 0;
  virtual int ImageIndex(int classKey) = 0;
};

// The source reading the program's data manager.
std::unique_ptr<IDiagramSource> DataManDiagramSource();

// Breaks the next line off text to fit maxWidth; text keeps the rest. A null
// string when nothing is left.
QString TakeLine(QString& text, int maxWidth, const QFontMetrics& metrics);

class TCfgDiagramGraphicControl {
 public:
  explicit TCfgDiagramGraphicControl(TCfgDiagramScrollBox* owner) : FOwner(owner) {}
  virtual ~TCfgDiagramGraphicControl() = default;
  // Mode 0 draws at the control's own place: the painter is moved there.
  virtual void DrawTo(int mode, QPainter& canvas, int top, int left);

  TCfgDiagramScrollBox* Owner() const { return FOwner; }
  // The place on the scroll box's canvas.
  QRect BoundsRect;

  int FLogicalLeft = 0;
  int FLogicalTop = 0;
  int FLogicalWidth = 0;
  int FLogicalHeight = 0;

 protected:
  TCfgDiagramScrollBox* FOwner;
};

class TCfgDiagramPositionGraphic : public TCfgDiagramGraphicControl {
 public:
  using TCfgDiagramGraphicControl::TCfgDiagramGraphicControl;
};

class TCfgDiagramGraphic : public TCfgDiagramGraphicControl {
 public:
  enum Kind : quint8 { kBase = 0, kDependent = 1, kRoot = 2 };
  using TNodeList = std::vector<TCfgDiagramGraphic*>;

  TCfgDiagramGraphic(QObject* owner, TCfgDiagramGraphic* parentNode, quint8 kind, bool hasMore,
                     const QString& objectName, const QString& className, int objKey, int classKey);

  void DrawTo(int mode, QPainter& canvas, int top, int left) override;

  TNodeList* GetChildList(int side) const;
  void SetChildList(int side, std::unique_ptr<TNodeList> list);
  static int ColumnWidth(int kind);
  void PopulateChildren(int side);
  int CalcWidth() const;
  int CalcHeight() const;
  bool CanExpand(int side) const;
  bool IsExpanded(int side) const { return GetChildList(side) != nullptr; }
  int ExpandBoxLeft(int side) const;
  int ExpandBoxTop() const;
  bool InExpandBox(int side, int x, int y) const;
  // What the node shows and its lines in the column.
  QString Text() const;
  QStringList Lines() const;
  QString Hint() const;
  QSize IconSize() const;

  TCfgDiagramGraphic* FParentNode;
  int FClassKey;
  int FObjectKey;
  QString FClassName;
  QString FObjectName;
  bool FHasMore;
  quint8 FKind;
  std::unique_ptr<TNodeList> FBaseNodes;
  std::unique_ptr<TNodeList> FDependentNodes;
  TCfgDiagramConnector* FConnector = nullptr;
  const quint64 FId;  // never reused: a late timer finds its node by it

 private:
  mutable QStringList FLines;
  mutable QString FLinesText, FLinesFont;
  int TextWidth() const;
  int TextHeight() const;
  int HorizontalMargin() const;
};

class TCfgDiagramConnector : public TCfgDiagramGraphicControl {
 public:
  TCfgDiagramConnector(QObject* owner, TCfgDiagramGraphic* leftNode, TCfgDiagramGraphic* rightNode);
  void DrawTo(int mode, QPainter& canvas, int top, int left) override;
  void PlaceConnector();

  TCfgDiagramGraphic* FLeftNode;
  TCfgDiagramGraphic* FRightNode;
};

// Drawing constants.
namespace diagram {
constexpr int IconMargin = 10;
constexpr int TextGap = 5;
constexpr int VerticalMargin = 5;
constexpr int RootIconGap = 5;
constexpr int ExpandBox = 11;
constexpr int ConnectionGap = 5;
constexpr int ArrowHeight = 9;
constexpr int Knee = 25;
constexpr int DependentColumn = 160;
constexpr int BaseColumn = 160;
constexpr int RootColumn = 140;
constexpr int ColumnGap = 50;
constexpr int SiblingGap = 0;
constexpr int SubtreeGap = 20;
constexpr int Margin = 5;
constexpr int LevelLimit = 1;
constexpr int Levels = 300;
constexpr int LargeDiagram = 300;
}  // namespace diagram

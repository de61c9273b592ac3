#pragma once
// The dependency diagram: one object in the middle, the objects it depends
// on (its bases) in columns to the right, those depending on it to the left.
#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/vcl/ImgList.h"
#include "src/app/depbrowser/DiagramNodes.h"

class TCfgDiagramScrollBox : public QScrollArea {
  Q_OBJECT
 public:
  // Without a source the diagram reads the data manager.
  explicit TCfgDiagramScrollBox(QWidget* parent, std::unique_ptr<IDiagramSource> source = {});
  ~TCfgDiagramScrollBox() override;

  void ShowObject(int classKey, int objKey);
  void ClearDiagram();
  void Relayout();
  void ArrangeDiagram();
  void LayoutDiagram();
  void ScrollNodeIntoView(TCfgDiagramGraphic* node);
  void SelectNode(TCfgDiagramGraphic* node);
  void RemoveNode(TCfgDiagramGraphic* node);
  void Expand(TCfgDiagramGraphic* node, int side);
  void Collapse(TCfgDiagramGraphic* node, int side);
  void RefreshConnectors(TCfgDiagramGraphic* node, int side);
  // The double click's timer fired: re-centres on the node it remembered, when that still stands.
  void TimerShowNode();

  TCfgDiagramGraphic* Root() const { return FRoot; }
  TCfgDiagramGraphic* Selected() const { return FSelected; }
  const std::vector<TCfgDiagramGraphic*>& Nodes() const { return FNodes; }
  const std::vector<TCfgDiagramConnector*>& Connectors() const { return FConnectors; }
  // Nodes, connectors and the three markers.
  int ComponentCount() const { return static_cast<int>(FNodes.size() + FConnectors.size()) + 3; }
  TCfgDiagramGraphic* NodeAt(const QPoint& canvasPoint) const;
  QWidget* Canvas() const { return widget(); }
  QTimer* Timer() const { return FTimer; }
  QMenu* PopupMenu() const { return FPopup; }
  QAction* ShowClassNamesItem() const { return FShowClassNamesItem; }
  QAction* CloseAllItem() const { return FCloseAllItem; }
  QAction* EditItem() const { return FEditItem; }
  const TCfgDiagramPositionGraphic& ViewMarker() const { return FViewMarker; }
  int DiagramWidth() const { return FDiagramWidth; }
  int DiagramHeight() const { return FDiagramHeight; }

  bool ShowClassNames() const { return FShowClassNamesItem->isChecked(); }
  IDiagramSource* Source() const { return FSource.get(); }
  void SetIcons(const TImageList* small, const TImageList* large);
  const TImageList* SmallIcons() const { return FSmallIcons; }
  const TImageList* LargeIcons() const { return FLargeIcons; }

  // Called by the nodes and connectors as they are made.
  quint64 NextNodeId() { return ++FLastNodeId; }
  void Adopt(TCfgDiagramGraphic* node) { FNodes.push_back(node); }
  void Adopt(TCfgDiagramConnector* connector) { FConnectors.push_back(connector); }

  // Mouse on the canvas, in canvas coordinates.
  void CanvasMousePress(QMouseEvent* event);
  void CanvasDoubleClick(QMouseEvent* event);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  struct TLevels;
  void PopulateLevels(TCfgDiagramGraphic* node, int side, int depth);
  void LayoutSide(TCfgDiagramGraphic* node, int side, int level, TLevels& levels);
  void MoveSubtree(TCfgDiagramGraphic* node, int side, int amount, int level, TLevels& levels);
  void SideExtent(TCfgDiagramGraphic* node, int side, QRect& extent) const;
  void MoveSide(TCfgDiagramGraphic* node, int side, int dx, int dy);
  void RemoveConnector(TCfgDiagramGraphic* node);
  void MoveSelection(int key);
  void ShowPopup(const QPoint& globalPos);

  std::unique_ptr<IDiagramSource> FSource;
  TCfgDiagramGraphic* FRoot = nullptr;
  TCfgDiagramGraphic* FSelected = nullptr;
  TCfgDiagramPositionGraphic FExtentMarker{this};
  TCfgDiagramPositionGraphic FOriginMarker{this};
  TCfgDiagramPositionGraphic FViewMarker{this};
  QTimer* FTimer;
  quint64 FTimerNode = 0;  // the id of the double-clicked node
  int FDiagramWidth = 0;
  int FDiagramHeight = 0;
  const TImageList* FSmallIcons = nullptr;
  const TImageList* FLargeIcons = nullptr;
  QMenu* FPopup;
  QAction* FShowClassNamesItem;
  QAction* FCloseAllItem;
  QAction* FEditItem;
  std::vector<TCfgDiagramGraphic*> FNodes;
  std::vector<TCfgDiagramConnector*> FConnectors;
  quint64 FLastNodeId = 0;
};

#pragma once
// The objects a tool window shows, reached as the user reaches them: the page
// that holds the tree chosen by its tab, a node selected in the tree of
// current objects, and what the tool then shows (its class and key).
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <utility>

#include "platform/vcl/ComCtrls.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/FrameMaint.h"
#include "src/toolkit/Maint.h"

// A page chosen as the user chooses it, by a click on its tab, so that the
// window's own page change runs (it may set the help number, lay out the
// page); where no click reaches the tab, or the window keeps its page, the
// page is shown directly.
inline void Choose(QTabWidget* pages, int index) {
  if (index == pages->currentIndex()) return;
  QTabBar* bar = pages->tabBar();
  const QPoint tab = bar->tabRect(index).center();
  if (bar->isVisible() && bar->rect().contains(tab)) QTest::mouseClick(bar, Qt::LeftButton, {}, tab);
  if (pages->currentIndex() != index) pages->setCurrentIndex(index);
  QCoreApplication::processEvents();
}

// The tree of current objects: a window's own "tvCurrent", with the pages that
// hold it brought forward (the Workflow Tool opens on its groups); else the
// first shown "tvCurrent..." or "tv...Current" (the frames' trees, the Menu
// Tool's main and search menus), not one kept hidden in the window.
inline TTreeView* CurrentTree(QWidget* window) {
  if (auto* own = window->findChild<TTreeView*>(QStringLiteral("tvCurrent"))) {
    for (QWidget* page = own; page && page != window; page = page->parentWidget())
      if (auto* pages = page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
          pages && pages->indexOf(page) >= 0)
        Choose(pages, pages->indexOf(page));
    if (own->isVisible()) return own;
  }
  for (TTreeView* t : window->findChildren<TTreeView*>()) {
    const QString name = t->objectName();
    if (t->isVisible() && (name.startsWith(QLatin1String("tvCurrent")) ||
                           (name.startsWith(QLatin1String("tv")) && name.endsWith(QLatin1String("Current")))))
      return t;
  }
  return nullptr;
}

// The object a tool shows: its class and key.
inline std::pair<int, int> ShownObject(TfrmBaseMaint* tool) {
  if (auto* maint = dynamic_cast<TfrmMaint*>(tool)) return {maint->GetClassKey(), maint->GetObjectKey()};
  int cls = 0, key = 0;
  if (auto* frames = dynamic_cast<TfrmFrameMaintTool*>(tool)) frames->GetCurrentObj(cls, key);
  return {cls, key};
}

// Selects the first node of the current tree, three levels deep at most, that
// shows a current user object the tool's checks take (or the wanted one);
// answers it, or {0, 0}.
inline std::pair<int, int> SelectUserObject(TfrmBaseMaint* tool, std::pair<int, int> wanted = {}) {
  TTreeView* tree = CurrentTree(tool);
  if (!tree) return {};
  TRDataMan* dm = GetDataMan();
  const std::function<bool(TTreeNode*, int)> find = [&](TTreeNode* first, int depth) {
    for (TTreeNode* node = first; node; node = node->GetNextSibling()) {
      tree->SetSelected(node);
      QCoreApplication::processEvents();
      const auto object = ShownObject(tool);
      const auto [cls, key] = object;
      if (wanted.second ? object == wanted
                        : cls > 0 && key > 0 && !dm->IsSystemObject(cls, key, true) && !dm->IsObsolete(cls, key))
        return true;
      if (depth == 3) continue;
      node->SetExpanded(true);
      QCoreApplication::processEvents();
      if (find(node->GetFirstChild(), depth + 1)) return true;
    }
    return false;
  };
  return find(tree->Items().GetFirstNode(), 1) ? ShownObject(tool) : std::pair(0, 0);
}

// The fact of the object that holds text: one of its class's facts, or of
// the server's own facts of a configuration class (numbered from class * 10000).
inline int FactHolding(int cls, int key, const QString& text) {
  TRDataMan* dm = GetDataMan();
  QList<int> facts;
  int cursor = 0, fact = 0;
  dm->FactIterInit(cls, cursor);
  while (dm->FactIterNext(cls, cursor, fact)) facts << fact;
  for (int own = 1; own < 100 && cls < 200000; ++own) facts << cls * 10000 + own;
  for (int f : facts) {
    QString value;
    dm->GetObjStrVal(cls, key, f, value);
    if (value == text) return f;
  }
  return 0;
}

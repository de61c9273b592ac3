#pragma once
// What the Map Tool's tests share: the main window logged in to a server
// with the starter maps, the tool opened from the tool bar or the tool menu,
// and the user's gestures on its trees, grid and editors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListMap.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/map/MapTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace maptest {

using namespace maptool;
using M = TRAdminList_Map;
constexpr int MapClass = 24;
// The starter maps (server/seed/seed_maps.cpp) and facts.
constexpr int Orders = 52400, Fixed = 52401, Tabbed = 52402, OldCustomers = 52403, SystemMap = 60, Shipments = 52404,
              LedgerExport = 52405, Regions = 52406, Unfinished = 52407;
constexpr int Surname = 5001, CustomerNumber = 5002, DateJoined = 5003, ReferredBy = 5005, Email = 5008;

class MapToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterMapTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(MapClass, {});
  }

  // Opened by its button on the tools' tool bar (or the tool menu's item).
  TfrmMapMaint* Open(bool byMenu = false, const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    if (byMenu) {
      Window->Menus()->Item(QStringLiteral("mnuImportExportMapTool"))->trigger();
    } else {
      for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
        if (b->Tag() == MapClass) b->click();
    }
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmMapMaint*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(TfrmMapMaint* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  QStringList CommitRows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows;
  }
  // Texts shown since the last look, which forgets them.
  QStringList TakeShown() {
    QStringList s = Shown;
    Shown.clear();
    return s;
  }

  // "tree/class/map" of the map's node.
  static QString PlaceOf(TfrmMapMaint* tool, int key) {
    TTreeNode* n = tool->FindNode(MapClass, key);
    if (!n) return QStringLiteral("nowhere");
    return (n->TreeView() == tool->tvCurrent ? QStringLiteral("current/") : QStringLiteral("obsolete/")) +
           n->Parent()->Text() + u'/' + n->Text();
  }
  static void Select(TfrmMapMaint* tool, TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    TTabSheet* page = node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent;
    if (tool->pgcListView->ActivePage() != page) {
      bool allow = true;
      if (tool->pgcListView->OnChanging) tool->pgcListView->OnChanging(tool->pgcListView, allow);
      ASSERT_TRUE(allow);
      tool->pgcListView->SetActivePage(page);
      tool->pgcListViewChange();
    }
    node->TreeView()->setFocus();
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void SelectMap(TfrmMapMaint* tool, int key) { Select(tool, tool->FindNode(MapClass, key)); }
  // The label editor open on the node: the text and Return.
  static void RenameInTree(TTreeNode* node, const QString& text) {
    ASSERT_TRUE(node->EditText());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  // The grid's cell (data column) selected as a click does; the editor shown where the cell takes one.
  static void Cell(TfrmMapMaint* tool, int col, int row) {
    TDunmoreStringGrid* g = tool->grdMapFields;
    g->setFocus();
    // The current cell again is selected again, as a click on it does.
    if (g->Col() == col + g->ColOffset() && g->Row() == row)
      g->DoSelectCell(col + g->ColOffset(), row);
    else
      g->FocusCell(col + g->ColOffset(), row);
    if (g->CellOptions().Contains(coShowCtrl)) g->ShowColumnControl(col + g->ColOffset());
    QApplication::processEvents();
  }
  // An item chosen in a combo box as the user does.
  static void Choose(TQvComboBox* combo, const QString& text) {
    const int i = combo->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    QApplication::processEvents();
  }
  // Text typed into an editor of the window, which is then left.
  static void Type(TfrmMapMaint* tool, TQvEdit* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Backspace);
    else
      QTest::keyClicks(edit, text);
    edit->DoExit();
    QApplication::processEvents();
    Q_UNUSED(tool);
  }
  static int Int(int key, int fact) {
    TRDataMan* dm = GetDataMan();
    return fact == M::ClassAttr || fact == M::KeyFieldAttr || fact == M::LastModUserAttr
               ? dm->GetObjRefKey(MapClass, key, fact)
               : dm->GetObjIntVal(MapClass, key, fact);
  }
  static QString Str(int key, int fact) {
    QString s;
    GetDataMan()->GetObjStrVal(MapClass, key, fact, s);
    return s;
  }
  static std::vector<int> FieldFacts(int key) {
    std::vector<int> facts;
    for (int i = 0; i < Int(key, M::FieldCountAttr); ++i)
      facts.push_back(GetDataMan()->GetObjChildRefKey(MapClass, key, M::FieldFactAttr, i));
    return facts;
  }
  static TRDataMan* DM() { return GetDataMan(); }
};

}  // namespace maptest

#pragma once
// The Class and Data Tool through the real main window against a server of
// the suite's own (its SetUpTestSuite starts it and adds the suite's data):
// logging in and opening the tool, selecting a class and showing a page,
// the Data page's rows, columns and cells, the data manager's values, a new
// session, and the server's calls since a mark.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/RConfigObjGrid.h"
#include "src/comp/RConfigObjSet.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/fact/FactDef.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"

class ClassToolServerTest : public MainWindowServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    RegisterClassTool();
    RegisterFactTool();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(factkeys::ClassClass, {});
    RegisterToolWindow(factkeys::FactClass, {});
  }

  // Windows other than message boxes go to OnDialog when it is set; its
  // negative answer leaves the window to the default answer.
  int Answer(const DialogRequest& r) override {
    if (OnDialog && r.Kind != QStringLiteral("MessageDlg"))
      if (const int answer = OnDialog(r); answer >= 0) return answer;
    return MainWindowServerTest::Answer(r);
  }
  std::function<int(const DialogRequest&)> OnDialog;

  // The main window of user, shown.
  void Start(const QString& user = QStringLiteral("admin")) {
    ASSERT_NO_FATAL_FAILURE(LogIn({}, user));
    Window->show();
  }
  // The tool opened by the main window and made the active window.
  TfrmClassData* OpenTool() {
    Window->CreateConfigTool(factkeys::ClassClass, 0, 0);
    auto* tool = dynamic_cast<TfrmClassData*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  // Both: null when either failed.
  TfrmClassData* Open(const QString& user = QStringLiteral("admin")) {
    Start(user);
    return HasFatalFailure() ? nullptr : OpenTool();
  }

  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    QApplication::processEvents();
  }
  // A top node of a class tree by its text.
  static TTreeNode* Node(TTreeView* tree, const QString& name) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == name) return n;
    return nullptr;
  }
  // Selects a class of the Current tree.
  static void Select(TfrmClassData* tool, const QString& name) {
    TTreeNode* node = Node(tool->tvCurrent, name);
    ASSERT_NE(node, nullptr) << "no class " << name.toStdString();
    tool->SelectNode(node, true);
    QApplication::processEvents();
  }
  // Shows a page as the user's click on its tab does.
  static void ShowPage(TfrmClassData* tool, TTabSheet* page) {
    tool->pgcDetail->SetActivePage(page);
    tool->pgcDetailChange();
    QApplication::processEvents();
  }
  // Selects a class and shows its Data page.
  static void OpenData(TfrmClassData* tool, const QString& name) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, name));
    ASSERT_TRUE(tool->tabData->TabVisible()) << name.toStdString();
    ShowPage(tool, tool->tabData);
    ASSERT_TRUE(tool->ObjSet->Active());
  }

  // ---- The Data page
  static int Row(TfrmClassData* tool, int objKey) {
    for (int i = 0; i < tool->ObjSet->RecordCount(); ++i)
      if (tool->ObjSet->RecordObjKey(i) == objKey) return i;
    return -1;
  }
  static int Column(TfrmClassData* tool, const QString& field) {
    for (int i = 0; i < tool->grdObjectGrid->ColumnCount(); ++i)
      if (tool->grdObjectGrid->Columns(i)->FieldName == field) return i;
    return -1;
  }
  // The in-place editor opened on a cell, as a double-click opens it; null when none opens.
  static QLineEdit* OpenCellEditor(TfrmClassData* tool, int row, const QString& field) {
    TRConfigObjGrid* grid = tool->grdObjectGrid;
    grid->setCurrentIndex(grid->model()->index(row, Column(tool, field)));
    grid->SetEditorMode(true);
    return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
  }
  // The cell made current and its editor opened, as a double-click does.
  static QLineEdit* OpenEditor(TfrmClassData* tool, int row, const QString& field) {
    TRConfigObjGrid* grid = tool->grdObjectGrid;
    const QModelIndex index = grid->model()->index(row, Column(tool, field));
    grid->setCurrentIndex(index);
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    static_cast<QAbstractItemView*>(grid)->edit(index);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    if (editor) editor->setFocus();
    return editor;
  }
  // Types over the cell's text and leaves the editor with a key.
  static bool TypeIntoEditor(TfrmClassData* tool, int row, const QString& field, const QString& text,
                             Qt::Key leave = Qt::Key_Return) {
    QLineEdit* line = OpenEditor(tool, row, field);
    if (!line) return false;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, leave);
    QApplication::processEvents();  // the editor's Return commits through a queued call
    QApplication::processEvents();  // a refusal's box gives the window its activation back on the round after
    return true;
  }
  // What the grid shows in a cell.
  static QString Cell(TfrmClassData* tool, int row, const QString& field) {
    QAbstractItemModel* model = tool->grdObjectGrid->model();
    return model->data(model->index(row, Column(tool, field)), Qt::DisplayRole).toString();
  }
  // Types into a cell as the user does: the cell becomes current, takes the text, and the row is left.
  static bool TypeCell(TfrmClassData* tool, int row, const QString& field, const QString& text, bool leave = true) {
    QAbstractItemModel* model = tool->grdObjectGrid->model();
    const QModelIndex index = model->index(row, Column(tool, field));
    tool->grdObjectGrid->setCurrentIndex(index);
    QApplication::processEvents();
    const bool taken = model->setData(index, text, Qt::EditRole);
    if (leave) Leave(tool);
    return taken;
  }
  // Leaving the row posts what was typed, as moving to another row does.
  static void Leave(TfrmClassData* tool) {
    try {
      tool->ObjSet->CheckBrowseMode();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
    QApplication::processEvents();
  }

  // ---- Values and the server
  static QString Str(int classKey, int objKey, int attr) {
    QString text;
    GetDataMan()->GetObjStrVal(classKey, objKey, attr, text);
    return text;
  }
  static int Int(int classKey, int objKey, int attr) { return GetDataMan()->GetObjIntVal(classKey, objKey, attr); }
  static int Ref(int classKey, int objKey, int attr) {
    TRDataMan* dm = GetDataMan();
    return dm->IsNull(classKey, objKey, attr) ? 0 : dm->GetObjRefKey(classKey, objKey, attr);
  }
  // A new session of the program: what the server holds.
  void NewSession() {
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn());
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  // The server's calls since the mark (of one service, or all but the event polls).
  QStringList Calls(const QString& service = QString()) const {
    QStringList lines;
    for (const QString& line : FServer->CallLog().mid(FMark))
      if (!line.startsWith(QLatin1String("KVO_GetEvents")) && !line.startsWith(QLatin1String("KVU_")) &&
          (service.isEmpty() || line.startsWith(service + QLatin1Char(' '))))
        lines << line;
    return lines;
  }
  bool ShownContains(const QString& text) const {
    for (const QString& s : Shown)
      if (s.contains(text)) return true;
    return false;
  }

  qsizetype FMark = 0;
};

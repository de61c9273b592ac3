#pragma once
// The Escalation Tool opened through the real main window on a server with
// the starter policies: "Standard" 101 (-1d, priority High) -> 102 (+1d,
// reassigned to Front Office) -> 103 (Repeat +2d, "Overdue Reminder" to the
// assignee); "Call Back Policy" 111, used by the action type "Escalated
// Call"; "Loop" 121 naming itself next; "Dangling" 131 naming the missing
// 139; "Retired" 145, obsolete; "Stray" 151, in no policy.
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/tools/escalation/EscalationTool.h"
#include "src/tools/notification/NotifyTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

// Readable failures of QString comparisons.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace escalationtest {

using E = TfrmEscalation;
constexpr int Esc = esc::EscalationClass;
constexpr int Standard = 101, Standard1 = 102, Standard2 = 103, CallBack = 111, Loop = 121, Dangling = 131,
              Retired = 145, Stray = 151;
constexpr int High = 3, Normal = 2, Low = 1;  // priorities
constexpr int FrontOffice = 1;                // a work group

class EscalationTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
    // "Loop", a head whose next record is itself: only these tests' own data.
    ExecOnDb(FServer->DbFile(),
             "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES (65, 121, 46000.5);"
             "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
             " (65, 121, 208, 'Loop'), (65, 121, 619, 'Loop'), (65, 121, 206, 1.0), (65, 121, 212, 1),"
             " (65, 121, 209, 121), (65, 121, 213, 1), (65, 121, 1053, 46000.5), (65, 121, 1054, 1);");
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterEscalationTool();
    RegisterNotificationTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(Esc, {});
    RegisterToolWindow(TfrmNotify::NotifyClass, {});
    QLocale::setDefault(QLocale::c());
  }
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmNotify*>(r.Dialog)) {
      PickerOpenedOn = picker->GetObjectKey();
      if (OnPickerShown) return OnPickerShown(*picker);
      if (!PickerAccepts) {
        picker->ModalCancel();
        return int(mrCancel);
      }
      picker->btnOk->click();
      return picker->ModalResult() == mrOk ? int(mrOk) : int(mrCancel);
    }
    return MainWindowServerTest::Answer(r);
  }

  E* Open(const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(Esc, 0, 0);
    auto* tool = dynamic_cast<E*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(E* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(E* tool, int head) {
    TTreeNode* node = tool->FindNode(Esc, head);
    ASSERT_NE(node, nullptr) << head;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    // A page set by the program raises no change: the node is chosen afresh, as a click does.
    node->TreeView()->SetSelected(nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  // The data rows of the grid, each "timing|period|priority|reassignment|to|by|manager".
  static QStringList Rows(E* tool) {
    QStringList rows;
    TDunmoreStringGrid* g = tool->grdEscalations;
    for (int r = 1; r < g->RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 7; ++c) cells << g->Cells(c, r);
      rows << cells.join(u'|');
    }
    return rows;
  }
  // The record key of each data row.
  static QList<int> RowKeys(E* tool) {
    QList<int> keys;
    for (int r = 1; r < tool->grdEscalations->RowCount(); ++r)
      keys << static_cast<int>(tool->grdEscalations->Objects(0, r));
    return keys;
  }
  // The grid row of a record.
  static int RowOf(E* tool, int key) { return RowKeys(tool).indexOf(key) + 1; }
  // The cell made current with the grid focused, as a click on it does.
  static void Cell(E* tool, int col, int row) {
    Focus(tool->grdEscalations);
    tool->grdEscalations->FocusCell(col, row);
    QApplication::processEvents();
  }
  // The cell of a record's row made current. Choosing another row puts the
  // rows in chain order first, so the record's row is looked up again after.
  static void CellOf(E* tool, int col, int key) {
    Cell(tool, col, RowOf(tool, key));
    if (RowOf(tool, key) != tool->grdEscalations->Row()) Cell(tool, col, RowOf(tool, key));
    ASSERT_EQ(RowOf(tool, key), tool->grdEscalations->Row()) << key;
  }
  // A period typed into a record's period cell, and the cell left.
  static void TypePeriod(E* tool, int key, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, key));
    tool->grdEscalations->ShowColumnControl(E::colPeriod);
    Focus(tool->edtEscPeriod);
    tool->edtEscPeriod->SetText(text);
    Focus(tool->grdEscalations);
  }
  // An item of a column's list chosen for a record as the user does.
  static void ChooseIn(E* tool, int col, int key, TQvComboBox* list, const QString& item) {
    ASSERT_NO_FATAL_FAILURE(CellOf(tool, col, key));
    tool->grdEscalations->ShowColumnControl(col);
    Focus(list);
    const int i = list->Items().IndexOf(item);
    ASSERT_GE(i, 0) << item.toStdString() << " in " << list->objectName().toStdString();
    list->SetItemIndex(i);
    emit list->activated(i);
    QApplication::processEvents();
    Focus(tool->grdEscalations);
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  // Another session's reading of a record.
  std::map<int32_t, std::string> ReadBack(int key) const {
    using namespace esc;
    return WireSession::ReadFactsElsewhere(*FServer, "reader", Esc, key,
                                           {NameFact, PeriodFact, NextFact, HeadFact, RepeatFact, PriorityFact,
                                            WorkGroupFact, NotifyToFact, NotifyByFact, DescriptionFact, DisplayNameFact});
  }
  // The lock, define and release calls of class 65 since mark.
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression lock(QStringLiteral("^KVO_LockObject .* 2=65 "));
    const QRegularExpression define(QStringLiteral("^(KVO_Define(FactBased|FBEx)) "));
    const QRegularExpression release(QStringLiteral("^(KVO_EndAdminTrans|KVO_UnlockObject|KVO_ReleaseLocks)"));
    for (const QString& line : FServer->CallLog().mid(mark)) {
      if (lock.match(line).hasMatch()) calls << QStringLiteral("KVO_LockObject 65");
      if (auto m = define.match(line); m.hasMatch()) calls << m.captured(1);
      if (auto m = release.match(line); m.hasMatch()) calls << m.captured(1);
    }
    return calls;
  }
  static int Next(const std::map<int32_t, std::string>& facts) {
    auto it = facts.find(esc::NextFact);
    return it == facts.end() || it->second.empty() ? 0 : std::stoi(it->second);
  }
  // The chain another session follows from a head.
  QList<int> StoredChain(int head) const {
    QList<int> chain;
    for (int key = head; key > 0 && chain.size() < 10;) {
      chain << key;
      key = Next(ReadBack(key));
    }
    return chain;
  }
  double Period(int key) const { return DM->GetObjDblVal(Esc, key, esc::PeriodFact); }
  int Ref(int key, int fact) const {
    const int ref = DM->GetObjRefKey(Esc, key, fact);
    return ref > 0 && ref != int(0x80000000u) ? ref : 0;
  }
  QString Name(int key) const {
    QString name;
    DM->GetObjStrVal(Esc, key, esc::NameFact, name);
    return name;
  }

  TRDataMan* DM = nullptr;
  bool PickerAccepts = true;
  int PickerOpenedOn = -1;
  // The picker as the user meets it, before PickerAccepts; answers its modal result.
  std::function<int(TfrmNotify&)> OnPickerShown;
};

}  // namespace escalationtest

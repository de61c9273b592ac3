// The Configuration, Detail, Tree and List pages of the Interface Design Tool
// through the real main window against the server's starter data: item
// values checked against their data types and committed for another session,
// the detail section's manager, the tree section's drag and drop boxes, the
// list columns' widths, captions and moves, and screenshots.
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "stubs/StubTestSupport.h"
#include "support/GridClick.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WindowBack.h"
#include "support/WireSession.h"
#include "tools/interface/IdtServerTest.h"

namespace {

// The program's environment is the one IdtWindowTest.cpp adds to this test program.

using namespace idt;
namespace f = idt::fact;

// Configuration 1's items: 0 DefaultRowLimit 500 and 1 HardRowLimit 5000 (Integer),
// then among others ServerBuild (type 14), DefaultViewIcon (26, icon 2 "Person"),
// LegacyCacheMode (38), TraceLevel (54, "Error,Warning,Info"), LoginBanner (56),
// MaxOpenViews (Integer, 12) and ConfirmDeletes (Boolean, 1).
constexpr int System = 1;
// Views: 1 "EscalationView" whose detail section (manager 1) has no name of
// its own; 2 "AuditProfileView" (manager 2 with layouts 1 and 2, layout 3
// obsolete) whose class has the layout facts 48000 and 48001, the latter
// calculated asynchronously and chosen; 4 "AuditProfileTree", a tree-section
// view. Trigger 103 "ClientAsk" runs on client request.
constexpr int FactToolClass = 2;
constexpr int EscalationView = 1, ProfileView = 2, TreeView = 4, ProfileManager = 2, ClientAsk = 103;

class IdtSectionPagesTest : public IdtServerTest {
 protected:

  static TTreeNode* Root(TfrmConfig* tool, const QString& text) {
    for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == text) return n;
    return nullptr;
  }
  QString ItemValue(int index) const {
    QString s;
    DM->GetObjChildStrVal(ClsConfig, System, f::CfgItemValue, index, s);
    return s;
  }
  static int ConfigRow(TfrmConfig* tool, const QString& name) {
    for (int row = 1; row < tool->grdConfig->RowCount(); ++row)
      if (tool->grdConfig->GetCellText(0, row) == name) return row;
    return -1;
  }
  // Opens the value editor of an item's row, gives it a value as the user
  // would (an item of a list is chosen, a text typed) and leaves it.
  static void EditConfigValue(TfrmConfig* tool, const QString& name, const QString& text) {
    const int row = ConfigRow(tool, name);
    ASSERT_GT(row, 0) << name.toStdString();
    ASSERT_TRUE(tool->grdConfig->FocusCell(1, row));
    ASSERT_TRUE(tool->grdConfig->CellOptions().Contains(coShowCtrl)) << name.toStdString();
    tool->grdConfig->ShowColumnControl(1);
    TQvComboBox* editor = tool->cmbConfigEditField;
    ASSERT_TRUE(editor->isVisible());
    Focus(editor);
    if (editor->isEditable()) {
      editor->lineEdit()->setText(text);
      emit editor->lineEdit()->textEdited(text);
    } else {
      const int index = editor->Items().IndexOf(text);
      ASSERT_GE(index, 0) << text.toStdString();
      editor->SetItemIndex(index);
      emit editor->activated(index);
    }
    Focus(tool->tvCurrent);
  }
  // An item's value as another session reads it from the server.
  std::string ServerItemValue(int itemKey) {
    using W = WireSession;
    WireSession other;
    std::string error;
    if (!other.Login(*FServer, "designer", error)) return "login: " + error;
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFullConfiguration", {{1, W::Int(other.SessionId)}, {2, W::Int(System)}});
    std::string value = "absent";
    if (other.Call("KVO_GetFullConfiguration", in, &out, &error) == 0) {
      for (size_t i = 0; i < out.at(6).Size(); ++i)  // the item keys, then their values
        if (out.at(6).At(i).Int() == itemKey) value = std::string(out.at(8).At(i).Text());
    } else {
      value = "call: " + error;
    }
    other.Logout();
    return value;
  }

  // Windows shown modally answer OK when their name is in ModalOk.
  int Answer(const DialogRequest& r) override {
    if (r.Text.isEmpty()) Modal << r.Kind + QLatin1Char('|') + r.Caption;
    // The fact picker of a new list column: its first fact.
    if (r.Caption == QStringLiteral("Select Fact") && r.Dialog) {
      if (LeavePicker) return 2;
      TListBox* facts = r.Dialog->findChild<TListBox*>();
      if (!facts || facts->Count() == 0) return 2;
      facts->SetItemIndex(0);
      PickedFact = facts->Strings(0);
      return 1;
    }
    if (r.Text.isEmpty() && ModalOk.contains(r.Kind)) return 1;
    return MainWindowServerTest::Answer(r);
  }
  // The Detail Section (or Tree Section) node of a view.
  static TTreeNode* SectionNode(TfrmConfig* tool, int view, const char* section) {
    TTreeNode* node = tool->FindNode(ClsView, view);
    return node ? Child(node, QString::fromLatin1(section)) : nullptr;
  }
  static QStringList Items(TComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->Items().Count(); ++i) items << combo->Items().Strings(i);
    return items;
  }
  static void Choose(TComboBox* combo, const QString& text) {
    const int index = combo->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->SetItemIndex(index);
    emit combo->activated(index);
    QApplication::processEvents();
  }
  int Int(int c, int o, int fct) const { return DM->GetObjIntVal(c, o, fct); }

  QStringList Modal, ModalOk;
  QString PickedFact;
  bool LeavePicker = false;  // the fact picker of a new list column is left with Esc
};

// The grid as the System node shows it, unlocked: type 38 left out with
// consecutive rows, an icon item by the icon's name, no editor anywhere.
TEST_F(IdtSectionPagesTest, TheConfigurationGridShowsEveryItemKind) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->CurrentRecord()->Kind, nkSystem);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgConfig);
  ASSERT_TRUE(tool->HideType38Items());
  const int items = DM->GetObjIntVal(ClsConfig, System, f::CfgItemCount);
  QStringList names;
  for (int row = 1; row < tool->grdConfig->RowCount(); ++row) {
    names << tool->grdConfig->GetCellText(0, row);
    EXPECT_NE(DM->GetObjChildIntVal(ClsConfig, System, 30008, int(tool->grdConfig->Objects(0, row))), 38);
  }
  EXPECT_EQ(names.size(), items - 1) << "one row per item but the type-38 one";
  EXPECT_FALSE(names.contains(QStringLiteral("LegacyCacheMode")));
  EXPECT_FALSE(names.contains(QString())) << "no empty row between items";
  const int icon = ConfigRow(tool, QStringLiteral("DefaultViewIcon"));
  ASSERT_GT(icon, 0);
  EXPECT_EQ(tool->grdConfig->GetCellText(1, icon), QStringLiteral("Person"));
  EXPECT_EQ(int(tool->grdConfig->Objects(1, icon)), 26);
  const int range = ConfigRow(tool, QStringLiteral("TraceLevel"));
  EXPECT_EQ(tool->grdConfig->GetCellText(4, range), QStringLiteral("How much the server writes to its trace"));
  EXPECT_EQ(tool->grdConfig->GetCellText(1, ConfigRow(tool, QStringLiteral("HardRowLimit"))), QStringLiteral("5000"));
  // Not locked: no cell takes an editor.
  ASSERT_TRUE(tool->grdConfig->FocusCell(1, range));
  EXPECT_FALSE(tool->grdConfig->CellOptions().Contains(coShowCtrl));
}

// Keys typed into a value cell of the locked configuration go to the cell's
// editor: BackSpace, Return, Esc, a letter and a digit each leave the
// program running (the editor and the grid once handed a key the editor left
// back and forth until the stack ran out), and a letter is no row limit.
TEST_F(IdtSectionPagesTest, KeysInAConfigurationValueCellReachItsEditorOnce) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgConfig);
  const int row = ConfigRow(tool, QStringLiteral("DefaultRowLimit"));
  ASSERT_GT(row, 0);
  const struct {
    const char* Name;
    Qt::Key Key;
    char Text;
  } keys[] = {{"BackSpace", Qt::Key_Backspace, 0}, {"Return", Qt::Key_Return, 0}, {"Esc", Qt::Key_Escape, 0},
              {"a letter", Qt::Key_A, 'a'},           {"a digit", Qt::Key_7, '7'}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.Name);
    ASSERT_TRUE(tool->grdConfig->FocusCell(1, row));
    Focus(tool->grdConfig);
    if (k.Text)
      QTest::keyClick(tool->grdConfig, k.Text);
    else
      QTest::keyClick(tool->grdConfig, k.Key);
    QApplication::processEvents();
    Focus(tool->tvCurrent);
    const QString value = ItemValue(int(tool->grdConfig->Objects(0, row)));
    EXPECT_FALSE(value.contains(QLatin1Char('a'))) << value.toStdString();
  }
}

// The values of the items as one table, in update mode: each typed or chosen
// value is checked against the item's data type; what is refused keeps the
// stored value, says why in the status bar and writes nothing.
TEST_F(IdtSectionPagesTest, ConfigurationValuesAreCheckedBeforeTheyAreStored) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_EQ(tool->CurrentRecord()->Kind, nkSystem);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgConfig);

  // While another session holds the configuration a typed value is not written and the editor closes.
  {
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
    using W = WireSession;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsConfig), W::Int(System)}, nullptr,
                         &error),
              0)
        << error;
    ASSERT_NO_FATAL_FAILURE(EditConfigValue(tool, QStringLiteral("MaxOpenViews"), QStringLiteral("30")));
    EXPECT_EQ(ItemValue(int(tool->grdConfig->Objects(0, ConfigRow(tool, QStringLiteral("MaxOpenViews"))))),
              QStringLiteral("12"));
    EXPECT_EQ(tool->grdConfig->GetCellText(1, ConfigRow(tool, QStringLiteral("MaxOpenViews"))), QStringLiteral("12"));
    EXPECT_FALSE(tool->cmbConfigEditField->isVisible());
    EXPECT_FALSE(DM->IsModified(ClsConfig, System));
    other.Logout();
    Shown.clear();
  }

  // Type 14 offers no editor even when locked.
  ASSERT_TRUE(tool->grdConfig->FocusCell(1, ConfigRow(tool, QStringLiteral("ServerBuild"))));
  EXPECT_FALSE(tool->grdConfig->CellOptions().Contains(coShowCtrl));

  const struct {
    const char* Case;
    const char* Item;
    const char* Typed;
    const char* Stored;  // the item's value afterwards
    const char* Cell;    // what its row shows
    const char* Status;  // the status bar; empty: none
    int Pending;         // the window's pending error
  } cases[] = {
      {"the same value writes nothing", "MaxOpenViews", "12", "12", "12", "", 0},
      {"a letter in an Integer item", "MaxOpenViews", "1a", "12", "12", "Error: MaxOpenViews takes a whole number of 0 or more, for example 100: '1a' is not one. Data not saved.", 0},
      {"2 in a Boolean item", "ConfirmDeletes", "2", "1", "1", "Error: ConfirmDeletes takes 0 (no) or 1 (yes): '2' is not one. Data not saved.", 0},
      {"soft equal to hard", "DefaultRowLimit", "5000", "5000", "5000", "", 0},
      {"soft above hard", "DefaultRowLimit", "5001", "5000", "5000",
       "Soft row limit cannot be greater than hard row limit.  Data not saved.", -1},
      {"an icon stores its key", "DefaultViewIcon", "Alarm", "3", "Alarm", "", 0},
      {"a value of the range", "TraceLevel", "Info", "Info", "Info", "", 0},
      {"a Boolean list", "ShowWelcomePage", "0", "0", "0", "", 0},
      {"empty where allowed", "LoginBanner", "", "", "", "", 0},
      {"empty is no Integer", "MaxOpenViews", "", "12", "12", "Error: MaxOpenViews takes a whole number of 0 or more, for example 100: it cannot be empty. Data not saved.", 0},
      {"a plain Integer", "MaxOpenViews", "20", "20", "20", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    tool->sbMaintForm->clearMessage();
    tool->SetPendingError(0);
    Shown.clear();
    const QString item = QString::fromLatin1(c.Item);
    const int index = int(tool->grdConfig->Objects(0, ConfigRow(tool, item)));
    ASSERT_NO_FATAL_FAILURE(EditConfigValue(tool, item, QString::fromLatin1(c.Typed)));
    EXPECT_EQ(ItemValue(index), QString::fromLatin1(c.Stored));
    EXPECT_EQ(tool->grdConfig->GetCellText(1, ConfigRow(tool, item)), QString::fromLatin1(c.Cell));
    EXPECT_EQ(tool->sbMaintForm->currentMessage(), QString::fromLatin1(c.Status));
    EXPECT_EQ(tool->PendingError(), c.Pending);
    // A value of the wrong form is refused in a box as well, naming the item and the form it takes.
    if (*c.Status && c.Pending == 0) {
      EXPECT_EQ(Shown, QStringList{QString::fromLatin1(c.Status)});
    }
    if (QLatin1String(c.Case) == QLatin1String("the same value writes nothing")) {
      EXPECT_FALSE(DM->IsModified(ClsConfig, System));
    }
  }
  tool->SetPendingError(0);

  // The categories button adds the default category to an item whose categories were not edited.
  DefaultCategory = QStringLiteral("Design");
  const int range = ConfigRow(tool, QStringLiteral("TraceLevel"));
  ASSERT_TRUE(tool->grdConfig->FocusCell(5, range));
  ASSERT_TRUE(tool->grdConfig->CellOptions().Contains(coShowCtrl));
  tool->grdConfig->ShowColumnControl(5);
  ASSERT_TRUE(tool->btnConfigItemCategories->isVisible());
  tool->btnConfigItemCategories->click();  // the dialog that follows is cancelled
  QApplication::processEvents();
  DefaultCategory.clear();
  QString categories;
  DM->GetObjChildStrVal(ClsConfig, System, 30016, int(tool->grdConfig->Objects(0, range)), categories);
  EXPECT_EQ(categories, QStringLiteral(",Design,"));
  EXPECT_EQ(tool->grdConfig->GetCellText(5, range), QStringLiteral("Design"));
  EXPECT_TRUE(Modal.contains(QStringLiteral("QvafrmCategories|Categories Maintenance"))) << Modal.join(u'|').toStdString();

  // A refused value's message stays until the Save, then goes with it.
  ASSERT_NO_FATAL_FAILURE(EditConfigValue(tool, QStringLiteral("HardRowLimit"), QStringLiteral("5x")));
  ASSERT_EQ(tool->sbMaintForm->currentMessage(), QStringLiteral("Error: HardRowLimit takes a whole number of 0 or more, for example 100: '5x' is not one. Data not saved."));

  // Committed, another session reads the changed items back.
  const qsizetype logged = FServer->CallLog().size();
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(tool->sbMaintForm->currentMessage(), QString());
  const QStringList sent = FServer->CallLog().mid(logged);
  EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^KVO_DefineConfiguration"))).size(), 1)
      << sent.join(u'\n').toStdString();
  EXPECT_EQ(ServerItemValue(1), "5000");
  EXPECT_EQ(ServerItemValue(26), "3");
  EXPECT_EQ(ServerItemValue(54), "Info");
  EXPECT_EQ(ServerItemValue(60), "20");
  EXPECT_EQ(ServerItemValue(61), "1");
}

// The Detail page as one table of what it shows, then its writes in update mode.
TEST_F(IdtSectionPagesTest, TheDetailPageShowsAndWritesTheViewsManager) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const struct {
    int View;
    const char* Name;
    const char* Key;
  } shown[] = {{EscalationView, "Escalation details", "1"}, {ProfileView, "AuditProfile.Details", "2"}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.Name);
    Select(SectionNode(tool, c.View, "Detail Section"));
    ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgDetail);
    EXPECT_EQ(tool->edtDetailTab_Name->Text(), QString::fromLatin1(c.Name)) << "a null name shows the description";
    EXPECT_EQ(tool->edtDetailTab_ObjKey->Text(), QString::fromLatin1(c.Key));
    EXPECT_TRUE(tool->edtDetailTab_Name->ReadOnly()) << "not locked";
    EXPECT_TRUE(tool->edtDetailTab_Class->ReadOnly());
  }
  // Only synchronous facts that lead to layouts; the chosen asynchronous one as "<key>"; then "<new>".
  EXPECT_EQ(Items(tool->cmbDetailTab_LayoutFact), (QStringList{"", "ProfileLayout", "<48001>", "<new>"}));
  EXPECT_EQ(tool->cmbDetailTab_LayoutFact->Text(), QStringLiteral("<48001>"));
  EXPECT_EQ(Items(tool->cmbDetailTab_PrimaryLayout), (QStringList{"Layout(1)", "Layout(2)", "Layout(3)"}));
  EXPECT_EQ(tool->cmbDetailTab_PrimaryLayout->Text(), QStringLiteral("Layout(1)"));
  EXPECT_TRUE(tool->btnDetailTab_LayoutFactZoom->isEnabled()) << "a fact is chosen";
  // A layout node of the section shows the same manager.
  TTreeNode* section = SectionNode(tool, ProfileView, "Detail Section");
  section->SetExpanded(true);
  QApplication::processEvents();
  Select(tool->FindNode(ClsLayout, 2));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgLayout);
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgDetail]);
  QApplication::processEvents();
  EXPECT_EQ(tool->edtDetailTab_ObjKey->Text(), QStringLiteral("2"));

  Lock(tool);
  Select(SectionNode(tool, ProfileView, "Detail Section"));
  ASSERT_FALSE(tool->edtDetailTab_Name->ReadOnly());
  TypeAndLeave(tool, tool->edtDetailTab_Name, QStringLiteral("  Profile Details "));
  EXPECT_EQ(Str(ClsManager, ProfileManager, f::MgrName), QStringLiteral("Profile Details"));
  EXPECT_EQ(Str(ClsManager, ProfileManager, f::MgrDisplayName), QStringLiteral("Profile Details"))
      << "the display name equalled the name";
  EXPECT_EQ(tool->edtDetailTab_DispName->Text(), QStringLiteral("Profile Details"));
  Choose(tool->cmbDetailTab_LayoutFact, QStringLiteral("ProfileLayout"));
  EXPECT_EQ(DM->GetObjRefKey(ClsManager, ProfileManager, f::MgrLayoutFact), 48000);
  Choose(tool->cmbDetailTab_PrimaryLayout, QStringLiteral("Layout(2)"));
  EXPECT_EQ(DM->GetObjRefKey(ClsManager, ProfileManager, f::MgrDefaultLayout), 2);

  // The zoom on "<new>" asks the Fact Tool for a new reference fact of the view's class; its answer is written.
  int asked = 0, askedClass = 0;
  RegisterToolWindow(FactToolClass, [&](QObject* owner, int classKey, int tabClass, int& objKey, int) {
    asked = objKey, askedClass = tabClass;
    objKey = 48001;
    auto* form = new TfrmToolPlaceholder(owner, QStringLiteral("Fact Tool"), 10002);
    form->setObjectName(QStringLiteral("frmFactDef"));
    (void)classKey;
    return static_cast<TfrmBaseMaint*>(form);
  });
  ModalOk << QStringLiteral("frmFactDef");
  Choose(tool->cmbDetailTab_LayoutFact, QStringLiteral("<new>"));
  tool->btnDetailTab_LayoutFactZoom->click();
  QApplication::processEvents();
  RegisterToolWindow(FactToolClass, {});
  EXPECT_EQ(asked, -11);
  EXPECT_EQ(askedClass, 171);
  EXPECT_EQ(DM->GetObjRefKey(ClsManager, ProfileManager, f::MgrLayoutFact), 48001);
  EXPECT_EQ(tool->cmbDetailTab_LayoutFact->Text(), QStringLiteral("<48001>")) << "the page is shown again";
}

// The Tree page's drag and drop boxes as one table of clicks and what each stores.
TEST_F(IdtSectionPagesTest, TheTreePagesDragAndDropBoxesStoreTheirFollowUps) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(SectionNode(tool, TreeView, "Tree Section"));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTree);
  EXPECT_EQ(Items(tool->cmbTreeTab_ReferenceSubset), QStringList{""}) << "no subset of the class's own objects";
  EXPECT_TRUE(Items(tool->cmbTreeTab_NodeText).contains(QStringLiteral("AuditProfileName")));
  EXPECT_EQ(tool->cmbTreeTab_NodeText->Text(), QStringLiteral("AuditProfileName"));
  EXPECT_EQ(Items(tool->cmbTreeTab_DropTrigger), (QStringList{"", "Billing Enquiry Watch", "ClientAsk", "Open Billing Enquiry", "Unrelated Alarm"}));
  EXPECT_FALSE(tool->cbTreeTab_Drag->isEnabled()) << "not locked";

  Lock(tool);
  Select(SectionNode(tool, TreeView, "Tree Section"));
  ASSERT_TRUE(tool->cbTreeTab_Drag->isEnabled());
  const auto click = [](QAbstractButton* b) {
    b->click();
    QApplication::processEvents();
  };
  const struct {
    const char* Case;
    std::function<void()> Act;
    int Drag, Drop, Always, Between, Multi, Trigger;  // stored afterwards; -1: null
  } cases[] = {
      {"Allow Drag", [&] { click(tool->cbTreeTab_Drag); }, 1, 0, 0, 0, 0, -1},
      {"Allow Multiple Selection", [&] { click(tool->cbTreeTab_MultiSelect); }, 1, 0, 0, 0, 1, -1},
      {"unticking Allow Drag unticks Multiple Selection", [&] { click(tool->cbTreeTab_Drag); }, 0, 0, 0, 0, 0, -1},
      {"Allow Drop", [&] { click(tool->cbTreeTab_Drop); }, 0, 1, 0, 0, 0, -1},
      {"an OnDrop trigger", [&] { Choose(tool->cmbTreeTab_DropTrigger, QStringLiteral("ClientAsk")); }, 0, 1, 0, 0, 0,
       ClientAsk},
      {"ticking auto-commit chooses Only between Views", [&] { click(tool->cbTreeTab_AutoCommit); }, 0, 1, 0, 1, 0,
       ClientAsk},
      {"Always", [&] { click(tool->rbAutoCommitAlways); }, 0, 1, 1, 0, 0, ClientAsk},
      {"unticking Allow Drop clears auto-commit and the trigger", [&] { click(tool->cbTreeTab_Drop); }, 0, 0, 0, 0, 0,
       -1},
  };
  const int view = TreeView;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    c.Act();
    EXPECT_EQ(Int(ClsView, view, f::ViewTreeAllowDrag), c.Drag);
    EXPECT_EQ(Int(ClsView, view, f::ViewTreeAllowDrop), c.Drop);
    EXPECT_EQ(Int(ClsView, view, f::ViewTreeAutoCommit), c.Always);
    EXPECT_EQ(Int(ClsView, view, f::ViewTreeAutoCommitBetween), c.Between);
    EXPECT_EQ(Int(ClsView, view, f::ViewTreeMultiSelect), c.Multi);
    if (c.Trigger < 0)
      EXPECT_TRUE(DM->IsNull(ClsView, view, f::ViewTreeOnDropTrigger));
    else
      EXPECT_EQ(DM->GetObjRefKey(ClsView, view, f::ViewTreeOnDropTrigger), c.Trigger);
    // The boxes show what is stored.
    EXPECT_EQ(tool->cbTreeTab_MultiSelect->Checked(), c.Multi == 1);
    EXPECT_EQ(tool->cbTreeTab_AutoCommit->Checked(), c.Always == 1 || c.Between == 1);
    EXPECT_EQ(tool->rbAutoCommitView->Checked(), c.Between == 1);
  }
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
}

// A user with read access only sees the Tree page's values and can change none of them.
TEST_F(IdtSectionPagesTest, AReadOnlyWindowChangesNothingOnTheTreePage) {
  QString error;
  ASSERT_TRUE(FServer->AddUser(QStringLiteral("viewer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_IDT"), 1}},
                               false, &error))
      << error.toStdString();
  LogIn({QStringLiteral("-nss")}, QStringLiteral("viewer"));
  ASSERT_FALSE(HasFatalFailure());
  Window->show();
  DM = GetDataMan();
  Window->CreateConfigTool(TfrmConfig::ToolClass, 0, 0);
  auto* tool = dynamic_cast<TfrmConfig*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  Activate(tool);
  ASSERT_TRUE(tool->Caption().endsWith(QStringLiteral("(Read-Only)")));
  Select(SectionNode(tool, TreeView, "Tree Section"));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTree);
  EXPECT_EQ(tool->cmbTreeTab_NodeText->Text(), QStringLiteral("AuditProfileName"));
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{tool->cbTreeTab_Drag, tool->cbTreeTab_Drop,
                                                                    tool->cbTreeTab_MultiSelect,
                                                                    tool->cbTreeTab_AutoCommit})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(tool->cmbTreeTab_NodeText->ReadOnly());
  EXPECT_TRUE(tool->edtTreeTab_SiblingExpandFormat->ReadOnly());
  tool->cbTreeTab_Drag->click();
  Choose(tool->cmbTreeTab_NodeText, QString());
  QApplication::processEvents();
  EXPECT_FALSE(DM->IsModified(ClsView, TreeView));
  EXPECT_EQ(Int(ClsView, TreeView, f::ViewTreeAllowDrag), 0);
}

// The List page of the audit profiles' view: its four columns side by side;
// width and caption edits as one table; a move refused by a lock held
// elsewhere, then column 4 moved to 2; widths dragged.
TEST_F(IdtSectionPagesTest, TheListPageEditsAndMovesTheViewsColumns) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TTreeNode* list = Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("List Section"));
  Select(list);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgList);
  TDunmoreStringGrid* grid = tool->grdListTab;
  const auto row = [grid](int r) {
    QStringList cells;
    for (int c = 1; c < grid->ColCount(); ++c) cells << grid->GetCellText(c, r);
    return cells;
  };
  const auto lines = [tool] {
    QStringList out;
    for (int i = 0; i < tool->lstListTabObjName->Count(); ++i) out << tool->lstListTabObjName->Strings(i);
    return out;
  };
  const auto positions = [this] {
    QList<int> out;
    for (int c : {48000, 48001, 48002, 48003}) out << Int(ClsColumn, c, f::ColPosition);
    return out;
  };
  const QStringList facts = {"AuditProfileName", "AuditGroups", "ProfileLayout", "ProfileNightLayout"};
  EXPECT_EQ(row(0), facts);
  EXPECT_EQ(row(1), (QStringList{"110", "120", "130", "140"}));
  EXPECT_EQ(row(2), (QStringList{"Profile", "Groups", "Layout", "Night Layout"}));
  EXPECT_EQ(row(3), (QStringList{"The profile's name", "The groups audited under the profile", "", ""}));
  EXPECT_EQ(grid->GetColWidth(2), 120);
  EXPECT_EQ(lines(), facts);
  EXPECT_FALSE(grid->Options().Contains(goColMoving)) << "not locked";

  Lock(tool);
  Select(tool->FindNode(ClsView, ProfileView) ? Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("List Section"))
                                              : nullptr);
  ASSERT_TRUE(grid->Options().Contains(goColMoving));
  ASSERT_TRUE(grid->Options().Contains(goEditing));
  const struct {
    const char* Case;
    int Col, Row;
    const char* Typed;
    int Column;           // the list column whose value is checked
    int Width;            // its stored width afterwards
    const char* Caption;  // its stored caption afterwards
    const char* Cell;     // the edited cell afterwards
    const char* Message;  // an information box, or empty
  } cases[] = {
      {"the same width writes nothing", 2, 1, "120", 48001, 120, "Groups", "120", ""},
      {"a negative width is not numeric", 2, 1, "-5", 48001, 120, "Groups", "120",
       "Width takes a whole number of pixels, for example 120"},
      {"width 0", 2, 1, "0", 48001, 0, "Groups", "0", ""},
      {"a caption", 2, 2, "Members", 48001, 0, "Members", "Members", ""},
      {"a description edit returns", 1, 3, "Changed", 48000, 110, "Profile", "The profile's name", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Shown.clear();
    ASSERT_TRUE(grid->FocusCell(c.Col, c.Row));
    grid->SetCellText(c.Col, c.Row, QString::fromLatin1(c.Typed));
    ASSERT_TRUE(grid->FocusCell(c.Col == 1 ? 2 : 1, 1));  // leaving the cell writes it
    EXPECT_EQ(Int(ClsColumn, c.Column, f::ColWidth), c.Width);
    EXPECT_EQ(Str(ClsColumn, c.Column, f::ColCaption), QString::fromLatin1(c.Caption));
    EXPECT_EQ(grid->GetCellText(c.Col, c.Row), QString::fromLatin1(c.Cell));
    EXPECT_EQ(Shown.join(u'|'), QString::fromLatin1(c.Message));
    if (QLatin1String(c.Case) == QLatin1String("the same width writes nothing")) {
      EXPECT_FALSE(DM->IsModified(ClsColumn, 48001));
    }
  }
  EXPECT_EQ(grid->GetColWidth(2), 0);

  // Another session holds a column: the move changes no position and the page shows them as stored.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsColumn), W::Int(48003)}, nullptr, &error),
            0)
      << error;
  grid->horizontalHeader()->moveSection(3, 1);  // the heading of column 4 dragged onto column 2
  QApplication::processEvents();
  EXPECT_EQ(positions(), (QList<int>{1, 2, 3, 4}));
  EXPECT_EQ(row(0), facts);
  EXPECT_EQ(lines(), facts);
  EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("is locked by designer"))) << Shown.join(u'|').toStdString();
  other.Logout();
  Shown.clear();

  // A move onto itself changes nothing; column 4 moved to 2 moves 2 and 3 on by one.
  tool->grdListTabColumnMoved(3, 3);
  EXPECT_EQ(positions(), (QList<int>{1, 2, 3, 4}));
  grid->horizontalHeader()->moveSection(3, 1);
  QApplication::processEvents();
  EXPECT_EQ(positions(), (QList<int>{1, 3, 4, 2}));
  const QStringList moved = {"AuditProfileName", "ProfileNightLayout", "AuditGroups", "ProfileLayout"};
  EXPECT_EQ(row(0), moved);
  EXPECT_EQ(lines(), moved);
  EXPECT_EQ(int(grid->Objects(2, 0)), 48003);

  // A border dragged: the changed column's width is stored as a Width edit stores it.
  grid->SetColWidth(4, 175);
  tool->grdListTabMouseUp();
  EXPECT_EQ(Int(ClsColumn, 48002, f::ColWidth), 175);
  EXPECT_EQ(grid->GetCellText(4, 1), QStringLiteral("175"));
  EXPECT_EQ(Int(ClsColumn, 48003, f::ColWidth), 140) << "unchanged columns are not written";

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Int(ClsColumn, 48003, f::ColPosition), 2);
}

// A view without list columns shows one empty column whose Attribute cell
// offers the facts of the view's class; a choice only names the fact.
TEST_F(IdtSectionPagesTest, TheAttributeCellOfAViewWithoutColumnsOffersItsClassesFacts) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TTreeNode* summaries = Root(tool, QStringLiteral("Summary Views"));
  ASSERT_NE(summaries, nullptr);
  summaries->SetExpanded(true);
  TTreeNode* view = Child(summaries, QStringLiteral("Status Summary"));
  ASSERT_NE(view, nullptr);
  view->SetExpanded(true);
  Select(Child(view, QStringLiteral("List Section")));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgList);
  EXPECT_EQ(tool->grdListTab->ColCount(), 2);
  EXPECT_EQ(tool->grdListTab->GetCellText(1, 0), QString());
  emit tool->grdListTab->horizontalHeader()->sectionClicked(0);
  QApplication::processEvents();
  ASSERT_TRUE(tool->cmbListTabNewColumnFacts->isVisible());
  ASSERT_GT(tool->cmbListTabNewColumnFacts->Items().Count(), 0);
  const QString first = tool->cmbListTabNewColumnFacts->Items().Strings(tool->cmbListTabNewColumnFacts->Items().Count() - 1);
  Choose(tool->cmbListTabNewColumnFacts, first);
  EXPECT_EQ(tool->grdListTab->GetCellText(1, 0), first);
  EXPECT_TRUE(ChildrenOf(ClsColumn, f::ColView, tool->CurrentRecord()->ViewKey).isEmpty()) << "no column is made";
}

TEST_F(IdtSectionPagesTest, Screenshots) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(1100, 640);
  Lock(tool);
  const int row = ConfigRow(tool, QStringLiteral("DefaultViewIcon"));
  ASSERT_TRUE(tool->grdConfig->FocusCell(1, row));
  tool->grdConfig->ShowColumnControl(1);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-configuration-page.png"))));
  // The Detail, Tree and List pages of the starter views.
  const struct {
    int View;
    const char* Section;
    const char* File;
  } pages[] = {{ProfileView, "Detail Section", "idt-detail-page.png"},
               {TreeView, "Tree Section", "idt-tree-page.png"},
               {ProfileView, "List Section", "idt-list-page.png"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.File);
    TTreeNode* views = Root(tool, QStringLiteral("Views"));
    ASSERT_NE(views, nullptr);
    views->SetExpanded(true);
    TTreeNode* node = SectionNode(tool, p.View, p.Section);
    ASSERT_NE(node, nullptr);
    node->Parent()->SetExpanded(true);
    Select(node);
    QApplication::processEvents();
    EXPECT_TRUE(tool->grab().save(ScreenshotPath(QString::fromLatin1(p.File))));
  }
}

}  // namespace

// Make Obsolete on the List page retires a stored column at position 0, the later columns moving up,
// and changes nothing while any of them is held by another session; New then offers the retired
// column's fact again and adds its column last, 120 wide; Make Obsolete deletes that new column.
TEST_F(IdtSectionPagesTest, NewAndMakeObsoleteOnTheListPage) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const auto listNode = [tool] { return Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("List Section")); };
  const auto lines = [tool] {
    QStringList out;
    for (int i = 0; i < tool->lstListTabObjName->Count(); ++i) out << tool->lstListTabObjName->Strings(i);
    return out;
  };
  const auto positions = [this] {
    QList<int> out;
    for (int c : {48000, 48001, 48002, 48003}) out << Int(ClsColumn, c, f::ColPosition);
    return out;
  };
  Lock(tool);
  Select(listNode());
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgList);
  const QStringList stored = lines();
  ASSERT_EQ(stored.size(), 4);

  // A later column held elsewhere: nothing changes.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsColumn), W::Int(48003)}, nullptr, &error),
            0)
      << error;
  tool->lstListTabObjName->SetItemIndex(1);
  tool->MakeObsolete();
  EXPECT_EQ(positions(), (QList<int>{1, 2, 3, 4}));
  EXPECT_FALSE(DM->IsObsolete(ClsColumn, 48001));
  other.Logout();
  Shown.clear();

  tool->lstListTabObjName->SetItemIndex(1);
  tool->MakeObsolete();
  EXPECT_TRUE(DM->IsObsolete(ClsColumn, 48001));
  EXPECT_EQ(positions(), (QList<int>{1, 0, 2, 3}));
  const QStringList left = {stored[0], stored[2], stored[3]};
  EXPECT_EQ(lines(), left);

  tool->New();
  ASSERT_EQ(PickedFact, stored[1]) << "only the fact no live column shows is offered: " << Modal.join(u'|').toStdString();
  ASSERT_EQ(lines(), left + QStringList{PickedFact});
  const int added = static_cast<int>(tool->lstListTabObjName->Objects(3));
  EXPECT_EQ(Int(ClsColumn, added, f::ColPosition), 4);
  EXPECT_EQ(Int(ClsColumn, added, f::ColWidth), 120);
  tool->lstListTabObjName->SetItemIndex(3);
  tool->MakeObsolete();
  EXPECT_TRUE(DM->ObjNotFound(ClsColumn, added)) << "a column made since the commit is deleted";
  EXPECT_EQ(lines(), left);

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(positions(), (QList<int>{1, 0, 2, 3}));
}

// New on the List page locks the view only when a fact is chosen: the picker left with Esc leaves the view free for
// another session and makes nothing; a fact chosen then makes the column with the view locked.
TEST_F(IdtSectionPagesTest, ANewListColumnLocksItsViewOnlyWhenAFactIsChosen) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("List Section")));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgList);
  const int columns = tool->lstListTabObjName->Count();
  LeavePicker = true;
  tool->New();
  EXPECT_EQ(tool->lstListTabObjName->Count(), columns);
  EXPECT_FALSE(DM->IsLocked(ClsView, ProfileView));
  EXPECT_FALSE(DM->IsModified(ClsView, ProfileView));
  {
    // Another session may take the view now (slip: the view kept locked until Save or Cancel).
    auto other = HoldElsewhere({{ClsView, ProfileView}});
    other->Logout();
  }
  LeavePicker = false;
  tool->New();
  EXPECT_EQ(tool->lstListTabObjName->Count(), columns + 1);
  EXPECT_TRUE(DM->IsLocked(ClsView, ProfileView));
}

namespace {

// The List Section's grid typed into with its own cell editor, as a user types.
class IdtListTypingTest : public IdtSectionPagesTest {
 protected:
  // The tool locked on the List Section of AuditProfileView, the grid with the keyboard, the cell's editor open on
  // Groups' width (col 2, row 1) or caption (row 2) and its text selected.
  TDunmoreStringGrid* OpenCell(int row) {
    TfrmConfig* tool = Open();
    if (!tool) return nullptr;
    Select(Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("List Section")));
    Lock(tool);
    Select(Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("List Section")));
    TDunmoreStringGrid* grid = tool->grdListTab;
    Focus(grid);
    if (!grid->FocusCell(2, row)) return nullptr;
    Key(Qt::Key_F2);
    Key(Qt::Key_A, Qt::ControlModifier);
    return grid->InplaceEditor() ? grid : nullptr;
  }
  // A click on a cell: the mouse's press and release on the grid's viewport (a second one, after the double-click
  // time, is a click on the current cell).
  static void Click(TDunmoreStringGrid* g, int col, int row) { ClickCell(g, col, row); }
  // The next key waits for the window a refusal's box gives back.
  static void Key(int key, Qt::KeyboardModifiers m = {}) {
    WaitForTheWindowBack();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), m);
    QApplication::processEvents();
    WaitForTheWindowBack();
  }
  // Text as the keyboard gives it (one event: letters beyond Latin-1 too).
  static void Type(const QString& text) {
    WaitForTheWindowBack();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QApplication::processEvents();
  }
  bool Saved() {
    if (auto* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
};

// Save with a width still in the cell's editor stores it, as the cell shows it.
TEST_F(IdtListTypingTest, SaveStoresAWidthStillBeingTyped) {
  TDunmoreStringGrid* grid = OpenCell(1);
  ASSERT_NE(grid, nullptr);
  Type(QStringLiteral("150"));
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ServerFacts(ClsColumn, 48001, {711})[711], "150");
  EXPECT_EQ(grid->GetCellText(2, 1), QStringLiteral("150"));
}

// A new list column (New on the List page, its fact picked) takes a width and a caption typed after a click on
// each cell; another session reads both after Save.
TEST_F(IdtListTypingTest, ANewListColumnTakesTheWidthAndCaptionTyped) {
  TDunmoreStringGrid* grid = OpenCell(1);
  ASSERT_NE(grid, nullptr);
  Key(Qt::Key_Escape);
  const int columns = grid->ColCount();
  Window->btnNew->click();
  QApplication::processEvents();
  ASSERT_EQ(grid->ColCount(), columns + 1) << Shown.join(u'|').toStdString();
  const int col = columns;
  EXPECT_EQ(grid->GetCellText(col, 0), PickedFact);
  Activate(grid->window());
  Focus(grid);
  for (const auto& [row, text] : {std::pair{1, QStringLiteral("90")}, std::pair{2, QStringLiteral("Extra")}}) {
    Click(grid, col, row);  // the cell becomes current
    Click(grid, col, row);  // a click on the current cell
    QTest::keyClicks(QApplication::focusWidget(), text);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->GetCellText(col, row), text);
  }
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  auto* tool = dynamic_cast<TfrmConfig*>(grid->window());
  ASSERT_NE(tool, nullptr);
  Select(Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("List Section")));
  const int column = int(grid->Objects(col, 0));
  ASSERT_GT(column, 0);
  auto stored = ServerFacts(ClsColumn, column, {711, 706});
  EXPECT_EQ(stored[711], "90");
  EXPECT_EQ(stored[706], "Extra");
}

// A caption holding a letter the server cannot store is refused as it is typed, naming the letter, and stays in
// the editor for mending; Save then stores the mended caption, not a failure of the whole commit.
TEST_F(IdtListTypingTest, ACaptionTheServerCannotStoreIsRefusedWhereItIsTyped) {
  TDunmoreStringGrid* grid = OpenCell(2);
  ASSERT_NE(grid, nullptr);
  Type(QStringLiteral("Größe 👍🏽"));
  Key(Qt::Key_Return);
  ASSERT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(Shown.front().contains(QStringLiteral("👍"))) << Shown.front().toStdString();
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Größe 👍🏽"));
  EXPECT_EQ(grid->GetCellText(2, 2), QStringLiteral("Groups"));
  Type(QStringLiteral("Size"));
  Key(Qt::Key_Return);
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ServerFacts(ClsColumn, 48001, {706})[706], "Size");
}

}  // namespace

// The feature boxes, fact pickers and association dialog of the Class and
// Data Tool through the real main window on corvex-server: System Generated
// naming made and taken back, the description and last-modified facts, a
// refused key request making nothing, the pickers' refusals, and an
// association created, saved, read back on both classes and removed again.
#include <QTest>

#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/classdata/ClassAssocDialog.h"
#include "support/Screenshots.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

using namespace factkeys;

constexpr int Ledger = 1543, Quoted = 1544, Order = 1545, ContactNote = 512, Staffed = 1510;
constexpr int QuotedName = 15421, StaffedName = 15100, StaffedStr = 15101, StaffedInt = 15102;
constexpr int ContactNoteName = 5112;

class ClassFlagsTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    // A static class that could be associated, and a class whose name holds a quote.
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (1, 1543, 46000.5), (1, 1544, 46000.5),"
             " (2, 15420, 46000.5), (2, 15421, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (1, 1543, 10001, 'Ledger'), (1, 1543, 10002, 'Ledger'), (1, 1543, 10017, 27), (1, 1543, 10022, 100),"
             " (1, 1543, 10014, 15420), (1, 1543, 10032, 'UDOC_Val'), (1, 1543, 10004, 'ObjKey'),"
             " (1, 1544, 10001, 'O''Brien'), (1, 1544, 10002, 'O''Brien'), (1, 1544, 10017, 3), (1, 1544, 10022, 100),"
             " (1, 1544, 10014, 15421), (1, 1544, 10016, 15421), (1, 1544, 10032, 'UDOCDynamic_Val'), (1, 1544, 10004, 'ObjKey'),"
             " (2, 15420, 20001, 'LedgerName'), (2, 15420, 20003, 3), (2, 15420, 20014, 1543), (2, 15420, 20015, 3),"
             " (2, 15421, 20001, 'OBrienName'), (2, 15421, 20003, 3), (2, 15421, 20014, 1544), (2, 15421, 20015, 3),"
             " (2, 15421, 20004, 32), (2, 15421, 20005, 1), (2, 15421, 20018, 'UDOCDynamic_Val'),"
             " (2, 15421, 20021, 's1'), (2, 15421, 20020, 1);");
    QString error;
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("classonly"),
                                 {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_CLA"), 2}, {QStringLiteral("KLS_FAC"), 1}},
                                 false, &error))
        << error.toStdString();
  }

  static int FactWithCode(int classKey, int code) {
    TRDataMan* dm = GetDataMan();
    int cursor = 0, fact = 0;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, fact))
      if (dm->GetObjIntVal(FactClass, fact, fkSystemCode) == code) return fact;
    return 0;
  }
  int Count(const QString& text) const {
    int n = 0;
    for (const QString& s : Shown) n += s.startsWith(text);
    return n;
  }
};

TEST_F(ClassFlagsTest, SystemGeneratedNamingMakesItsFactsAndTakesThemBack) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("O'Brien")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  tool->chkClassNSysG->SetChecked(true);
  const int str = FactWithCode(Quoted, 245), num = FactWithCode(Quoted, 244);
  ASSERT_GT(str, 0);
  ASSERT_GT(num, 0);
  EXPECT_EQ(Str(FactClass, str, fkName), QStringLiteral("Name_Str"));
  EXPECT_EQ(Int(FactClass, str, fkLength), 20);
  EXPECT_EQ(Str(FactClass, num, fkName), QStringLiteral("Name_Int"));
  EXPECT_EQ(Int(FactClass, num, fkDerivation), derivAlias);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, num, fkLocalFact), str);
  EXPECT_EQ(Str(FactClass, QuotedName, fkExpression), QStringLiteral("alias([Name_Str],[Name_Int],1)"));
  EXPECT_EQ(Int(FactClass, QuotedName, fkDerivation), derivDerived);
  // The class name as a text constant, its quote doubled.
  EXPECT_EQ(Str(FactClass, str, fkExpression), QStringLiteral("'O''Brien'"));
  EXPECT_EQ(tool->memClassNExpr->Text(), QStringLiteral("'O''Brien'"));
  EXPECT_EQ(tool->edtClassNPad->Text(), QStringLiteral("1"));

  // Unticked before a commit: both facts go, the name fact is plain again, nothing is said.
  Shown.clear();
  tool->chkClassNSysG->SetChecked(false);
  EXPECT_TRUE(dm->ObjNotFound(FactClass, str));
  EXPECT_TRUE(dm->ObjNotFound(FactClass, num));
  EXPECT_EQ(FactWithCode(Quoted, 245), 0);
  EXPECT_EQ(Int(FactClass, QuotedName, fkDerivation), derivNone);
  EXPECT_EQ(Int(FactClass, QuotedName, fkInitialState), 32);
  EXPECT_TRUE(dm->IsNull(FactClass, QuotedName, fkExpression));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();

  // A saved class keeps its saved naming facts (two messages) and its name fact is still reset.
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  ASSERT_TRUE(tool->chkClassNSysG->Checked());
  tool->chkClassNSysG->SetChecked(false);
  EXPECT_EQ(Count(QStringLiteral("Could not remove the Name Int fact, because it is an existing fact.")), 1);
  EXPECT_EQ(Count(QStringLiteral("Could not remove the Name Str fact because it is an existing fact.")), 1);
  EXPECT_FALSE(dm->ObjNotFound(FactClass, StaffedStr));
  EXPECT_FALSE(dm->ObjNotFound(FactClass, StaffedInt));
  EXPECT_EQ(Int(FactClass, StaffedName, fkDerivation), derivNone);
  EXPECT_TRUE(dm->IsNull(FactClass, StaffedName, fkExpression));
}

TEST_F(ClassFlagsTest, DescriptionAndLastModifiedFactsComeAndGoAndARefusedKeyMakesNothing) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("O'Brien")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  auto ref = [dm](int attr) { return dm->IsNull(ClassClass, Quoted, attr) ? 0 : dm->GetObjRefKey(ClassClass, Quoted, attr); };

  // A refused key request: no fact, the box goes off and the name fact describes the class.
  ASSERT_FALSE(tool->chkClassDescF->Checked());
  ASSERT_TRUE(tool->StartUpdate(ClassClass, Quoted));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_LockObject"), 1, QStringLiteral("no keys today"), error), 0);
  tool->chkClassDescF->SetChecked(true);
  EXPECT_FALSE(tool->chkClassDescF->Checked());
  EXPECT_EQ(FactWithCode(Quoted, 251), 0);
  EXPECT_EQ(ref(10016), QuotedName);

  tool->chkClassDescF->SetChecked(true);
  const int desc = FactWithCode(Quoted, 251);
  ASSERT_GT(desc, 0);
  EXPECT_EQ(ref(10016), desc);
  EXPECT_EQ(Int(FactClass, desc, fkUsage), 3);
  EXPECT_EQ(Int(FactClass, desc, fkFactType), ftText);
  tool->chkClassDescF->SetChecked(false);
  EXPECT_TRUE(dm->ObjNotFound(FactClass, desc));
  EXPECT_EQ(ref(10016), QuotedName);
  // When the description is the name fact, unticking touches no fact (the class refuses an empty description
  // fact, so the attribute keeps the name fact).
  {
    const QSignalBlocker quiet(tool->chkClassDescF);
    tool->chkClassDescF->SetChecked(true);
  }
  Shown.clear();
  tool->chkClassDescF->SetChecked(false);
  EXPECT_FALSE(dm->ObjNotFound(FactClass, QuotedName));
  EXPECT_EQ(ref(10016), QuotedName);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();

  tool->chkLastModDetails->SetChecked(true);
  const int modified = ref(10051), user = ref(10050);
  ASSERT_GT(modified, 0);
  ASSERT_GT(user, 0);
  EXPECT_EQ(Int(FactClass, modified, fkSystemCode), 258);
  EXPECT_EQ(Int(FactClass, modified, fkFactType), ftDateTime);
  EXPECT_EQ(Str(FactClass, user, fkName), QStringLiteral("Last_Mod_User"));
  EXPECT_EQ(dm->GetObjRefKey(FactClass, user, fkRefClass), UserClass);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, user, fkForeignFact), UserFullName);
  tool->chkLastModDetails->SetChecked(false);
  EXPECT_TRUE(dm->ObjNotFound(FactClass, modified));
  EXPECT_TRUE(dm->ObjNotFound(FactClass, user));
  EXPECT_EQ(ref(10051), 0);
  EXPECT_EQ(ref(10050), 0);
}

TEST_F(ClassFlagsTest, FactPickersNeedTheFactToolRightAndAValidChoice) {
  // Without the full right to the Fact Tool: 41769 naming the tool, no picker.
  TfrmClassData* tool = Open(QStringLiteral("classonly"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  int pickers = 0;
  OnDialog = [&](const DialogRequest& r) {
    if (!dynamic_cast<TfrmMaint*>(r.Dialog)) return -1;
    ++pickers;
    return int(mrCancel);
  };
  Shown.clear();
  tool->zbtClassStatusFButtonClick();
  EXPECT_EQ(pickers, 0);
  EXPECT_EQ(Shown.filter(QStringLiteral("CX Fact Tool")).size(), 1) << Shown.join('|').toStdString();
  ReleaseEdits();
  CloseMainWindow();

  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  // Nothing chosen: 41770 naming a fact.
  tool->zbtClassStatusF->SetItemIndex(-1);
  Shown.clear();
  tool->zbtClassStatusFButtonClick();
  EXPECT_EQ(pickers, 0);
  EXPECT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.value(0).contains(QStringLiteral("fact"))) << Shown.join('|').toStdString();
  // "<new>" opens the Fact Tool as a picker on a new Reference fact owned by the class.
  int type = 0, owner = 0;
  OnDialog = [&](const DialogRequest& r) {
    auto* picker = dynamic_cast<TfrmMaint*>(r.Dialog);
    if (!picker) return -1;
    ++pickers;
    const int fact = picker->GetObjectKey();
    type = Int(FactClass, fact, fkFactType);
    owner = GetDataMan()->GetObjRefKey(FactClass, fact, fkOwningClass);
    return int(mrCancel);
  };
  tool->zbtClassStatusF->SetItemIndex(tool->zbtClassStatusF->Items().IndexOf(QStringLiteral("<new>")));
  tool->zbtClassStatusFButtonClick();
  EXPECT_EQ(pickers, 1);
  EXPECT_EQ(type, ftReference);
  EXPECT_EQ(owner, Order);
  // A type fact whose reference class is not static: the picker opens on it and the choice is refused with a text.
  tool->zbtClassTypeF->SetItemIndex(tool->zbtClassTypeF->Items().IndexOf(QStringLiteral("Customer")));
  ASSERT_GE(tool->zbtClassTypeF->ItemIndex(), 0);
  Shown.clear();
  tool->zbtClassTypeFButtonClick();
  EXPECT_EQ(pickers, 2);
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Reference Class of Type Fact must be static and fact based class.")))
      << Shown.join('|').toStdString();
}

TEST_F(ClassFlagsTest, TheStarterDataHasOrderWithItsLinkFactAndTheSecurityGroups) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  TRDataMan* dm = GetDataMan();
  constexpr int Customer = 15451, CustomerLink = 15452;
  EXPECT_EQ(Str(FactClass, Customer, fkName), QStringLiteral("Customer"));
  EXPECT_EQ(dm->GetObjRefKey(FactClass, Customer, fkRefClass), 511);
  EXPECT_EQ(Str(FactClass, CustomerLink, fkName), QStringLiteral("Customer_FKV_ContactId"));
  EXPECT_EQ(Int(FactClass, CustomerLink, fkUsage), LinkFactUsage);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, CustomerLink, fkLocalFact), Customer);
  for (int group : {5, 6, 9}) EXPECT_GE(tool->SecurityGroupIndex(group), 0) << group;
}

TEST_F(ClassFlagsTest, TheCategoriesButtonWritesTheChosenCategoriesAndCancelWritesNothing) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Ledger")));
  Window->Lock();
  int answer = mrCancel;
  OnDialog = [&](const DialogRequest& r) {
    auto* form = dynamic_cast<TQvafrmCategories*>(r.Dialog);
    if (!form) return -1;
    for (int i = 0; i < form->lbxAvailCateg->count(); ++i)
      form->lbxAvailCateg->item(i)->setSelected(form->lbxAvailCateg->item(i)->text() == QStringLiteral("Finance"));
    form->btnAssignCateg->Click();
    return answer;
  };
  tool->btnEditCategClick();
  EXPECT_EQ(Str(ClassClass, Ledger, 10056), QString());
  EXPECT_EQ(tool->lbxCategories->count(), 0);
  answer = mrOk;
  tool->btnEditCategClick();
  EXPECT_EQ(Str(ClassClass, Ledger, 10056), QStringLiteral(",Finance,"));
  ASSERT_EQ(tool->lbxCategories->count(), 1);
  EXPECT_EQ(tool->lbxCategories->item(0)->text(), QStringLiteral("Finance"));
}

TEST_F(ClassFlagsTest, AnAssociationIsCreatedSavedReadBackOnBothClassesAndRemoved) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  QStringList offered;
  bool refusedFirst = false;
  OnDialog = [&](const DialogRequest& r) {
    auto* dlg = dynamic_cast<TdlgClassAssocClass*>(r.Dialog);
    if (!dlg) return -1;
    dlg->show();
    EXPECT_TRUE(dlg->pnlClassAssocCreate->isVisible());
    EXPECT_FALSE(dlg->pnlClassAssocRemove->isVisible());
    dlg->cmbClassAssocClassDropDown();
    for (int i = 0; i < dlg->cmbClassAssocClass->Items().Count(); ++i) offered << dlg->cmbClassAssocClass->Items().Strings(i);
    // OK without a class: the message, and the dialog stays open.
    Shown.clear();
    dlg->OKBtn->Click();
    refusedFirst = dlg->ModalResult() == mrNone && Shown.contains(QStringLiteral("Please select valid class or Cancel."));
    dlg->cmbClassAssocClass->SetItemIndex(dlg->cmbClassAssocClass->Items().IndexOf(QStringLiteral("ContactNote")));
    dlg->cmbClassAssocClassChange();
    QApplication::processEvents();
    EXPECT_TRUE(dlg->grab().save(ScreenshotPath(QStringLiteral("class-association-dialog.png"))));
    dlg->OKBtn->Click();
    dlg->hide();
    return dlg->ModalResult();
  };
  tool->btnClassAssocAClick();
  EXPECT_TRUE(refusedFirst);
  // Only classes with the current class's static flag: the static Ledger is not offered.
  EXPECT_TRUE(offered.contains(QStringLiteral("ContactNote")));
  EXPECT_FALSE(offered.contains(QStringLiteral("Ledger")));
  TRDataMan* dm = GetDataMan();
  const int assoc = dm->GetObjRefKey(ClassClass, Order, 10012);
  ASSERT_GT(assoc, 0);
  EXPECT_EQ(tool->edtClassAssocA->Text(), QStringLiteral("ContactNote"));
  const int back = dm->GetObjRefKey(FactClass, assoc, fkParentFact);
  ASSERT_GT(back, 0);
  EXPECT_EQ(Int(FactClass, assoc, fkSystemCode), 252);
  EXPECT_EQ(Int(FactClass, back, fkSystemCode), 254);
  Window->Commit();

  // A second session reads the association on both classes.
  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(ClassClass, Order, true, false);
  EXPECT_EQ(dm->GetObjRefKey(ClassClass, Order, 10012), assoc);
  dm->LoadClassFacts(Order, true);
  dm->LoadClassFacts(ContactNote, true);
  EXPECT_EQ(Str(FactClass, assoc, fkName), QStringLiteral("ContactNote"));
  EXPECT_EQ(Int(FactClass, assoc, fkSystemCode), 252);
  EXPECT_EQ(Int(FactClass, assoc, fkFactType), ftReference);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, assoc, fkRefClass), ContactNote);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, assoc, fkForeignFact), ContactNoteName);
  EXPECT_EQ(Str(FactClass, back, fkName), QStringLiteral("All_Order"));
  EXPECT_EQ(dm->GetObjRefKey(FactClass, back, fkOwningClass), ContactNote);
  EXPECT_EQ(Int(FactClass, back, fkFactType), ftReferenceSubset);
  EXPECT_EQ(Int(FactClass, back, fkDerivation), derivReferenceSubset);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, back, fkRefClass), Order);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, back, fkParentFact), assoc);

  // Remove mode names the associated class; OK makes both facts obsolete and empties the attribute.
  Window->show();
  Window->CreateConfigTool(ClassClass, 0, 0);
  tool = dynamic_cast<TfrmClassData*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  QString named;
  OnDialog = [&](const DialogRequest& r) {
    auto* dlg = dynamic_cast<TdlgClassAssocClass*>(r.Dialog);
    if (!dlg) return -1;
    dlg->show();
    EXPECT_TRUE(dlg->pnlClassAssocRemove->isVisible());
    EXPECT_FALSE(dlg->pnlClassAssocCreate->isVisible());
    named = dlg->edtClassAssocClass->Text();
    dlg->OKBtn->Click();
    dlg->hide();
    return dlg->ModalResult();
  };
  tool->btnClassAssocAClick();
  EXPECT_EQ(named, QStringLiteral("ContactNote"));
  EXPECT_TRUE(dm->IsObsolete(FactClass, assoc));
  EXPECT_TRUE(dm->IsObsolete(FactClass, back));
  EXPECT_TRUE(dm->IsNull(ClassClass, Order, 10012));
  Shown.clear();
  Window->Commit();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(ClassClass, Order, true, false);
  dm->LoadClassFacts(Order, true);
  dm->LoadClassFacts(ContactNote, true);
  EXPECT_TRUE(dm->IsNull(ClassClass, Order, 10012)) << dm->GetObjRefKey(ClassClass, Order, 10012);
  EXPECT_TRUE(dm->IsObsolete(FactClass, assoc));
  EXPECT_TRUE(dm->IsObsolete(FactClass, back));
}

}  // namespace

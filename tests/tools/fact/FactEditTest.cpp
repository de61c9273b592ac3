// Editing fact definitions in the Fact Tool through the real main window on
// corvex-server: saving and reading back in a second session, cancelling, the
// validation codes and their messages, new and copied facts, the companion
// facts, the reference filter and the search page, a user's whole sequence
// with another session saving meanwhile. (Linked into
// test_fact_tool, whose FactToolTest.cpp makes the application environment.)
#include <QTabBar>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/toolkit/RemotePickers.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/fact/FactDialogs.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/WindowBack.h"
#include "support/WireSession.h"

// Readable texts in the failures of this file.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace factkeys;
using W = WireSession;

constexpr int CustomerClass = 500, Surname = 5001, CustomerNumber = 5002, ReferredBy = 5005, Price = 5013,
              Parent = 5014;
constexpr int HouseholdClass = 530, HouseholdSurname = 5300, Notes = 5301, KeywordFact = 5302;

// A search picker standing in for the Search Tool: it answers the seeded search.
class TSearchPicker : public TfrmBaseMaint {
 public:
  using TfrmBaseMaint::TfrmBaseMaint;
  void UpdateOpButtons() override {}
  void New() override {}
  void ClassLocked(int) override {}
  void MakeObsolete() override {}
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
};

class FactEditTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    QString error;
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("factlocker"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_FAC"), 2}},
                                 false, &error))
        << error.toStdString();
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("nosearch"),
                                 {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_FAC"), 2}, {QStringLiteral("KLS_SEA"), 1}},
                                 false, &error))
        << error.toStdString();
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    RegisterFactTool();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(FactClass, {});
    RegisterToolWindow(SearchClass, {});
    AttributeTypeChosen().clear();
  }

  int Answer(const DialogRequest& r) override {
    if (dynamic_cast<TfrmFactType*>(r.Dialog)) return NewType > 0 ? NewType : 999;  // 999: Cancel
    if (auto* editor = dynamic_cast<TQvafrmExpressionEditor*>(r.Dialog)) {
      EditorOwner = editor->Owner();
      EditorCaption = editor->Caption();
      if (EditorText.isNull()) return int(mrCancel);
      editor->Memo()->SetText(EditorText);
      return int(mrOk);
    }
    if (OnDialog && r.Kind != QStringLiteral("MessageDlg")) return OnDialog(r);
    return MainWindowServerTest::Answer(r);
  }
  int NewType = 3;         // the type the "Fact Type" dialog answers
  QString EditorText;      // the expression editor's answer; null: Cancel
  QObject* EditorOwner = nullptr;  // the expression editor's owner and caption as it was shown
  QString EditorCaption;
  std::function<int(const DialogRequest&)> OnDialog;

  TfrmFactDef* Start(const QString& user = QStringLiteral("admin")) {
    LogIn({}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(FactClass, 0, 0);
    auto* tool = dynamic_cast<TfrmFactDef*>(Window->ActiveConfigTool());
    if (tool) {
      tool->show();
      QApplication::setActiveWindow(tool);
      QApplication::processEvents();
    }
    DM = GetDataMan();
    return tool;
  }
  static void SelectFact(TfrmFactDef* tool, int classKey, int fact, bool obsolete = false) {
    tool->pgcListView->SetActivePage(obsolete ? tool->tsObsolete : tool->tsCurrent);
    TTreeView* tree = tool->ActiveListTree();
    tool->SelectClassNode(tree, classKey);
    tool->SelectFactNode(tree, classKey, fact);
  }
  // Types text into an edit and leaves it, as the user does.
  static void Enter(TfrmFactDef* tool, QWidget* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    if (auto* e = dynamic_cast<QLineEdit*>(edit)) e->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
    tool->chkFactUsaSum->setFocus();
    QApplication::processEvents();
  }
  // Chooses a combo item by its key as the user does: change, then leave.
  static void Choose(TfrmFactDef* tool, TComboBox* combo, int key) {
    {
      const QSignalBlocker quiet(combo);
      combo->SetItemIndex(combo->Items().IndexOfObject(key));
    }
    tool->edtFactNameChange(combo);
    tool->edtFactNameExit(combo);
  }
  QStringList Calls(const QString& service) const {
    return FServer->CallLog().filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Since() const { return FServer->CallLog().mid(FMark); }
  QString Str(int fact, int key) {
    QString v;
    DM->GetObjStrVal(FactClass, fact, key, v);
    return v;
  }
  int Int(int fact, int key) { return DM->GetObjIntVal(FactClass, fact, key); }
  int Ref(int fact, int key) { return DM->GetObjRefKey(FactClass, fact, key); }
  int FactNamed(int classKey, const QString& name) {
    int cursor = 0, fact = 0;
    DM->FactIterInit(classKey, cursor);
    while (DM->FactIterNext(classKey, cursor, fact)) {
      QString n;
      DM->GetObjectName(FactClass, fact, n);
      if (n == name) return fact;
    }
    return 0;
  }
  static QStringList Children(TTreeView* tree, int classKey) {
    QStringList names;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Data() == classKey)
        for (int i = 0; i < n->Count(); ++i) names << n->Item(i)->Text();
    return names;
  }

  TRDataMan* DM = nullptr;
  qsizetype FMark = 0;
};

// The read of one fact by another session (outputs in wire order: name 3, description 5, type 6,
// length 13, storage table 24, column 27).
std::vector<nqw::wire::Value> ReadFact(W& other, int fact) {
  std::vector<nqw::wire::Value> out;
  EXPECT_EQ(other.Call("KVO_GetFullFctEx5",
                       {W::Int(other.SessionId), W::Int(fact), W::Int(0), W::Text("RES_NULL"), W::Text("RES_NULL")}, &out),
            0)
      << other.ErrorText();
  return out;
}

TEST_F(FactEditTest, LockEditNewAndSaveReadBackInASecondSessionOrCancelSendsNothing) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, CustomerNumber);
  Window->Lock();
  ASSERT_TRUE(tool->EditMode());
  Mark();
  Enter(tool, tool->edtFactDesc, QStringLiteral("The customer's number"));
  EXPECT_EQ(Str(CustomerNumber, fkDescription), QStringLiteral("The customer's number"));
  // The first edit locks the fact on the server.
  EXPECT_EQ(Since().filter(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=2 3=%1$").arg(CustomerNumber))).size(), 1)
      << Since().join(u'\n').toStdString();
  tool->New();
  const int fresh = tool->GetObjectKey();
  ASSERT_GT(fresh, 0);
  EXPECT_EQ(Since().filter(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=2 3=0$"))).size(), 1);
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("New_Fact"));
  EXPECT_EQ(Str(fresh, fkDescription), QStringLiteral("New_Fact Description"));
  EXPECT_EQ(Int(fresh, fkLength), 40);
  const QString column = Str(fresh, fkColumn);
  EXPECT_FALSE(column.isEmpty());
  EXPECT_TRUE(Children(tool->tvCurrent, CustomerClass).contains(QStringLiteral("New_Fact")));

  Window->Commit();
  EXPECT_EQ(Calls(QStringLiteral("KVO_DefineFactEx3")).size(), 1);
  EXPECT_FALSE(DM->IsClassLocked(FactClass));
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
  auto old = ReadFact(other, CustomerNumber);
  ASSERT_GT(old.size(), 27u);
  EXPECT_EQ(old.at(5).At(0).Text(), "The customer's number");
  auto made = ReadFact(other, fresh);
  ASSERT_GT(made.size(), 27u);
  EXPECT_EQ(made.at(3).At(0).Text(), "New_Fact");
  EXPECT_EQ(made.at(6).At(0).Int(), 3);
  EXPECT_EQ(made.at(13).At(0).Int(), 40);
  EXPECT_EQ(QString::fromUtf8(made.at(24).At(0).Text()), Str(CustomerNumber, fkTable));
  EXPECT_EQ(QString::fromUtf8(made.at(27).At(0).Text()), column);
  other.Logout();

  // The same again, cancelled: nothing is defined, the locks go, the new node too.
  SelectFact(tool, CustomerClass, CustomerNumber);
  Window->Lock();
  Enter(tool, tool->edtFactDesc, QStringLiteral("Never saved"));
  tool->New();
  const int dropped = tool->GetObjectKey();
  ASSERT_GT(dropped, 0);
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("New_Fact_2"));
  Mark();
  Window->Cancel();
  EXPECT_TRUE(Since().filter(QStringLiteral("KVO_Define")).isEmpty()) << Since().join(u'\n').toStdString();
  EXPECT_FALSE(DM->IsLocked(FactClass, CustomerNumber));
  EXPECT_FALSE(Children(tool->tvCurrent, CustomerClass).contains(QStringLiteral("New_Fact_2")));
  EXPECT_TRUE(DM->ObjNotFound(FactClass, dropped) || !DM->IsCreated(FactClass, dropped));
  SelectFact(tool, CustomerClass, CustomerNumber);
  EXPECT_EQ(tool->edtFactDesc->Text(), QStringLiteral("The customer's number"));
}

class FactGermanTest : public FactEditTest {};  // a server of its own: the edits are saved

// The Fact Tool's typed numbers are whole (the length here): in a German session, with an edit of another
// fact, the lock and a new fact pending, a decimal with a comma and a number with a thousands point are
// refused on the status line and change nothing; a whole number is stored as typed. Slips: "3,5" read as 3 or 35,
// "1.000" read as 1, a refusal that takes the pending work with it.
TEST_F(FactGermanTest, WholeNumbersTypedInAGermanSessionAreStoredAsTypedOrRefused) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  struct Restore {
    ~Restore() { QLocale::setDefault(QLocale::c()); }
  } restore;
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, CustomerNumber);
  Window->Lock();
  Enter(tool, tool->edtFactDesc, QStringLiteral("Kundennummer"));
  tool->New();
  const int fresh = tool->GetObjectKey();
  ASSERT_GT(fresh, 0);
  SelectFact(tool, CustomerClass, Surname);
  const int length = Int(Surname, fkLength);
  ASSERT_GT(length, 0);
  for (const char* typed : {"3,5", "1.000"}) {
    SCOPED_TRACE(typed);
    Enter(tool, tool->edtFactLength, QString::fromLatin1(typed));
    EXPECT_EQ(tool->sbMaintForm->currentMessage(), QStringLiteral("Length takes a whole number"));
    EXPECT_EQ(Int(Surname, fkLength), length);
  }
  Shown.clear();
  Enter(tool, tool->edtFactLength, QStringLiteral("60"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(tool->sbMaintForm->currentMessage().isEmpty());
  EXPECT_EQ(Int(Surname, fkLength), 60);
  EXPECT_EQ(Str(CustomerNumber, fkDescription), QStringLiteral("Kundennummer"));
  EXPECT_TRUE(DM->IsCreated(FactClass, fresh));

  Window->Commit();
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
  auto typedIn = ReadFact(other, Surname);
  ASSERT_GT(typedIn.size(), 13u);
  EXPECT_EQ(typedIn.at(13).At(0).Int(), 60);
  auto described = ReadFact(other, CustomerNumber);
  ASSERT_GT(described.size(), 5u);
  EXPECT_EQ(described.at(5).At(0).Text(), "Kundennummer");
  other.Logout();
}

class FactSaveReportTest : public FactEditTest {  // a server of its own: the edits are saved
 protected:
  QStringList ReportRows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows;
  }
  // Types over the field's text by keys and stays in it, as a user who clicks Save next.
  static void TypeAndStay(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QApplication::processEvents();
  }
};

// A Save refused by a length still being typed, after a Save that succeeded: the report window says this
// Save's refusal, not the success before it, with the tool's reason, whether the tool said it on its status
// line (letters: and the Save's box says it too) or in a box of its own (nothing typed, also after letters
// refused as the field was left: this Save's reason, not the one before it); the refused text
// stays in its field, which keeps the keyboard, and the mended Save stores it. Slips: "The commit process was
// successful" left in the report beside the refusal; a refusal that names neither the field nor the form.
TEST_F(FactSaveReportTest, ARefusedSaveIsReportedInPlaceOfTheSuccessBeforeIt) {
  const QString success = QStringLiteral("The commit process was successful");
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  const struct {
    const char* Refused;
    int Mended;
    bool ToolsOwnBox;
    const char* Reason;  // the tool's, said again by Save
    const char* LeftBefore = nullptr;  // refused as the field was left, before the text Save refuses
  } cases[] = {{"4x", 45, false, "Length takes a whole number"},
               {"", 46, true, "Length is mandatory for text fact"},
               {"", 47, true, "Length is mandatory for text fact", "5y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Refused);
    SelectFact(tool, CustomerClass, Surname);
    Window->Lock();
    const QString description = QStringLiteral("Family name %1").arg(c.Mended);
    Enter(tool, tool->edtFactDesc, description);
    Window->btnCommit->click();
    ASSERT_TRUE(ReportRows().contains(success)) << ReportRows().join(u'|').toStdString();

    Window->Lock();
    SelectFact(tool, CustomerClass, Surname);
    if (c.LeftBefore) {
      TypeAndStay(tool->edtFactLength, QString::fromLatin1(c.LeftBefore));
      QTest::keyClick(tool->edtFactLength, Qt::Key_Tab);
      ASSERT_EQ(tool->sbMaintForm->currentMessage(), QStringLiteral("Length takes a whole number"));
    }
    TypeAndStay(tool->edtFactLength, QString::fromLatin1(c.Refused));
    Shown.clear();
    Window->btnCommit->click();
    WaitForTheWindowBack();
    const QStringList rows = ReportRows();
    EXPECT_FALSE(rows.contains(success)) << rows.join(u'|').toStdString();
    ASSERT_EQ(rows.size(), 1) << rows.join(u'|').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("Nothing was saved: the Fact Tool holds a change that is not complete: %1. "
                                      "Complete or undo it, then save again.")
                           .arg(QLatin1String(c.Reason)))
        << rows[0].toStdString();
    ASSERT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Shown[0] == rows[0], !c.ToolsOwnBox) << Shown[0].toStdString();
    EXPECT_EQ(tool->edtFactLength->Text(), QString::fromLatin1(c.Refused));
    EXPECT_EQ(QApplication::focusWidget(), tool->edtFactLength);
    EXPECT_TRUE(DM->IsClassLocked(FactClass));

    TypeAndStay(tool->edtFactLength, QString::number(c.Mended));
    Window->btnCommit->click();
    EXPECT_TRUE(ReportRows().contains(success)) << ReportRows().join(u'|').toStdString();
    W other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
    const auto read = ReadFact(other, Surname);
    ASSERT_GT(read.size(), 13u);
    EXPECT_EQ(QString::fromUtf8(read.at(5).At(0).Text()), description);
    EXPECT_EQ(read.at(13).At(0).Int(), c.Mended);
    other.Logout();
  }
}

TEST_F(FactEditTest, EveryRefusedOrCorrectedValueByItsCodeAndMessage) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  const QString hardLimit = QString::number(GetDataMan()->GetHardRowLimit());
  ASSERT_EQ(hardLimit, QStringLiteral("5000"));
  SelectFact(tool, CustomerClass, CustomerNumber);
  Window->Lock();
  NewType = 2;  // an Integer fact for the Indicator rows
  tool->New();
  const int integer = tool->GetObjectKey();
  NewType = 3;
  SelectFact(tool, CustomerClass, CustomerNumber);
  tool->New();
  const int text = tool->GetObjectKey();
  ASSERT_GT(integer, 0);
  ASSERT_GT(text, 0);

  struct Row {
    const char* What;
    int Fact;
    std::function<void()> Edit;
    QString Message;              // the last message shown; empty: none
    std::function<bool()> Holds;  // what is stored afterwards
  };
  const Row rows[] = {
      {"an empty name and no length on a text fact", text,
       [&] {
         DM->SetObjVal(FactClass, text, fkLength, 0, QString());
         DM->SetObjVal(FactClass, text, fkName, 0, QString());
         EXPECT_FALSE(tool->ValidateChanges());
       },
       QStringLiteral("Length is mandatory for text fact"), [] { return true; }},
      {"a reference to a fact-based class without identity", ReferredBy,
       [&] {
         DM->SetNull(FactClass, ReferredBy, fkForeignFact, true);  // the starter fact shows Surname
         DM->SetObjVal(FactClass, ReferredBy, fkDescription, 0, QStringLiteral("changed"));
         EXPECT_FALSE(tool->ValidateChanges());
       },
       QStringLiteral("A reference fact needs its identity or foreign fact."), [] { return true; }},
      {"the same with Search chosen", ReferredBy,
       [&] {
         tool->rdbFilterSearch->SetChecked(true);
         EXPECT_FALSE(tool->ValidateChanges());
       },
       QStringLiteral("This reference fact needs a filter search."), [] { return true; }},
      {"a ceiling above the hard limit", ReferredBy,
       [&] {
         DM->SetObjVal(FactClass, ReferredBy, fkForeignFact, Surname, QString());  // a valid reference from here on
         tool->rdbFilterExpr->SetChecked(true);
         Enter(tool, tool->edtCeiling, QStringLiteral("5001"));
       },
       QStringLiteral("The ceiling number cannot be greater than the Hard Row Limit of 5000"),
       [&] { return Int(ReferredBy, fkCeiling) == 500; }},
      {"a ceiling that is no number", ReferredBy, 
       [&] {
         // The option shows from the stored values: without a stored expression it is chosen again.
         tool->rdbFilterExpr->SetChecked(true);
         Enter(tool, tool->edtCeiling, QStringLiteral("-3"));
       },
       QStringLiteral("Invalid ceiling number"), [&] { return Int(ReferredBy, fkCeiling) == 500; }},
      {"an empty ceiling", ReferredBy,
       [&] {
         tool->rdbFilterExpr->SetChecked(true);
         Enter(tool, tool->edtCeiling, QString());
       },
       QString(),
       [&] { return DM->IsNull(FactClass, ReferredBy, fkCeiling); }},
      {"Indicator on a text fact", text,
       [&] {
         EXPECT_FALSE(tool->SetObjectText(fkDerivation, QString(), derivIndicator));
         tool->ShowValidationError();
       },
       QStringLiteral("Indicator derivation can be used only for \ran integer type fact."),
       [&] { return Int(text, fkDerivation) == derivNone; }},
      {"Indicator on an integer fact", integer, [&] { Choose(tool, tool->cmbFactDeriv, derivIndicator); }, QString(),
       [&] {
         return Int(integer, fkDerivation) == derivIndicator && Int(integer, fkLength) == 1 &&
                (Int(integer, fkInitialState) & 1) && Str(integer, fkTable).isEmpty() &&
                Str(integer, fkExpiryDuration) == QStringLiteral("10m");
       }},
      {"a negative threshold", integer, [&] { Enter(tool, tool->edtFactLength, QStringLiteral("-1")); },
       QStringLiteral("The threshold of an indicator must be zero or more."), [&] { return Int(integer, fkLength) == 1; }},
      {"letters in the length", text, [&] { Enter(tool, tool->edtFactLength, QStringLiteral("4o")); }, QString(),
       [&] {
         return Int(text, fkLength) == 20 &&
                tool->sbMaintForm->currentMessage() == QStringLiteral("Length takes a whole number");
       }},
      // A whole number typed after the letters: the status line no longer says the length wants one.
      {"a whole length after letters", text,
       [&] {
         Enter(tool, tool->edtFactLength, QStringLiteral("4o"));
         Enter(tool, tool->edtFactLength, QStringLiteral("30"));
       },
       QString(),
       [&] { return Int(text, fkLength) == 30 && tool->sbMaintForm->currentMessage().isEmpty(); }},
      {"Include Security", integer, [&] { tool->chkFactAttInclSec->SetChecked(true); }, QString(),
       [&] { return Str(integer, fkExpiryDuration) == QStringLiteral("0d"); }},
      {"Include Security cleared", integer, [&] { tool->chkFactAttInclSec->SetChecked(false); }, QString(),
       [&] { return Str(integer, fkExpiryDuration) == QStringLiteral("10m") && !(Int(integer, fkAttributes) & 64); }},
      {"a duplicated name", text, [&] { Enter(tool, tool->edtFactName, QStringLiteral("Surname")); },
       QStringLiteral("Error: Duplicated Name."), [&] { return Str(text, fkName) != QStringLiteral("Surname"); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.What);
    SelectFact(tool, CustomerClass, r.Fact);
    ASSERT_EQ(tool->GetObjectKey(), r.Fact);
    Shown.clear();
    r.Edit();
    if (r.Message.isEmpty()) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    } else {
      ASSERT_FALSE(Shown.isEmpty());
      EXPECT_TRUE(Shown.last().endsWith(r.Message)) << Shown.last().toStdString();  // catalogue texts carry their key
    }
    EXPECT_TRUE(r.Holds());
    EXPECT_EQ(tool->ValidationCode(), 0);
    // A fact left invalid is made valid again so that the next row may select another.
    if (r.Fact == text && DM->GetObjIntVal(FactClass, text, fkLength) < 1) {
      DM->SetObjVal(FactClass, text, fkName, 0, QStringLiteral("Valid_Text"));
      DM->SetObjVal(FactClass, text, fkLength, 20, QString());
    }
    if (r.Fact == ReferredBy && tool->rdbFilterSearch->Checked()) tool->rdbFilterNone->SetChecked(true);
  }

  // The expiry is normalised when it is left; keys that make no period are dropped.
  SelectFact(tool, CustomerClass, integer);
  tool->edtFactExpDur->setFocus();
  QApplication::processEvents();
  tool->edtFactExpDur->selectAll();
  QTest::keyClick(tool->edtFactExpDur, Qt::Key_Delete);
  QTest::keyClicks(tool->edtFactExpDur, QStringLiteral("14xd"));
  EXPECT_EQ(tool->edtFactExpDur->Text(), QStringLiteral("14d"));
  tool->chkFactUsaSum->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(tool->edtFactExpDur->Text(), QStringLiteral("2w"));
  EXPECT_EQ(Str(integer, fkExpiryDuration), QStringLiteral("2w"));

  // Make Obsolete of a core fact is refused.
  tool->pgcListView->SetActivePage(tool->tsCurrent);
  tool->SelectClassNode(tool->tvCurrent, 56);
  tool->SelectFactNode(tool->tvCurrent, 56, 1056);
  ASSERT_EQ(tool->GetObjectKey(), 1056);
  Shown.clear();
  tool->MakeObsolete();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Core facts can not be obsolete")});
  EXPECT_FALSE(DM->IsObsolete(FactClass, 1056));
}

TEST_F(FactEditTest, ALockHeldByAnotherSessionRestoresTheControl) {
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(FactClass), W::Int(Price)}, nullptr), 0)
      << other.ErrorText();
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, Price);
  Window->Lock();
  const QString stored = Str(Price, fkDescription);
  Shown.clear();
  Enter(tool, tool->edtFactDesc, QStringLiteral("Mine"));
  EXPECT_FALSE(Shown.isEmpty());
  EXPECT_EQ(tool->edtFactDesc->Text(), stored);
  EXPECT_EQ(Str(Price, fkDescription), stored);
  EXPECT_FALSE(DM->IsModified(FactClass, Price));
  other.Logout();
}

// A refused name is still typed when the user turns to the Obsolete page: the page change is vetoed, the
// error shown, and what was typed stays in the box to be put right; nothing is stored.
TEST_F(FactEditTest, APageChangeWhileARefusedNameIsTypedIsVetoedAndTheTypedNameKept) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, Price);
  Window->Lock();
  const QString stored = Str(Price, fkName);
  tool->edtFactName->setFocus();
  QApplication::processEvents();
  tool->edtFactName->selectAll();
  QTest::keyClicks(tool->edtFactName, QStringLiteral("Surname"));  // another fact of the class has it
  auto* tabs = tool->pgcListView->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  Shown.clear();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  QApplication::processEvents();
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsCurrent);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Duplicated Name.")});
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("Surname"));
  EXPECT_EQ(Str(Price, fkName), stored);
  tool->edtFactName->selectAll();
  QTest::keyClicks(tool->edtFactName, stored);
  tool->chkFactUsaSum->setFocus();
  QApplication::processEvents();
}

TEST_F(FactEditTest, NewAndCopyNamesAndTheModalNewReference) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, Price);
  Window->Lock();
  tool->CopyObject();
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("Copy_of_Price"));
  const int first = tool->GetObjectKey();
  EXPECT_EQ(Int(first, fkFactType), 6);
  EXPECT_FALSE(Str(first, fkColumn).isEmpty());  // the source is stored, so is the copy
  EXPECT_NE(Str(first, fkColumn), Str(Price, fkColumn));
  SelectFact(tool, CustomerClass, Price);
  tool->CopyObject();
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("Copy_2_of_Price"));
  // A new Reference Subset fact: Derived, Sync, Read Only, without storage, the default row limit as ceiling.
  NewType = 14;
  tool->New();
  const int subset = tool->GetObjectKey();
  EXPECT_EQ(Int(subset, fkDerivation), derivDerived);
  EXPECT_EQ(Int(subset, fkEvalTiming), 3);
  EXPECT_EQ(Int(subset, fkInitialState), 1);
  EXPECT_TRUE(Str(subset, fkTable).isEmpty());
  EXPECT_EQ(Int(subset, fkCeiling), DM->GetDefaultRowLimit());
  EXPECT_EQ(tool->PendingSubsetFacts().IndexOfKey(subset), 0);

  // The modal tool for a new restricted reference offers only static fact-based classes.
  QStringList offered;
  OnDialog = [&](const DialogRequest& r) {
    auto* modal = dynamic_cast<TfrmFactDef*>(r.Dialog);
    if (!modal) return int(mrCancel);
    EXPECT_EQ(modal->cmbFactRefClass->Items().Count() > 0, true);
    for (int i = 0; i < modal->cmbFactRefClass->Items().Count(); ++i) {
      const int key = static_cast<int>(modal->cmbFactRefClass->Items().Objects(i));
      if (key <= 0) continue;
      offered << modal->cmbFactRefClass->Items().Strings(i);
      EXPECT_TRUE(DM->IsClassStatic(key) && DM->IsClassFactBased(key)) << key;
    }
    EXPECT_EQ(DM->GetObjIntVal(FactClass, modal->GetObjectKey(), fkFactType), 11);
    EXPECT_EQ(DM->GetObjRefKey(FactClass, modal->GetObjectKey(), fkOwningClass), CustomerClass);
    return int(mrCancel);
  };
  Window->CreateConfigToolExt2(FactClass, -100000, CustomerClass, {});
  EXPECT_FALSE(offered.contains(QStringLiteral("Customer")));
}

TEST_F(FactEditTest, SoundexKeywordAndObsoleteCompanions) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, HouseholdClass, HouseholdSurname);
  Window->Lock();
  ASSERT_EQ(tool->GetObjectKey(), HouseholdSurname);
  tool->chkFactUsaSch->SetChecked(true);
  ASSERT_TRUE(tool->chkFactUsaSdx->isEnabled());
  tool->chkFactUsaSdx->SetChecked(true);
  const int soundex = FactNamed(HouseholdClass, QStringLiteral("Surname_Soundex"));
  ASSERT_GT(soundex, 0) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Int(soundex, fkLength), 34);
  EXPECT_EQ(Int(soundex, fkDerivation), derivSoundex);
  EXPECT_EQ(Int(soundex, fkRow), Int(HouseholdSurname, fkRow));
  EXPECT_EQ(Str(soundex, fkTable), Str(HouseholdSurname, fkTable));
  EXPECT_EQ(Ref(HouseholdSurname, fkLocalFact), soundex);
  EXPECT_TRUE(Int(HouseholdSurname, fkUsage) & 16);
  Enter(tool, tool->edtFactLength, QStringLiteral("40"));
  EXPECT_EQ(Int(soundex, fkLength), 44);

  // Saved, then unticked and ticked: the same companion, obsolete and restored.
  Window->Commit();
  SelectFact(tool, HouseholdClass, HouseholdSurname);
  Window->Lock();
  tool->chkFactUsaSdx->SetChecked(false);
  EXPECT_TRUE(DM->IsObsolete(FactClass, soundex));
  tool->chkFactUsaSdx->SetChecked(true);
  EXPECT_FALSE(DM->IsObsolete(FactClass, soundex));
  int companions = 0, cursor = 0, fact = 0;
  DM->FactIterInit(HouseholdClass, cursor);
  while (DM->FactIterNext(HouseholdClass, cursor, fact))
    if (Int(fact, fkDerivation) == derivSoundex && Ref(fact, fkLocalFact) == HouseholdSurname) ++companions;
  EXPECT_EQ(companions, 1);

  // A fact with an external service takes no soundex fact.
  SelectFact(tool, HouseholdClass, Notes);
  DM->SetObjVal(FactClass, Notes, fkExternalAccess, 1, QString());
  EXPECT_FALSE(tool->UpdateSoundexFact(true, Notes));
  EXPECT_EQ(tool->FindSoundexCompanion(Notes), 0);
  DM->SetNull(FactClass, Notes, fkExternalAccess, true);

  // A new keywording fact with a soundex fact, undone: both go, their locks too; the keyword fact stays.
  SelectFact(tool, HouseholdClass, HouseholdSurname);
  tool->New();
  const int fresh = tool->GetObjectKey();
  ASSERT_GT(fresh, 0);
  tool->chkFactUsaSch->SetChecked(true);
  tool->chkFactUsaSdx->SetChecked(true);
  tool->chkFactUsaKwd->SetChecked(true);
  const int freshSoundex = tool->FindSoundexCompanion(fresh);
  ASSERT_GT(freshSoundex, 0);
  EXPECT_TRUE(Int(fresh, fkUsage) & 8);
  Mark();
  EXPECT_TRUE(tool->Undo());
  for (int key : {fresh, freshSoundex})
    EXPECT_EQ(Since().filter(QRegularExpression(QStringLiteral("^KVO_ReleaseObject .* 2=2 3=%1 ").arg(key))).size(), 1) << key;
  EXPECT_TRUE(DM->ObjNotFound(FactClass, fresh));
  EXPECT_TRUE(DM->ObjNotFound(FactClass, freshSoundex));
  EXPECT_FALSE(DM->IsObsolete(FactClass, KeywordFact));
  EXPECT_FALSE(Children(tool->tvCurrent, HouseholdClass).contains(QStringLiteral("New_Fact")));

  // Notes is the last keywording fact: obsolete, it takes the keyword fact along; restored, both come back.
  SelectFact(tool, HouseholdClass, Notes);
  tool->MakeObsolete();
  EXPECT_TRUE(DM->IsObsolete(FactClass, Notes));
  EXPECT_TRUE(DM->IsObsolete(FactClass, KeywordFact));
  EXPECT_TRUE(Children(tool->tvObsolete, HouseholdClass).contains(QStringLiteral("Notes")));
  EXPECT_FALSE(Children(tool->tvCurrent, HouseholdClass).contains(QStringLiteral("Notes")));
  SelectFact(tool, HouseholdClass, Notes, true);
  ASSERT_EQ(tool->GetObjectKey(), Notes);
  tool->Restore();
  EXPECT_FALSE(DM->IsObsolete(FactClass, Notes));
  EXPECT_FALSE(DM->IsObsolete(FactClass, KeywordFact));
  EXPECT_TRUE(Children(tool->tvCurrent, HouseholdClass).contains(QStringLiteral("Notes")));
}

class FactRestoreNameTest : public FactEditTest {};

// Restore of a fact whose name a current fact of its class holds (renamed to
// it, not saved yet) says why and changes nothing: the fact and the
// keyword fact that would follow it stay obsolete (slip: the node moves to the
// Current tree, the fact stays obsolete while its keyword fact comes back, and
// Save stores the keyword fact current beside the obsolete fact).
TEST_F(FactRestoreNameTest, ARestoreWhoseNameIsTakenSaysWhyAndChangesNothing) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  // A fact's obsolete date as another session reads it (output 37 of the full fact read).
  auto storedObsolete = [&](int fact) {
    W reader;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(reader.Login(*FServer, "factlocker", error)) << error;
    EXPECT_EQ(reader.Call("KVO_GetFullFctEx5",
                          {W::Int(reader.SessionId), W::Int(fact), W::Int(0), W::Text("RES_NULL"), W::Text("RES_NULL")},
                          &out, &error),
              0)
        << error;
    reader.Logout();
    return out.size() > 37 && !out.at(37).At(0).Null();
  };
  SelectFact(tool, HouseholdClass, Notes);
  Window->Lock();
  tool->MakeObsolete();
  ASSERT_TRUE(DM->IsObsolete(FactClass, KeywordFact));
  Window->Commit();
  ASSERT_TRUE(storedObsolete(Notes));

  Window->Lock();
  SelectFact(tool, HouseholdClass, HouseholdSurname);
  Enter(tool, tool->edtFactName, QStringLiteral("Notes"));
  ASSERT_EQ(Str(HouseholdSurname, fkName), QStringLiteral("Notes")) << Shown.join(u'|').toStdString();
  SelectFact(tool, HouseholdClass, Notes, true);
  ASSERT_EQ(tool->GetObjectKey(), Notes);
  Shown.clear();
  tool->Restore();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name."))) << Shown.join(u'|').toStdString();
  for (int fact : {Notes, KeywordFact}) {
    EXPECT_TRUE(DM->IsObsolete(FactClass, fact)) << fact;
    EXPECT_FALSE(DM->IsModified(FactClass, fact)) << fact;
  }
  EXPECT_TRUE(Children(tool->tvObsolete, HouseholdClass).contains(QStringLiteral("Notes")));

  Window->Commit();
  EXPECT_FALSE(DM->IsModified(FactClass, HouseholdSurname)) << "the rename is saved: " << Shown.join(u'|').toStdString();
  EXPECT_TRUE(storedObsolete(Notes));
  EXPECT_TRUE(storedObsolete(KeywordFact));
}

// Undo of Make Obsolete (the fact with its keyword fact, one command) takes back that command only: the
// description typed before it and the fact's lock stay, and the next Undo takes the description back.
// Slip: Undo gives back the user's lock of the fact while the command's copies bring its values back.
TEST_F(FactEditTest, UndoOfMakeObsoleteKeepsTheEditAndTheLockFromBeforeIt) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, HouseholdClass, Notes);
  Window->Lock();
  const QString stored = Str(Notes, fkDescription);
  Enter(tool, tool->edtFactDesc, QStringLiteral("Typed before"));
  ASSERT_TRUE(DM->IsLocked(FactClass, Notes));
  tool->MakeObsolete();
  ASSERT_TRUE(DM->IsObsolete(FactClass, KeywordFact));
  SelectFact(tool, HouseholdClass, Notes, true);
  EXPECT_TRUE(tool->Undo());
  for (int fact : {Notes, KeywordFact}) EXPECT_FALSE(DM->IsObsolete(FactClass, fact)) << fact;
  EXPECT_TRUE(Children(tool->tvCurrent, HouseholdClass).contains(QStringLiteral("Notes")));
  EXPECT_EQ(Str(Notes, fkDescription), QStringLiteral("Typed before"));
  EXPECT_TRUE(DM->IsModified(FactClass, Notes));
  EXPECT_TRUE(DM->IsLocked(FactClass, Notes));

  SelectFact(tool, HouseholdClass, Notes);
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(Str(Notes, fkDescription), stored);
  EXPECT_FALSE(DM->IsModified(FactClass, Notes));
  Window->Cancel();
}

TEST_F(FactEditTest, RefSubsetFactAndTheStorageBuildAfterTheCommitFromItsVersionOn) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, Parent);
  Window->Lock();
  ASSERT_TRUE(tool->chkCreateRefSubsetFact->isEnabled());
  tool->chkCreateRefSubsetFact->SetChecked(true);
  const int subset = FactNamed(CustomerClass, QStringLiteral("All_Customer_Parent"));
  ASSERT_GT(subset, 0);
  EXPECT_EQ(Int(subset, fkFactType), ftReferenceSubset);
  EXPECT_EQ(Int(subset, fkDerivation), derivReferenceSubset);
  EXPECT_EQ(DM->GetObjRefKey(FactClass, subset, fkParentFact), Parent);
  EXPECT_EQ(DM->GetObjRefKey(FactClass, Parent, fkParentFact), subset);
  ASSERT_EQ(tool->PendingSubsetFacts().Count(), 1);

  // Before the count request exists nothing is asked or sent, and the list stays.
  {
    struct Restore {
      ~Restore() {
        TargetVersion.clear();
        ResetVersionGates();
      }
    } restore;
    TargetVersion = QStringLiteral("6.01.02.99");
    ResetVersionGates();
    Mark();
    tool->BuildPendingStorage();
    EXPECT_TRUE(Since().isEmpty());
    EXPECT_EQ(tool->PendingSubsetFacts().Count(), 1);
  }
  YesAnswer = mrYes;
  Shown.clear();
  Mark();
  Window->Commit();
  EXPECT_EQ(Since().filter(QStringLiteral("KVO_GetClassObjCount")).size(), 1);
  EXPECT_EQ(Shown.filter(QStringLiteral("The class Customer holds 1 stored objects. Build the storage of the new "
                                        "fact for them now?")).size(), 1)
      << Shown.join(u'|').toStdString();
  EXPECT_EQ(Since().filter(QRegularExpression(QStringLiteral("^KNX_BuildDB_EX .* 2=3 3=500 "))).size(), 1)
      << Since().join(u'\n').toStdString();
  EXPECT_EQ(tool->PendingSubsetFacts().Count(), 0);
}

// A server of its own: the sequence commits to starter objects the suite's other tests read.
class FactEditSequenceTest : public FactEditTest {};

// A user's working sequence: lock, typed edits, a picker cancelled, another object shown and this one
// again, another session's save, Refresh, Save; each step names the slip it guards against.
TEST_F(FactEditSequenceTest, AUserSequenceStoresWhatWasTypedAndKeepsAnotherSessionsSave) {
  constexpr int Email = 5008, Phone = 5009;
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, CustomerNumber);
  Window->Lock();
  const QString description = QStringLiteral("Typed description"), shown = QStringLiteral("Customer No.");
  Enter(tool, tool->edtFactDesc, description);
  Enter(tool, tool->edtDisplayName, shown);

  // The categories dialog opened and cancelled; slip, the Cancel writing categories or releasing the lock.
  int dialogs = 0;
  OnDialog = [&](const DialogRequest& r) {
    dialogs += dynamic_cast<TQvafrmCategories*>(r.Dialog) != nullptr;
    return int(mrCancel);
  };
  ASSERT_TRUE(tool->btnEditCateg->isEnabled());
  tool->btnEditCateg->Click();
  OnDialog = nullptr;
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(tool->lbxCategories->Count(), 0);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
  EXPECT_NE(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(FactClass), W::Int(CustomerNumber)}, nullptr), 0);

  // Another fact shown and this one again; slip, a reselection losing a pending value.
  SelectFact(tool, CustomerClass, Surname);
  SelectFact(tool, CustomerClass, CustomerNumber);
  EXPECT_EQ(tool->edtFactDesc->Text(), description);
  EXPECT_EQ(tool->edtDisplayName->Text(), shown);

  // Another administrator describes Email anew meanwhile (its read sent back with one change); slip,
  // Refresh overwriting a held edit.
  std::vector<nqw::wire::Value> read = ReadFact(other, Email);
  ASSERT_GT(read.size(), 45u);
  std::map<size_t, nqw::wire::Value> given{{2, W::Int(1)}, {37, W::Ints({0})}};
  for (size_t q = 3; q <= 9; ++q) given[q] = read.at(q - 1);    // the head
  for (size_t q = 10; q <= 35; ++q) given[q] = read.at(q);      // past the calculation flag
  given[36] = W::Texts({read.at(38).Text});                     // past the two dates; one text, not a row
  for (size_t q = 38; q <= 44; ++q) given[q] = read.at(q + 1);
  given[6] = W::Texts({"Elsewhere described"});
  ASSERT_TRUE(other.CommitDefine(FactClass, Email, "KVO_DefineFactEx3", given, &error)) << error;
  Window->Refresh();
  EXPECT_EQ(tool->edtFactDesc->Text(), description);
  SelectFact(tool, CustomerClass, Email);
  EXPECT_EQ(tool->edtFactDesc->Text(), QStringLiteral("Elsewhere described"));
  SelectFact(tool, CustomerClass, CustomerNumber);
  EXPECT_EQ(tool->edtDisplayName->Text(), shown);

  Window->Commit();
  EXPECT_FALSE(DM->IsClassLocked(FactClass)) << Shown.join(u'|').toStdString();
  const auto number = ReadFact(other, CustomerNumber);
  ASSERT_GT(number.size(), 27u);
  EXPECT_EQ(number.at(5).At(0).Text(), description.toStdString());
  EXPECT_EQ(number.at(4).At(0).Text(), shown.toStdString());
  EXPECT_EQ(number.at(3).At(0).Text(), "CustomerNumber");
  EXPECT_EQ(number.at(6).At(0).Int(), 2);  // Integer
  const auto email = ReadFact(other, Email);
  EXPECT_EQ(email.at(5).At(0).Text(), "Elsewhere described");
  EXPECT_EQ(email.at(13).At(0).Int(), 80);
  EXPECT_EQ(ReadFact(other, Phone).at(13).At(0).Int(), 30);
  other.Logout();
}

TEST_F(FactEditTest, FilterOptionsCeilingSearchPickerAndExpressionEditor) {
  // The Search Tool's stand-in answers the starter search over Customers.
  constexpr int CustomersSearch = 5300;
  int asked = -1, askedClass = 0;
  RegisterToolWindow(SearchClass, [&](QObject* owner, int, int tabClass, int& objKey, int) -> TfrmBaseMaint* {
    asked = objKey;
    askedClass = tabClass;
    objKey = CustomersSearch;
    return new TSearchPicker(owner);
  });
  OnDialog = [](const DialogRequest& r) { return dynamic_cast<TSearchPicker*>(r.Dialog) ? int(mrOk) : int(mrCancel); };
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, ReferredBy);
  Window->Lock();
  tool->rdbFilterExpr->SetChecked(true);
  EXPECT_EQ(Int(ReferredBy, fkCeiling), 500);
  EXPECT_EQ(tool->edtCeiling->Text(), QStringLiteral("500"));
  EXPECT_TRUE(tool->btnFilterExpr->isEnabled());
  // The editor's text is stored; Cancel leaves it.
  EditorText = QStringLiteral("[Surname] like 'A%'");
  tool->btnFilterExprClick();
  EXPECT_EQ(Str(ReferredBy, fkFilterExpr), EditorText);
  EXPECT_EQ(EditorOwner, tool);  // the tool owns it, so the editor may ask it for the edit
  EXPECT_EQ(EditorCaption, tool->rdbFilterExpr->Caption());
  EditorText = QString();
  tool->btnFilterExprClick();
  EXPECT_EQ(Str(ReferredBy, fkFilterExpr), QStringLiteral("[Surname] like 'A%'"));
  tool->rdbFilterNone->SetChecked(true);
  EXPECT_TRUE(DM->IsNull(FactClass, ReferredBy, fkCeiling));
  EXPECT_TRUE(Str(ReferredBy, fkFilterExpr).isEmpty());
  EXPECT_FALSE(tool->edtCeiling->isEnabled());
  tool->rdbFilterSearch->SetChecked(true);
  EXPECT_TRUE(DM->IsNull(FactClass, ReferredBy, fkCeiling));
  EXPECT_EQ(tool->zbtFactSearch->ItemIndex(), 1);  // " <new>"
  // The picker is asked for a new search of the reference class; the search it answers, which the client's
  // search list holds, is written and shown.
  tool->zbtFactSearchButtonClick();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(askedClass, CustomerClass);
  EXPECT_EQ(DM->GetObjRefKey(FactClass, ReferredBy, fkFilterSearch), CustomersSearch);
  EXPECT_EQ(tool->zbtFactSearch->Text(), QStringLiteral("CustomersByName"));
  // A listed search chosen in the button is written, and the foreign fact goes.
  DM->SetObjVal(FactClass, ReferredBy, fkForeignFact, Surname, QString());
  {
    const QSignalBlocker quiet(tool->zbtFactSearch->Combo());
    tool->zbtFactSearch->SetItemIndex(tool->zbtFactSearch->Items().IndexOfObject(CustomersSearch));
  }
  tool->AllControlModifyOnChange(tool->zbtFactSearch);
  EXPECT_EQ(DM->GetObjRefKey(FactClass, ReferredBy, fkFilterSearch), CustomersSearch);
  EXPECT_TRUE(DM->IsNull(FactClass, ReferredBy, fkForeignFact));
  EXPECT_TRUE(tool->ValidateChanges());
  tool->resize(1180, 760);
  QApplication::processEvents();
  tool->scbDetailView->ensureWidgetVisible(tool->gbxFilterSearch);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("fact-tool-editing.png"))));
}

TEST_F(FactEditTest, WithoutFullSearchToolAccessTheSearchButtonRefuses) {
  TfrmFactDef* tool = Start(QStringLiteral("nosearch"));
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, ReferredBy);
  Shown.clear();
  tool->zbtFactSearchButtonClick();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.first().endsWith(QStringLiteral("You have no right to run CX Search Tool."))) << Shown.first().toStdString();
}

TEST_F(FactEditTest, SearchPageConditionsClassesJumpAndResult) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  auto page = [&](TTabSheet* sheet) {  // as the user turns it
    tool->pgcFilter->SetActivePage(sheet);
    tool->pgcFilterChange();
  };
  tool->pgcListView->SetActivePage(tool->tabFilter);
  tool->pgcListViewChange();
  auto found = [&] {
    page(tool->tsFilterCondition);
    page(tool->tsFilterResult);
    QStringList names;
    for (TTreeNode* n = tool->trvFilterResult->Items().GetFirstNode(); n; n = n->GetNextSibling()) names << n->Text();
    return names;
  };
  // Nothing loaded yet: Customer's facts are not found until the class is checked.
  tool->edtFilterFactName->SetText(QStringLiteral("surname"));
  EXPECT_FALSE(found().contains(QStringLiteral("Surname")));
  page(tool->tsFilterClasses);
  TListItem* customer = tool->lsvFilterClasses->FindCaption(QStringLiteral("Customer"));
  ASSERT_NE(customer, nullptr);
  EXPECT_FALSE(customer->Checked());
  customer->SetChecked(true);
  EXPECT_TRUE(DM->AreClassFactsLoaded(CustomerClass));

  struct Row {
    const char* What;
    const char* Name;
    int Type;      // index: the type code
    bool And;
    bool Searching;
    QStringList Expected;
  };
  const Row rows[] = {
      {"name only, any case", "surname", 0, false, false, {"Surname", "SurnameSoundex"}},
      {"name or type", "surname", ftDecimal, false, false, {"Price", "Surname", "SurnameSoundex"}},
      {"name and type", "surname", ftText, true, false, {"Surname", "SurnameSoundex"}},
      {"name and a type it lacks", "surname", ftDecimal, true, false, {}},
      {"only the Searching bit", "", 0, false, true, {"Surname"}},  // a starter search tests Surname
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.What);
    tool->edtFilterFactName->SetText(QLatin1String(r.Name));
    tool->cmbFilterFactType->SetItemIndex(r.Type);
    tool->cmbFilterOperator->SetItemIndex(r.And ? 1 : 0);
    tool->chkFilterUsaSch->SetChecked(r.Searching);
    QStringList names = found();
    names.removeIf([](const QString& n) { return !n.startsWith(QLatin1String("Surname")) && n != QLatin1String("Price"); });
    EXPECT_EQ(names, r.Expected);
  }
  // Searching (4) finds a fact with that bit, not those with Summary and Detail (3).
  constexpr int Email = 5008;
  DM->SetObjVal(FactClass, Email, fkUsage, 4, QString());
  tool->edtFilterFactName->SetText(QString());
  tool->cmbFilterFactType->SetItemIndex(0);
  tool->chkFilterUsaSch->SetChecked(true);
  const QList<int> searching = tool->FindFilterFacts();
  EXPECT_TRUE(searching.contains(Email));
  for (int fact : searching) EXPECT_TRUE(Int(fact, fkUsage) & 4) << fact;
  EXPECT_FALSE(searching.contains(Price));  // usage 3: Summary and Detail

  // A result is the current fact; its class is its owner.
  tool->chkFilterUsaSch->SetChecked(false);
  tool->edtFilterFactName->SetText(QStringLiteral("Price"));
  found();
  tool->trvFilterResult->SetSelected(tool->trvFilterResult->Items().GetFirstNode());
  EXPECT_EQ(tool->GetObjectKey(), Price);
  EXPECT_EQ(tool->CurrentClassKey(), CustomerClass);
  EXPECT_EQ(tool->edtFactName->Text(), QStringLiteral("Price"));
  tool->resize(1180, 760);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("fact-tool-search-result.png"))));
  tool->pgcFilter->SetActivePage(tool->tsFilterCondition);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("fact-tool-search.png"))));

  // Jumps: not a number, then an obsolete fact's key.
  tool->edtFilterJump->SetText(QStringLiteral("abc"));
  tool->btnFilterJumpClick();
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tabFilter);
  tool->edtFilterJump->SetText(QStringLiteral("5010"));
  tool->btnFilterJumpClick();
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
  EXPECT_EQ(tool->GetObjectKey(), 5010);
}

}  // namespace

namespace {

TEST_F(FactEditTest, StoredForeignKeyLinkFactsFollowTheReferenceAndItsName) {
  constexpr int Master = 5015, MasterCode = 5303;
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, Master);
  Window->Lock();
  ASSERT_EQ(tool->GetObjectKey(), Master);
  EXPECT_TRUE(tool->UpdateLinkFacts(true, Master));
  const int link = DM->FindLinkFact(Master, MasterCode);
  ASSERT_GT(link, 0);
  EXPECT_EQ(Str(link, fkName), QStringLiteral("Master_FKV_MasterCode"));
  EXPECT_EQ(Int(link, fkUsage), LinkFactUsage);
  EXPECT_EQ(Int(link, fkDerivation), derivForeignKey);
  EXPECT_FALSE(Str(link, fkColumn).isEmpty());
  // A second time finds the link fact and makes none.
  EXPECT_TRUE(tool->UpdateLinkFacts(true, Master));
  EXPECT_EQ(DM->FindLinkFact(Master, MasterCode), link);

  // A stored foreign key reference renamed: its link fact follows.
  DM->SetObjVal(FactClass, Master, fkUsage, 4096, QString());
  Enter(tool, tool->edtFactName, QStringLiteral("Boss"));
  EXPECT_EQ(Str(Master, fkName), QStringLiteral("Boss"));
  EXPECT_EQ(Str(link, fkName), QStringLiteral("Boss_FKV_MasterCode"));

  // A refused name (empty, or another fact's of the class) renames no link fact either.
  for (const QString& refused : {QString(), Str(ReferredBy, fkName)}) {
    SCOPED_TRACE(refused.toStdString());
    Enter(tool, tool->edtFactName, refused);
    EXPECT_EQ(Str(Master, fkName), QStringLiteral("Boss"));
    EXPECT_EQ(Str(link, fkName), QStringLiteral("Boss_FKV_MasterCode"));
    EXPECT_EQ(Str(link, fkDisplayName), QStringLiteral("Boss_FKV_MasterCode"));
  }

  // Cleared, the new link fact goes.
  EXPECT_TRUE(tool->UpdateLinkFacts(false, Master));
  EXPECT_TRUE(DM->ObjNotFound(FactClass, link));

  // A referenced class without primary-key facts refuses, and makes nothing.
  SelectFact(tool, CustomerClass, ReferredBy);
  Shown.clear();
  EXPECT_FALSE(tool->UpdateLinkFacts(true, ReferredBy));
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_EQ(Shown.first(), QStringLiteral("The keyless class referenced does not have any\rprimary key facts.  Please "
                                          "designate primary key facts\rto the referenced keyless class."));
}

}  // namespace

namespace {

// The "..." of the table column: a remote column chosen for a new fact, then local storage again.
TEST_F(FactEditTest, RemoteColumnButtonMovesANewFactBetweenTheRemoteTableAndLocalStorage) {
  QString pick;
  OnDialog = [&](const DialogRequest& r) {
    auto* columns = dynamic_cast<TdlgColumnSelect*>(r.Dialog);
    if (!columns) return int(mrCancel);
    columns->show();
    EXPECT_EQ(columns->TableName, QStringLiteral("CONTACT"));
    if (TListItem* item = columns->lsvColumns->FindCaption(pick)) item->SetSelected(true);
    columns->btnOK->Click();
    columns->hide();
    return columns->ModalResult();
  };
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, Price);
  Window->Lock();
  tool->New();
  const int fact = tool->GetObjectKey();
  ASSERT_GT(fact, 0);
  const QString local = Str(fact, fkColumn);
  ASSERT_FALSE(local.isEmpty());
  pick = QStringLiteral("NAME");
  tool->btnFactRemTblColClick();
  EXPECT_EQ(Str(fact, fkTable), QStringLiteral("CONTACT"));
  EXPECT_EQ(Str(fact, fkColumn), QStringLiteral("NAME"));
  EXPECT_EQ(Int(fact, fkDataType), 3);
  EXPECT_EQ(tool->edtFactRemTblCol->Text(), QStringLiteral("NAME"));
  pick = TdlgColumnSelect::LocalStorage;
  tool->btnFactRemTblColClick();
  EXPECT_NE(Str(fact, fkTable), QStringLiteral("CONTACT"));
  EXPECT_FALSE(Str(fact, fkColumn).isEmpty());
}

}  // namespace

namespace {

// A password fact's value must never show as another fact's: the identity
// fact of a reference (shown for every object referred to) and the source of
// a lookup (copied into a plain fact) never offer one. StockItem's PinCode
// (15208) is such a fact; its ItemName (15200) is offered.
TEST_F(FactEditTest, APasswordFactIsOfferedNeitherAsAReferencesIdentityNorAsALookupsSource) {
  constexpr int StockClass = 1520, ItemName = 15200, PinCode = 15208;
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, ReferredBy);
  Window->Lock();
  ASSERT_EQ(tool->GetObjectKey(), ReferredBy);
  ASSERT_TRUE(DM->SetObjVal(FactClass, ReferredBy, fkRefClass, StockClass, QString()));
  tool->ShowDetails();
  auto offered = [&] {
    QList<int> keys;
    for (int i = 0; i < tool->cmbFactForeign->Items().Count(); ++i)
      keys << static_cast<int>(tool->cmbFactForeign->Items().Objects(i));
    return keys;
  };
  EXPECT_TRUE(offered().contains(ItemName)) << "the identity's candidates are the referred class's texts";
  EXPECT_FALSE(offered().contains(PinCode)) << "identity";

  SelectFact(tool, CustomerClass, Surname);
  ASSERT_EQ(tool->GetObjectKey(), Surname);
  ASSERT_TRUE(tool->StartUpdate(FactClass, Surname));
  ASSERT_TRUE(DM->SetObjVal(FactClass, Surname, fkDerivation, derivLookup, QString()));
  ASSERT_TRUE(DM->SetObjVal(FactClass, Surname, fkLocalFact, ReferredBy, QString()));
  tool->ShowDetails();
  EXPECT_TRUE(offered().contains(ItemName)) << "the lookup's candidates are the referred class's texts";
  EXPECT_FALSE(offered().contains(PinCode)) << "lookup";
}

}  // namespace

namespace {

// A stored fact given Soundex makes a new companion fact; Undo of the fact
// takes the companion back with it: it leaves the class and its lock, and
// Refresh and Save bring nothing of it back. Slip: the companion stays in
// the class (obsolete or not) and Save stores a fact nobody asked for.
TEST_F(FactEditTest, UndoOfAStoredFactGivenSoundexLeavesNoCompanionToSave) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, HouseholdClass, Notes);
  Window->Lock();
  ASSERT_EQ(tool->GetObjectKey(), Notes);
  const int usage = Int(Notes, fkUsage);
  tool->chkFactUsaSch->SetChecked(true);
  tool->chkFactUsaSdx->SetChecked(true);
  const int companion = tool->FindSoundexCompanion(Notes);
  ASSERT_GT(companion, 0) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(Int(Notes, fkUsage), usage);
  EXPECT_FALSE(DM->IsModified(FactClass, Notes));
  EXPECT_EQ(tool->FindSoundexCompanion(Notes), 0) << "the companion leaves the class";
  EXPECT_EQ(FactNamed(HouseholdClass, QStringLiteral("Notes_Soundex")), 0);

  Window->btnRefresh->click();
  SelectFact(tool, HouseholdClass, Notes);
  EXPECT_EQ(tool->FindSoundexCompanion(Notes), 0);
  Mark();
  Window->Commit();
  EXPECT_TRUE(Since().filter(QRegularExpression(QStringLiteral("Notes_Soundex"))).isEmpty())
      << Since().join(u'\n').toStdString();
}

}  // namespace

namespace {

// Ticking Stored Foreign Key makes the reference's link facts; Undo of the reference takes them back with it,
// for a stored reference and for one made in this session alike, and Save stores no link fact. Slip: the link
// fact stays made (or points at a reference that is gone) and Save defines it.
TEST_F(FactEditTest, UndoOfAStoredForeignKeyTickTakesItsNewLinkFactsBack) {
  constexpr int Master = 5015, MasterCode = 5303;
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, CustomerClass, Master);
  Window->Lock();
  const int usage = Int(Master, fkUsage);
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "a reference made in this session" : "a stored reference");
    SelectFact(tool, CustomerClass, Master);
    if (copy) tool->CopyObject();
    const int reference = tool->GetObjectKey();
    ASSERT_EQ(reference == Master, !copy);
    tool->chkFactUsaStorFrgnKey->SetChecked(true);
    const int link = DM->FindLinkFact(reference, MasterCode);
    ASSERT_GT(link, 0) << Shown.join(u'|').toStdString();
    EXPECT_TRUE(tool->Undo());
    EXPECT_TRUE(DM->ObjNotFound(FactClass, link));
    EXPECT_EQ(FactNamed(CustomerClass, QStringLiteral("Master_FKV_MasterCode")), 0);
    EXPECT_EQ(FactNamed(CustomerClass, QStringLiteral("Copy_of_Master_FKV_MasterCode")), 0);
  }
  EXPECT_EQ(Int(Master, fkUsage), usage);
  EXPECT_FALSE(DM->IsModified(FactClass, Master));
  Mark();
  Window->Commit();
  EXPECT_TRUE(Since().filter(QRegularExpression(QStringLiteral("FKV_MasterCode"))).isEmpty())
      << Since().join(u'\n').toStdString();
  // Another session reads every fact of the class: no link fact among them.
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
  std::vector<nqw::wire::Value> facts;
  ASSERT_EQ(other.Call("KVO_GetFullFctEx5", {W::Int(other.SessionId), W::Int(0), W::Int(CustomerClass),
                                             W::Text("RES_NULL"), W::Text("RES_NULL")},
                       &facts),
            0)
      << other.ErrorText();
  ASSERT_GT(facts.size(), 3u);
  ASSERT_GT(facts.at(3).Size(), 0u);
  for (size_t i = 0; i < facts.at(3).Size(); ++i)
    EXPECT_EQ(std::string(facts.at(3).At(i).Text()).find("FKV_MasterCode"), std::string::npos)
        << facts.at(3).At(i).Text();
  other.Logout();
}

// A stored reference with a stored link fact (Order's Customer): unticking Stored Foreign Key and Undo brings the
// link fact back current; Make Obsolete while another session holds the link fact changes neither of them and
// names the held one. Slip: the reference goes obsolete (or loses the usage) and the link fact stays current.
TEST_F(FactEditTest, AReferenceAndItsStoredLinkFactChangeAndComeBackTogether) {
  constexpr int OrderClass = 1545, OrderCustomer = 15451, OrderCustomerLink = 15452;
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, OrderClass, OrderCustomer);
  Window->Lock();
  ASSERT_EQ(tool->GetObjectKey(), OrderCustomer);
  const int usage = Int(OrderCustomer, fkUsage);
  ASSERT_TRUE(usage & 4096);
  tool->chkFactUsaStorFrgnKey->SetChecked(false);
  ASSERT_TRUE(DM->IsObsolete(FactClass, OrderCustomerLink)) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->IsObsolete(FactClass, OrderCustomerLink));
  EXPECT_FALSE(DM->IsModified(FactClass, OrderCustomerLink));
  EXPECT_FALSE(DM->IsLocked(FactClass, OrderCustomerLink));
  EXPECT_EQ(Int(OrderCustomer, fkUsage), usage);

  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(FactClass), W::Int(OrderCustomerLink)}, nullptr),
            0)
      << other.ErrorText();
  SelectFact(tool, OrderClass, OrderCustomer);
  Shown.clear();
  tool->MakeObsolete();
  EXPECT_TRUE(Shown.join(u'|').contains(
      QStringLiteral("The object %1 of class %2 is locked by factlocker.").arg(OrderCustomerLink).arg(FactClass)))
      << Shown.join(u'|').toStdString();
  EXPECT_FALSE(DM->IsObsolete(FactClass, OrderCustomer));
  EXPECT_FALSE(DM->IsModified(FactClass, OrderCustomer));
  EXPECT_FALSE(DM->IsObsolete(FactClass, OrderCustomerLink));
  other.Logout();
  Mark();
  Window->Commit();
  EXPECT_TRUE(Since().filter(QRegularExpression(QStringLiteral("^KVO_DefineFact.*1545[12]"))).isEmpty())
      << Since().join(u'\n').toStdString();
}

}  // namespace

namespace {

class FactExpiryTest : public FactEditTest {};

// An expiry the user leaves that is no period (a number without its unit, a unit without its number, a
// pasted word) is refused with "please retry": the box and the fact keep the stored expiry, unmodified,
// and Save stores what was there. Slip: the refused text taken as 0d, marked modified and saved.
TEST_F(FactExpiryTest, AnExpiryThatIsNoPeriodLeavesTheStoredOne) {
  TfrmFactDef* tool = Start();
  ASSERT_NE(tool, nullptr);
  SelectFact(tool, HouseholdClass, HouseholdSurname);
  Window->Lock();
  NewType = 2;
  tool->New();
  const int fact = tool->GetObjectKey();
  ASSERT_GT(fact, 0);
  Enter(tool, tool->edtFactName, QStringLiteral("Expiring"));
  Choose(tool, tool->cmbFactDeriv, derivDerived);  // a derived fact keeps an expiry
  Enter(tool, tool->edtFactExpDur, QStringLiteral("2w"));
  ASSERT_EQ(Str(fact, fkExpiryDuration), QStringLiteral("2w")) << Shown.join(u'|').toStdString();
  Window->Commit();
  ASSERT_FALSE(DM->IsClassLocked(FactClass)) << Shown.join(u'|').toStdString();
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "factlocker", error)) << error;
  constexpr size_t ExpiryOut = 31;  // days
  ASSERT_GT(ReadFact(other, fact).size(), ExpiryOut);
  ASSERT_EQ(ReadFact(other, fact).at(ExpiryOut).At(0).Real(), 14.0);

  SelectFact(tool, HouseholdClass, fact);
  Window->Lock();
  const struct {
    const char* Text;
    bool Pasted;  // else typed key by key
  } refused[] = {{"5", false}, {"2 5d", false}, {"later", true}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Text);
    Shown.clear();
    if (r.Pasted) {
      tool->edtFactExpDur->setFocus();
      QApplication::processEvents();
      tool->edtFactExpDur->SetText(QString::fromLatin1(r.Text));
      tool->chkFactUsaSum->setFocus();
      QApplication::processEvents();
    } else {
      Enter(tool, tool->edtFactExpDur, QString::fromLatin1(r.Text));
    }
    EXPECT_EQ(Shown, QStringList{QStringLiteral("the period entered is invalid, please retry")});
    EXPECT_EQ(Str(fact, fkExpiryDuration), QStringLiteral("2w"));
    EXPECT_EQ(tool->edtFactExpDur->Text(), QStringLiteral("2w"));
    EXPECT_FALSE(DM->IsModified(FactClass, fact));
  }
  tool->chkFactUsaSum->setFocus();
  QApplication::processEvents();
  Window->Commit();
  EXPECT_EQ(ReadFact(other, fact).at(ExpiryOut).At(0).Real(), 14.0);
  other.Logout();
}

}  // namespace

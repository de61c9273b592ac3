// Categories against a real server: the list texts, the categories attribute
// of a class, merging and the default category through the owners' update
// requests, the "Categories Maintenance" and "Add Category" dialogs, and the
// main window's register of edited category lists through commit and cancel.
#include <QApplication>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/toolkit/BaseFrame.h"
#include "src/toolkit/ListFrames.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/QvaCategories.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "toolkit/FrameTestSupport.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// The categories get a categories attribute of their own (named by the class
// definition), so the seeded categories are also the objects that carry lists.
constexpr int TagsFact = 9801, SystemCategory = 1, General = 101, Finance = 102, Marketing = 103;

// A tool window over the categories: nothing but the lock protocol of the base.
class TfrmCategoryTool : public TfrmMaint {
 public:
  using TfrmMaint::TfrmMaint;
  int GetClassKey() override { return CategoryClass; }
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
};

QStringList Items(const TListBox* list) {
  QStringList items;
  for (int i = 0; i < list->Count(); ++i) items << list->Strings(i);
  return items;
}

void Select(TListBox* list, const QStringList& names) {
  list->clearSelection();
  for (int i = 0; i < list->Count(); ++i)
    if (names.contains(list->Strings(i))) list->item(i)->setSelected(true);
}

TEST(CategoryText, StripAndWrapTrimTheTextAndItsDelimiters) {
  struct Case {
    const char *text, *stripped, *wrapped;
  };
  const Case cases[] = {
      {" ,,A,B,, ", "A,B", ",,,A,B,,,"},
      {"  A,B  ", "A,B", ",A,B,"},
      {"A , B", "A , B", ",A , B,"},  // blanks inside stay
      {", A ,", " A ", ",, A ,,"},     // only blanks outside the delimiters go
      {"   ", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripCategoryDelimiters(QString::fromLatin1(c.text)), QString::fromLatin1(c.stripped)) << c.text;
    EXPECT_EQ(WrapCategoryDelimiters(QString::fromLatin1(c.text)), QString::fromLatin1(c.wrapped)) << c.text;
  }
}

class CategoriesTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "editor", 1);
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 9801, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (2, 9801, 20001, 'CategoryTags'), (2, 9801, 20002, 'Tags'), (2, 9801, 20003, 3),"
             " (2, 9801, 20014, 170), (2, 9801, 20015, 3), (1, 170, 10052, 9801),"
             " (170, 101, 9801, ' ,B,A, '), (170, 102, 9801, 'Marketing');");
  }

  void SetUp() override {
    YesAnswer = mrYes;
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")}));
    Shown.clear();
  }

  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
  }

  // The categories dialogs go to OnDialog (Cancel where it has nothing).
  int Answer(const DialogRequest& r) override {
    if (r.Kind == QLatin1String("QvafrmCategories") || r.Kind == QLatin1String("QvafrmAddCategory")) {
      const auto it = OnDialog.find(r.Kind);
      return it == OnDialog.end() ? int(mrCancel) : it->second(r);
    }
    return MainWindowServerTest::Answer(r);
  }

  QString Stored(int objKey) {
    QString text;
    GetDataMan()->GetObjStrVal(CategoryClass, objKey, TagsFact, text);
    return text;
  }

  TfrmCategoryTool* OpenTool() {
    int key = 0;
    return TfrmMaint::Create<TfrmCategoryTool>(Window.get(), CategoryClass, 0, key, {mmTool});
  }

  std::map<QString, std::function<int(const DialogRequest&)>> OnDialog;
};

TEST_F(CategoriesTest, TheCategoriesAttributeComesFromTheTableElseFromTheClassDefinition) {
  const std::pair<int, int> cases[] = {
      {1, 10056}, {2, 20042}, {50, 999}, {168, 12}, {173, 1260},  // the table
      {CategoryClass, TagsFact},                                  // its class definition names one
      {70, 0},                                                    // the icons have none
  };
  for (const auto& [classKey, attr] : cases) EXPECT_EQ(GetCategoriesFactKey(classKey), attr) << classKey;
}

TEST_F(CategoriesTest, MergeAddsWhatIsMissingAndSortsOnlyThen) {
  struct Case {
    int classKey, objKey;
    const char *added, *merged;
  };
  const Case cases[] = {
      {CategoryClass, General, "a", ""},  // present without regard to case: nothing to write
      {CategoryClass, General, "b,A", ""},
      {CategoryClass, General, "C", ",A,B,C,"},  // in the stored form, as the other writers keep lists
      {CategoryClass, General, ",c, D ,", ",A,B,c,D,"},
      {CategoryClass, General, "", ""},
      {CategoryClass, Marketing, "General", ",General,"},  // nothing stored
      {70, 1, "General", ""},                            // a class without categories
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeCategories(c.classKey, c.objKey, QString::fromLatin1(c.added), 0), QString::fromLatin1(c.merged))
        << c.objKey << " + " << c.added;

  TListBox list;
  list.Add(QStringLiteral("stale"));
  FillCategoryListBox(&list, CategoryClass, General);
  EXPECT_EQ(Items(&list), (QStringList{"B", "A"}));
  FillCategoryListBox(&list, CategoryClass, Marketing);
  EXPECT_TRUE(Items(&list).isEmpty());
  FillCategoryListBox(nullptr, CategoryClass, General);
}

TEST_F(CategoriesTest, TheDefaultCategoryIsWrittenOnlyWhenTheOwnerGrantsTheUpdate) {
  DefaultCategory = QStringLiteral("General");
  TRDataMan* dm = GetDataMan();
  std::unique_ptr<TfrmCategoryTool> tool(OpenTool());
  TListFrame refusingFrame, grantingFrame;
  TScriptedController refuses(0), grants(1), outdated(2);
  refusingFrame.Controllers = {&refuses};
  grantingFrame.Controllers = {&grants};
  QObject stranger;
  TListBox list;

  // Refused: the tool window is not locked, a frame's controller says no, an unknown owner.
  for (QObject* owner : {static_cast<QObject*>(tool.get()), static_cast<QObject*>(&refusingFrame), &stranger}) {
    EXPECT_FALSE(ApplyDefaultCategory(owner, &list, CategoryClass, Finance));
    EXPECT_EQ(Stored(Finance), QStringLiteral("Marketing"));
    EXPECT_FALSE(dm->IsModified(CategoryClass, Finance));
  }
  TListFrame outdatedFrame;
  outdatedFrame.Controllers = {&outdated};
  EXPECT_FALSE(ApplyDefaultCategory(&outdatedFrame, &list, CategoryClass, Finance));
  EXPECT_EQ(Stored(Finance), QStringLiteral("Marketing"));

  // An object confirmed in the dialog, or no default: nothing to do.
  tool->LockRequested();
  Window->CategoryEdits()[CategoryClass].insert(Finance);
  EXPECT_TRUE(TQvafrmCategories::IsCategoryEdited(CategoryClass, Finance));
  EXPECT_TRUE(ApplyDefaultCategory(tool.get(), &list, CategoryClass, Finance));
  EXPECT_EQ(Stored(Finance), QStringLiteral("Marketing"));
  Window->CategoryEdits().clear();
  DefaultCategory.clear();
  EXPECT_TRUE(ApplyDefaultCategory(tool.get(), &list, CategoryClass, Finance));
  EXPECT_EQ(Stored(Finance), QStringLiteral("Marketing"));
  DefaultCategory = QStringLiteral("General");

  // A default the object holds already (in another case) needs no update: nothing is asked or written.
  DefaultCategory = QStringLiteral("b");
  EXPECT_TRUE(ApplyDefaultCategory(&refusingFrame, &list, CategoryClass, General));
  EXPECT_EQ(Stored(General), QStringLiteral(" ,B,A, "));
  EXPECT_FALSE(dm->IsModified(CategoryClass, General));
  DefaultCategory = QStringLiteral("General");

  // Granted: by the locked tool window, a frame, and a controller without asking it.
  EXPECT_TRUE(ApplyDefaultCategory(tool.get(), &list, CategoryClass, Finance));
  EXPECT_EQ(Stored(Finance), QStringLiteral(",General,Marketing,"));
  EXPECT_TRUE(dm->IsModified(CategoryClass, Finance));
  EXPECT_EQ(Items(&list), (QStringList{"General", "Marketing"}));
  EXPECT_TRUE(ApplyDefaultCategory(&grantingFrame, nullptr, CategoryClass, Marketing));
  EXPECT_EQ(Stored(Marketing), QStringLiteral(",General,"));
  EXPECT_TRUE(ApplyDefaultCategory(&refuses, nullptr, CategoryClass, General));
  EXPECT_EQ(refuses.Asked, 1);  // only the refusing frame above asked it
  EXPECT_EQ(Stored(General), QStringLiteral(",A,B,General,"));

  // Granted, but another session holds the object: the write is refused and reported.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "editor", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {WireSession::Int(other.OperatorId), WireSession::Int(CategoryClass),
                                          WireSession::Int(SystemCategory)}, nullptr),
            0)
      << other.ErrorText();
  EXPECT_FALSE(ApplyDefaultCategory(&grants, nullptr, CategoryClass, SystemCategory));
  EXPECT_EQ(Stored(SystemCategory), QString());
  other.Logout();
}

TEST_F(CategoriesTest, AssignAndRemoveKeepSystemCategoriesAndTheRegisterLastsUntilCancel) {
  QStringList shownOffered, shownAssigned;
  OnDialog[QStringLiteral("QvafrmCategories")] = [&](const DialogRequest& r) {
    auto* form = static_cast<TQvafrmCategories*>(r.Dialog);
    shownOffered = Items(form->lbxAvailCateg);
    shownAssigned = Items(form->lbxCateg);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Categories Maintenance"));
    // OK and Cancel are equally wide and centred.
    EXPECT_EQ(form->btnOK->width(), form->btnCancel->width());
    EXPECT_EQ(form->btnOK->x() + form->btnOK->width() + 5, form->width() / 2);
    EXPECT_EQ(form->btnCancel->x(), form->width() / 2 + 5);
    EXPECT_EQ(form->btnOK->text(), QStringLiteral("OK"));

    Select(form->lbxCateg, {"System", "Finance", "Gone"});
    form->btnRemoveCateg->Click();
    EXPECT_EQ(Items(form->lbxCateg), QStringList{"System"});
    EXPECT_EQ(Items(form->lbxAvailCateg), (QStringList{"Finance", "General", "Marketing"}));
    EXPECT_TRUE(form->lbxAvailCateg->item(0)->isSelected());  // Finance came back selected

    Select(form->lbxAvailCateg, {"General", "Marketing"});
    form->btnAssignCateg->Click();
    EXPECT_EQ(Items(form->lbxCateg), (QStringList{"General", "Marketing", "System"}));
    EXPECT_EQ(Items(form->lbxAvailCateg), QStringList{"Finance"});
    EXPECT_TRUE(form->lbxAvailCateg->item(0)->isSelected());
    // A double click on the assigned list moves its selection back.
    Select(form->lbxCateg, {"Marketing"});
    emit form->lbxCateg->itemDoubleClicked(form->lbxCateg->item(1));
    EXPECT_EQ(Items(form->lbxCateg), (QStringList{"General", "System"}));
    EXPECT_TRUE(form->grab().save(ScreenshotPath(QStringLiteral("categories-maintenance.png"))));
    return int(mrOk);
  };
  QStringList result;
  {
    TQvafrmCategories form(Window.get());
    EXPECT_EQ(form.EditCategories({"Finance", "System", "Gone"}, result, 50, 40715), mrOk);
  }
  EXPECT_EQ(shownOffered, (QStringList{"General", "Marketing"}));  // neither assigned nor system
  EXPECT_EQ(shownAssigned, (QStringList{"Finance", "Gone", "System"}));
  EXPECT_EQ(result, (QStringList{"General", "System"}));
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("System"))) << Shown[0].toStdString();
  EXPECT_TRUE(TQvafrmCategories::IsCategoryEdited(50, 40715));
  EXPECT_FALSE(TQvafrmCategories::IsCategoryEdited(50, 40716));
  EXPECT_FALSE(TQvafrmCategories::IsCategoryEdited(-1, 40715));

  // Cancelling the dialog records nothing; cancelling the edits empties the register.
  OnDialog.clear();
  {
    TQvafrmCategories form(Window.get());
    EXPECT_EQ(form.EditCategories({}, result, 50, 40716), mrCancel);
  }
  EXPECT_FALSE(TQvafrmCategories::IsCategoryEdited(50, 40716));
  Window->Cancel();
  EXPECT_FALSE(TQvafrmCategories::IsCategoryEdited(50, 40715));
}

TEST_F(CategoriesTest, RefusedNamesKeepTheDialogOpenAndCancelDeletesTheNewObject) {
  int created = 0;
  QStringList outcomes;
  OnDialog[QStringLiteral("QvafrmAddCategory")] = [&](const DialogRequest& r) {
    auto* form = static_cast<TQvafrmAddCategory*>(r.Dialog);
    const char* names[] = {"   ", "1abc", "a b", "general"};
    for (const char* name : names) {
      Shown.clear();
      form->edtNewCateg->SetText(QString::fromLatin1(name));
      form->btnOK->Click();
      EXPECT_EQ(form->ModalResult(), mrNone) << name;
      outcomes << (Shown.isEmpty() ? QStringLiteral("-") : Shown.join(QLatin1Char('|')));
    }
    created = form->NewObj;
    return int(mrCancel);
  };
  OnDialog[QStringLiteral("QvafrmCategories")] = [](const DialogRequest& r) {
    static_cast<TQvafrmCategories*>(r.Dialog)->btnAddCategAvail->Click();
    return int(mrCancel);
  };
  QStringList result;
  {
    TQvafrmCategories form(Window.get());
    form.EditCategories({}, result, 50, 40715);
  }
  ASSERT_EQ(outcomes.size(), 4);
  EXPECT_EQ(outcomes[0], QStringLiteral("-"));  // a blank name does nothing
  EXPECT_TRUE(outcomes[1].contains(QStringLiteral("1abc is not a valid name"))) << outcomes[1].toStdString();
  EXPECT_TRUE(outcomes[2].contains(QStringLiteral("a b is not a valid name"))) << outcomes[2].toStdString();
  EXPECT_EQ(outcomes[3], QStringLiteral("Error: Duplicated Name."));

  // The object made for the first real attempt is gone, and a commit sends nothing of it.
  ASSERT_GT(created, 0);
  TRDataMan* dm = GetDataMan();
  EXPECT_TRUE(dm->ObjNotFound(CategoryClass, created));
  const qsizetype mark = FServer->CallLog().size();
  Window->Commit();
  const QStringList calls = FServer->CallLog().mid(mark);
  EXPECT_FALSE(calls.filter(QStringLiteral("TX_COMMIT")).isEmpty()) << calls.join('\n').toStdString();
  EXPECT_TRUE(calls.filter(QStringLiteral("KVO_DefineFBEx")).isEmpty()) << calls.join('\n').toStdString();
  EXPECT_EQ(CountRows(FServer->DbFile(),
                      "SELECT count(*) FROM objects WHERE class_key = 170 AND object_key = " + std::to_string(created)),
            0);
}

TEST_F(CategoriesTest, ANewCategoryIsAssignedCommittedAndReadInTheNextSession) {
  OnDialog[QStringLiteral("QvafrmAddCategory")] = [](const DialogRequest& r) {
    auto* form = static_cast<TQvafrmAddCategory*>(r.Dialog);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Add Category"));
    form->edtNewCateg->SetText(QStringLiteral("  Logistics_2 "));
    form->edtDescription->SetText(QStringLiteral("Goods in and out"));
    EXPECT_TRUE(form->grab().save(ScreenshotPath(QStringLiteral("add-category.png"))));
    form->btnOK->Click();
    return form->ModalResult();
  };
  int newKey = 0;
  OnDialog[QStringLiteral("QvafrmCategories")] = [&](const DialogRequest& r) {
    auto* form = static_cast<TQvafrmCategories*>(r.Dialog);
    form->btnAddCategAssig->Click();
    const int row = Items(form->lbxCateg).indexOf(QStringLiteral("Logistics_2"));
    EXPECT_GE(row, 0);
    if (row >= 0) newKey = static_cast<int>(form->lbxCateg->Objects(row));
    return int(mrOk);
  };
  QStringList result;
  {
    TQvafrmCategories form(Window.get());
    ASSERT_EQ(form.EditCategories({"Finance"}, result, CategoryClass, Finance), mrOk);
  }
  EXPECT_EQ(result, (QStringList{"Finance", "Logistics_2"}));
  ASSERT_GT(newKey, 0);
  EXPECT_TRUE(TQvafrmCategories::IsCategoryEdited(CategoryClass, Finance));

  Window->Commit();
  EXPECT_FALSE(TQvafrmCategories::IsCategoryEdited(CategoryClass, Finance));

  // Another session reads what the dialog wrote.
  GetDataMan()->ReleaseAll(true);
  Window.reset();
  QvgNQW()->nqwDisconnect();
  ResetGlobals();
  LogIn({QStringLiteral("-nss")});
  TRDataMan* dm = GetDataMan();
  dm->ReloadNames(CategoryClass);
  EXPECT_EQ(dm->FindObjByName(CategoryClass, QStringLiteral("Logistics_2"), true), newKey);
  QString code, description;
  dm->GetObjStrVal(CategoryClass, newKey, 996, code);
  dm->GetObjStrVal(CategoryClass, newKey, 989, description);
  EXPECT_EQ(code, QStringLiteral("Logistics_2"));
  EXPECT_EQ(description, QStringLiteral("Goods in and out"));
  EXPECT_EQ(dm->GetObjIntVal(CategoryClass, newKey, 994), 2);
  EXPECT_FALSE(dm->IsSystemObject(CategoryClass, newKey, true));
}

}  // namespace

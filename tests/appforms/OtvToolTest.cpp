// The OTV Function Tool through the real main window against the server: the
// four pages and their searches, the name, result type and call type writes,
// New, Copy, Restore, the filters and the row limit, a session's edits read
// back by the next one, files and the script editor; screenshots.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "src/appforms/ConfigLoomstead.h"
#include "src/appforms/OtvDatePicker.h"
#include "src/appforms/OtvFunctionController.h"
#include "src/appforms/OtvFunctionDetails.h"
#include "src/appforms/OtvFunctionFrames.h"
#include "src/appforms/QvaFrmOtvFunction.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RDataMan.h"
#include "stubs/StubTestSupport.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "MainWindowEnvironment.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace otv;
// Starter functions: built-in 1 Abs#, 2 Upper$, 3 RaiseError&; CX 101 Total#,
// 102 CheckCreditLimit&, 103 RemoteRate# (synchronous); DQ 104 TariffBand$;
// obsolete 105 OldDiscount#.
constexpr int Abs = 1, Total = 101, Credit = 102, RemoteRate = 103, Tariff = 104, OldDiscount = 105;

class OtvToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterOtvFunctionTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(FunctionClass, {});
    QLocale::setDefault(QLocale::c());
  }

  int Answer(const DialogRequest& r) override {
    if (OnDialog) {
      const int answer = OnDialog(r);
      if (answer != mrNone) return answer;
    }
    return MainWindowServerTest::Answer(r);
  }

  TfrmOTVFunction* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Mark();
    Window->CreateConfigTool(FunctionClass, 0, 0);
    auto* tool = dynamic_cast<TfrmOTVFunction*>(Window->ActiveConfigTool());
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
  void Lock(TfrmOTVFunction* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static TTreeNode* Node(TTreeView* tree, const QString& text) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == text) return n;
    return nullptr;
  }
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  static void Select(TTreeView* tree, const QString& text) {
    TTreeNode* node = Node(tree, text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    tree->SetSelected(node);
    QApplication::processEvents();
  }
  // Types into a field and leaves it for the key field, which writes it.
  static void TypeAndLeave(TOTVFunctionDetailsFrame* d, QWidget* field, const QString& text) {
    Focus(field);
    if (auto* edit = dynamic_cast<TEdit*>(field)) edit->SetText(text);
    Focus(d->edtKey);
  }
  static void ChooseAndLeave(TOTVFunctionDetailsFrame* d, TComboBox* combo, int value) {
    Focus(combo);
    const int i = combo->Items().IndexOfObject(value);
    ASSERT_GE(i, 0) << value;
    combo->SetItemIndex(i);
    if (combo->OnChange) combo->OnChange(combo);
    Focus(d->edtKey);
  }
  static void ShowPage(TOTVFunctionTreeListFrame* tree, int page) {
    QTabBar* tabs = tree->pgcListView->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QApplication::processEvents();
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Sent(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // The search keys (and parameter lists) of the searches run since the mark.
  QStringList Searches() const {
    QStringList out;
    static const QRegularExpression key(QStringLiteral(" 2=(\\d+) 3=\\d+ 4=(\\[[^\\]]*\\]) 5=(\\[[^\\]]*\\])"));
    for (const QString& line : Sent(QStringLiteral("KPL_ExecSearch"))) {
      const QRegularExpressionMatch m = key.match(line);
      out << (m.captured(2) == QStringLiteral("[]") ? m.captured(1) : m.captured(1) + m.captured(3));
    }
    return out;
  }
  QString Str(int key, int fact) {
    QString s;
    DM->GetObjStrVal(FunctionClass, key, fact, s);
    return s;
  }

  TRDataMan* DM = nullptr;
  std::function<int(const DialogRequest&)> OnDialog;
  qsizetype FMark = 0;
};

TEST_F(OtvToolTest, ThePagesListThroughTheirSearches) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("OTV Function Tool"));
  EXPECT_EQ(tool->height(), 600);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  ASSERT_NE(tree, nullptr);
  QStringList captions;
  for (int i = 0; i < tree->pgcListView->PageCount(); ++i) captions << tree->pgcListView->Pages(i)->Caption();
  EXPECT_EQ(captions, (QStringList{"CX", "CX Built-in", "DQ", "Obsolete"}));
  EXPECT_EQ(Texts(tree->tvCurrentTree), (QStringList{"CheckCreditLimit&", "RemoteRate#", "Total#"}));
  EXPECT_EQ(Searches(), QStringList{"10"}) << Sent("KPL_ExecSearch").join(u'\n').toStdString();
  ShowPage(tree, 1);
  ShowPage(tree, 2);
  ShowPage(tree, 3);
  ShowPage(tree, 0);
  EXPECT_EQ(Searches(), (QStringList{"10", "12", "11", "13"}));
  EXPECT_EQ(Texts(tree->tvBuiltinTree), (QStringList{"Abs#", "RaiseError&", "Upper$"}));
  EXPECT_EQ(Texts(tree->tvDQTree), QStringList{"TariffBand$"});
  EXPECT_EQ(Texts(tree->tvObsoleteTree), QStringList{"OldDiscount#"});
  // The details of the selected function.
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Select(tree->tvCurrentTree, QStringLiteral("Total#"));
  EXPECT_EQ(d->edtName->Text(), QStringLiteral("Total#"));
  // The memos show line ends as line feeds.
  EXPECT_EQ(d->mmoDefinition->Text(), QStringLiteral("# Adds two numbers.\nTotal#(a, b) = { a + b }\n"));
  EXPECT_EQ(d->mmoDefMain->Text(), d->mmoDefinition->Text());
  EXPECT_EQ(d->cmbResultType->Text(), QStringLiteral("Double"));
  EXPECT_EQ(d->cmbEnvironment->Text(), QStringLiteral("CX"));
  EXPECT_EQ(d->edtLastModUser->Text(), QStringLiteral("admin"));
  EXPECT_EQ(d->cmbSecurityGroup->Text(), QStringLiteral("Administrators"));
  EXPECT_TRUE(d->edtName->ReadOnly());  // not locked
}

}  // namespace

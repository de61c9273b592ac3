// The tools with windows of their own, opened from the main window on a
// screen of 1280 x 800 (the offscreen platform given the work area a desktop
// panel leaves of that screen): each
// window lies on the screen, fits below the main window on a desktop's work
// area, and every page of it shows whole: no control cut off by what holds
// it, no value, grid heading, tab or tree node cut by its room and no detail
// pane scrolling sideways; F1 anywhere in a tool opens that tool's help page.
// Pictures of every page go to build/screenshots (tool-<name>-<page>.png).
#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QHeaderView>
#include <QTableView>
#include <QTabWidget>
#include <QTreeView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "src/shared/global/VantorRegistry.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/app/QvaWebPage.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/data/RDataMan.h"
#include "platform/vcl/ComCtrls.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/calendar/CalendarTool.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "src/tools/message/FrmMessage.h"
#include "src/tools/notification/NotifyTool.h"
#include "src/tools/parameter/ParamTool.h"
#include "src/tools/prompt/PromptTool.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "src/tools/search/SearchDefinition.h"
#include "src/tools/search/SearchTool.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "src/tools/icon/IconTool.h"
#include "src/tools/image/ImageTool.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/mergedef/MergeDefTool.h"
#include "src/tools/map/MapTool.h"
#include "src/tools/audit/AuditTool.h"
#include "src/tools/user/UserTool.h"
#include "src/tools/escalation/EscalationTool.h"
#include "src/toolkit/FrameMaint.h"
#include "src/toolkit/Maint.h"
#include "support/MainWindowEnvironment.h"
#include "support/MouseDrag.h"
#include "stubs/StubTestSupport.h"
#include "support/WireSession.h"
#include "support/EveryTool.h"
#include "support/Screenshots.h"
#include "support/ToolObjects.h"

namespace {

// Before the environment makes the application: the platform with the screen.
[[maybe_unused]] const bool gScreen = [] {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LOOMSTEAD_SCREEN_CONFIG);
  return true;
}();
[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int BuilderLayout = 49001;  // a starter layout of the layout builder's class

struct Tool {
  int Key;
  const char* Name;      // of the pictures
  const char* HelpPage;  // that F1 opens
};
const Tool kTools[] = {
    {1, "class-data", "class-data-tool.htm"},          {2, "fact", "fact-tool.htm"},
    {3, "interface-design", "interface-design-tool.htm"}, {21, "business-rule", "business-rule-tool.htm"},
    {22, "validation", "validation-tool.htm"},        {25, "trigger", "trigger-tool.htm"},
    {164, "otv-function", "otv-function-tool.htm"},   {7, "search", "search-tool.htm"},
    {8, "parameter", "parameter-tool.htm"},           {31, "user-prompt", "user-prompt-tool.htm"},
    {9, "calendar", "calendar-tool.htm"},             {50, "message", "message-tool.htm"},
    {153, "menu", "menu-tool.htm"},                   {66, "scripting", "scripting-tool.htm"},
    {149, "notification", "notification-tool.htm"},   {28, "workflow", "workflow-tool.htm"},
    {70, "icon", "icon-tool.htm"},                     {69, "image", "image-tool.htm"},
    {29, "status", "status-tool.htm"},                 {10, "merge-definition", "merge-definition-tool.htm"},
    {24, "import-export-map", "import-export-map-tool.htm"}, {171, "auditing", "auditing-tool.htm"},
    {56, "user", "user-tool.htm"},                     {65, "escalation", "escalation-tool.htm"},
};

QString Where(const QWidget* w) {
  const QRect g = w->geometry();
  return QStringLiteral("%1 (%2,%3 %4x%5 in %6x%7)")
      .arg(w->objectName())
      .arg(g.x())
      .arg(g.y())
      .arg(g.width())
      .arg(g.height())
      .arg(w->parentWidget()->width())
      .arg(w->parentWidget()->height());
}

// Inside a scroll area, or a part that scrolls sideways by design ("scrollsSideways").
bool Scrolled(const QWidget* w, const QWidget* window) {
  if (w->property("scrollsSideways").toBool()) return true;
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (p->objectName() == QLatin1String("qt_scrollarea_viewport") || qobject_cast<const QTabBar*>(p)) return true;
  return false;
}

// What a grid's columns take.
int GridWidth(const QTableView* grid) {
  int width = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0;
  for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
    if (!grid->isColumnHidden(c)) width += grid->columnWidth(c);
  return width;
}

// A caption that does not fit its control.
bool Squeezed(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return !label->wordWrap() && label->pixmap().isNull() && w->width() < label->minimumSizeHint().width();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
    return !button->text().isEmpty() && w->width() < text + 4;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) return w->width() < combo->minimumSizeHint().width();
  // A shown value: a field's text, or for an empty date field the date and
  // time the server sends (the starter objects carry none).
  if (const auto* edit = qobject_cast<const QLineEdit*>(w); edit && edit->echoMode() == QLineEdit::Normal) {
    const bool date = w->objectName().startsWith(QLatin1String("edtLastMod")) && !w->objectName().endsWith(QLatin1String("User"));
    const QString text = edit->text().isEmpty() && date ? QStringLiteral("30 May 2026 23:58:58") : edit->text();
    // A field for a name or longer text shows at least a short name whole ("MenuNew1").
    const int shortName = edit->isReadOnly() || edit->maxLength() < 16 ? 0 : 15 * edit->fontMetrics().averageCharWidth();
    return std::max(edit->fontMetrics().horizontalAdvance(text), shortName) > edit->width() - 8;
  }
  return false;
}

// Grid headings narrower than their captions and a gap that tells them from
// the next: a gap no wider than a word space runs two headings together.
QStringList CutHeadings(const QTableView* grid) {
  QStringList cut;
  const QHeaderView* header = grid->horizontalHeader();
  if (!header->isVisible()) return cut;
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int gap = header->fontMetrics().averageCharWidth();
  for (int c = 0; c < header->count(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    const QString text = grid->model()->headerData(c, Qt::Horizontal).toString();
    if (!text.isEmpty() && header->sectionSize(c) < header->fontMetrics().horizontalAdvance(text) + margin + gap)
      cut << QStringLiteral("heading cut: %1 \"%2\" %3 wide").arg(grid->objectName(), text).arg(header->sectionSize(c));
  }
  return cut;
}

// Tree nodes shown elided ("...") in their column.
QStringList ElidedNodes(QTreeView* tree) {
  QStringList cut;
  for (QModelIndex index = tree->indexAt(QPoint(1, 1)); index.isValid(); index = tree->indexBelow(index)) {
    const QRect shown = tree->visualRect(index);
    if (shown.top() > tree->viewport()->height()) break;
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.font = tree->font();
    option.decorationSize = tree->iconSize();
    option.features = QStyleOptionViewItem::HasDisplay;
    const int needs = tree->itemDelegateForIndex(index)->sizeHint(option, index).width();
    if (shown.left() + needs > tree->viewport()->width() && tree->horizontalScrollBar()->maximum() == 0)
      cut << QStringLiteral("node elided: %1 \"%2\"").arg(tree->objectName(), index.data().toString());
  }
  return cut;
}

// Tabs that their bar cannot show whole: scrolled out of sight or squeezed.
QStringList CutTabs(const QTabBar* bar) {
  QStringList cut;
  for (int i = 0; i < bar->count(); ++i) {
    if (!bar->isTabVisible(i)) continue;
    const QRect tab = bar->tabRect(i);
    const int text = bar->fontMetrics().horizontalAdvance(QString(bar->tabText(i)).remove(QLatin1Char('&')));
    if (!bar->rect().contains(tab) || tab.width() < text + 8)
      cut << QStringLiteral("tab cut: %1 \"%2\"").arg(bar->parentWidget()->objectName(), bar->tabText(i));
  }
  return cut;
}

// The height of a widget's part that its window shows, its holders' clipping included.
int ShownHeight(const QWidget* w, const QWidget* window) {
  QRect shown = w->rect();
  for (const QWidget* p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
    shown.translate(p->pos());
    shown &= p->parentWidget()->rect();
  }
  return std::max(0, shown.height());
}

// What the window cuts of its named controls: one cut off by the widget that
// holds it, a caption, heading, tab, tree node, choice or value squeezed below
// what it needs, a pane or grid that scrolls sideways though the window could
// be wider, a page or grid that scrolls down or shows under three rows though
// the window could grow to roomHeight. What a scroll area holds scrolls: it is
// not cut off, only its captions, values and grids are checked.
QStringList CutControls(QWidget* window, int roomHeight) {
  QStringList cut;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (!w->isVisible() || w->isWindow() || name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    // What scrolls still shows its captions and values whole.
    if (Squeezed(w)) cut << QStringLiteral("squeezed: ") + Where(w);
    if (auto* grid = qobject_cast<QTableView*>(w)) cut += CutHeadings(grid);
    if (auto* tree = qobject_cast<QTreeView*>(w)) cut += ElidedNodes(tree);
    if (auto* pages = qobject_cast<QTabWidget*>(w); pages && pages->tabBar()->isVisible()) cut += CutTabs(pages->tabBar());
    // A grid scrolls sideways only in a window as wide as the screen, in scrolled content too. A grid shows three rows where the window could grow to show them.
    if (auto* grid = qobject_cast<QTableView*>(w); grid && !grid->property("scrollsSideways").toBool()) {
      const int room = window->screen()->availableGeometry().width() - (window->frameGeometry().width() - window->width());
      if (grid->horizontalScrollBar()->isVisible() && window->width() < room)
        cut << QStringLiteral("scrolls sideways: %1 lacks %2").arg(Where(w)).arg(GridWidth(grid) - grid->viewport()->width());
      if (grid->verticalScrollBar()->isVisible() && window->height() < roomHeight)
        cut << QStringLiteral("scrolls down: %1 with %2 px to spare below").arg(Where(w)).arg(roomHeight - window->height());
      const int rows = ShownHeight(grid->viewport(), window) / grid->verticalHeader()->defaultSectionSize();
      if (rows < 3 && grid->maximumHeight() > grid->minimumHeight() && window->height() < roomHeight)
        cut << QStringLiteral("%1 rows shown: %2 with %3 px to spare below").arg(rows).arg(Where(w)).arg(roomHeight - window->height());
    }
    // A page that scrolls though the window could grow to show it.
    if (auto* area = qobject_cast<QScrollArea*>(w);
        area && area->verticalScrollBar()->isVisible() && window->height() < roomHeight)
      cut << QStringLiteral("scrolls down: %1 with %2 px to spare below").arg(Where(w)).arg(roomHeight - window->height());
    if (Scrolled(w, window)) continue;
    if (!w->parentWidget()->rect().contains(w->geometry())) cut << QStringLiteral("cut off: ") + Where(w);
    if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isVisible() &&
                                                   area->widget()->width() > area->viewport()->width())
      cut << QStringLiteral("scrolls sideways: %1 holds %2").arg(Where(w)).arg(area->widget()->width());
  }
  return cut;
}

// Every page of the scope's outermost page controls in turn, and the pages
// inside those; at is called on each page shown, with the captions leading to it.
void WalkPages(QWidget* scope, const QString& path, const std::function<void(const QString&)>& at) {
  QList<QTabWidget*> outermost;
  for (QTabWidget* t : scope->findChildren<QTabWidget*>()) {
    if (!t->isVisible()) continue;
    bool nested = false;
    for (QWidget* p = t->parentWidget(); p && p != scope; p = p->parentWidget())
      if (qobject_cast<QTabWidget*>(p)) nested = true;
    if (!nested) outermost << t;
  }
  if (outermost.isEmpty()) {
    at(path);
    return;
  }
  for (QTabWidget* t : outermost) {
    const int was = t->currentIndex();
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isTabVisible(i) || !t->isTabEnabled(i)) continue;
      Choose(t, i);
      QString caption = t->tabText(i).remove(QLatin1Char('&')).toLower();
      caption.replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char('/'));
      WalkPages(t->widget(i), path.isEmpty() ? caption : path + QLatin1Char('-') + caption, at);
    }
    Choose(t, was);
  }
}

// The window's pages checked and pictured; answers what is cut, by page.
QStringList CheckPages(QWidget* window, const QString& name, int roomHeight) {
  QStringList faults;
  WalkPages(window, QString(), [&](const QString& page) {
    for (const QString& c : CutControls(window, roomHeight)) faults << name + QLatin1Char(' ') + page + QStringLiteral(": ") + c;
    const QRect frame = window->frameGeometry();
    if (!window->screen()->availableGeometry().contains(frame))
      faults << QStringLiteral("%1 %2: off the screen at %3,%4 %5x%6")
                    .arg(name, page)
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(frame.width())
                    .arg(frame.height());
    const QString file = QStringLiteral("tool-%1%2.png").arg(name, page.isEmpty() ? QString() : QLatin1Char('-') + page);
    window->grab().save(ScreenshotPath(file));
  });
  return faults;
}

// The objects whose pages are shown: each node at the top of the window's
// current tree and the first node under each (a class and its first fact, a
// section and its first view, and the like).
QList<TTreeNode*> SampleNodes(QWidget* window) {
  TTreeView* tree = CurrentTree(window);
  QList<TTreeNode*> nodes;
  if (!tree) return nodes;
  for (TTreeNode* top = tree->Items().GetFirstNode(); top; top = top->GetNextSibling()) {
    nodes << top;
    top->SetExpanded(true);
    QCoreApplication::processEvents();
    if (TTreeNode* first = top->GetFirstChild()) nodes << first;
  }
  return nodes;
}

// Every page for each sample object, checked and pictured.
QStringList CheckToolPages(QWidget* window, const QString& name, int roomHeight) {
  QStringList faults = CheckPages(window, name, roomHeight);
  TTreeView* tree = CurrentTree(window);
  // An object whose pages are those of one before adds nothing.
  QSet<QStringList> walked;
  int n = 0;
  for (TTreeNode* node : SampleNodes(window)) {
    tree->SetSelected(node);
    QCoreApplication::processEvents();
    QStringList pages;
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
      for (int i = 0; i < t->count(); ++i)
        if (t->isVisible() && t->isTabVisible(i)) pages << t->objectName() + QLatin1Char('/') + t->tabText(i);
    ++n;
    if (walked.contains(pages)) continue;
    walked.insert(pages);
    faults += CheckPages(window, QStringLiteral("%1-%2").arg(name).arg(n), roomHeight);
  }
  return faults;
}

// The named control shown in the window that lies deepest in what holds it,
// so inside the shown page rather than in the window's frame or status bar.
QWidget* Deepest(QWidget* window) {
  QWidget* deepest = window;
  int most = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window || w->objectName().isEmpty() ||
        w->objectName().startsWith(QLatin1String("qt_")))
      continue;
    int depth = 0;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) ++depth;
    if (depth >= most) {
      most = depth;
      deepest = w;
    }
  }
  return deepest;
}

std::string ShownHelpPage() {
  return QvafrmWebPage ? QFileInfo(LocalPath(QvafrmWebPage->URL())).fileName().toStdString() : std::string();
}


// The shown field that holds the object's name or description, once writable.
TEdit* NameField(QWidget* tool) {
  for (const char* ending : {"DisplayName", "Description", "Desc", "Name"})
    for (TEdit* edit : tool->findChildren<TEdit*>(QRegularExpression(QStringLiteral("^edt.*%1$").arg(QLatin1String(ending)))))
      if (edit->isVisible() && edit->isEnabled() && !edit->ReadOnly()) return edit;
  return nullptr;
}

class ToolPagesTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (!HasFatalFailure()) AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterEveryTool();
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")}));
    Window->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete QvafrmWebPage;
    ReleaseEdits();
    CloseMainWindow();
    for (const Tool& t : kTools) RegisterToolWindow(t.Key, {});
    RegisterToolWindow(TfrmLayoutBuilder::LayoutClass, {});
  }
  int Answer(const DialogRequest& r) override {
    if (OnBuilder && r.Kind == QLatin1String("frmLayoutBuilder")) {
      OnBuilder(static_cast<QWidget*>(r.Dialog));
      return mrCancel;
    }
    return MainWindowServerTest::Answer(r);
  }

  TfrmBaseMaint* Open(int key) {
    Window->CreateConfigTool(key, 0, 0);
    TfrmBaseMaint* tool = Window->ActiveConfigTool();
    if (tool) {
      QApplication::setActiveWindow(tool);
      QCoreApplication::processEvents();
    }
    return tool;
  }
  QRect Screen() const { return Window->screen()->availableGeometry(); }
  // The height a tool window may take below the main window on the work area, its frame aside.
  int RoomBelowMainWindow(const QWidget* tool) const {
    return Screen().bottom() - Window->frameGeometry().bottom() - (tool->frameGeometry().height() - tool->height());
  }

  std::function<void(QWidget*)> OnBuilder;
};

TEST_F(ToolPagesTest, EveryPageOfEveryToolShowsWholeOnTheScreen) {
  ASSERT_EQ(Screen(), QRect(0, 0, 1280, 768));
  ASSERT_TRUE(Screen().contains(Window->frameGeometry()));
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.Name);
    TfrmBaseMaint* tool = Open(t.Key);
    ASSERT_NE(tool, nullptr);
    ASSERT_FALSE(tool->IsPlaceholder());
    EXPECT_TRUE(Screen().contains(tool->frameGeometry()))
        << tool->frameGeometry().x() << "," << tool->frameGeometry().y() << " " << tool->frameGeometry().width()
        << "x" << tool->frameGeometry().height();
    // Placed as every tool window is: the only one open, right below the main window.
    EXPECT_EQ(tool->frameGeometry().top(), Window->frameGeometry().bottom() + 1) << "not right below the main window";
    // As opened, below the main window on a desktop's work area, each with a window manager's frame.
    EXPECT_LE(std::max(tool->height(), tool->minimumHeight()), RoomBelowMainWindow(tool))
        << "taller than the work area below the main window";
    const QStringList cut = CheckToolPages(tool, QString::fromLatin1(t.Name), RoomBelowMainWindow(tool));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // Still so once objects were selected and their pages shown (a page may grow the window).
    EXPECT_LE(std::max(tool->height(), tool->minimumHeight()), RoomBelowMainWindow(tool))
        << "taller than the work area below the main window after objects were selected";
    tool->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Grids and pages that scrolled though the screen had room for them, each
// with the object that shows it: the pages of that object pass every check of
// the walk above, and the named part shows whole in its window, not clipped
// by what holds it and with no scroll bar, but downwards in a window as tall
// as the work area lets it be.
TEST_F(ToolPagesTest, NamedGridsAndPagesShowWholeWhereThereIsRoom) {
  const struct {
    int Key;
    const char* Name;
    QStringList Path;  // the tree nodes down to the object
    QStringList Pages;  // the captions of its tabs, outermost first
    const char* Part;
    bool NoScrollAtAll = false;  // whole even where the window is as tall as the work area lets it be
    std::vector<int> OpenFirst = {};  // the tools whose windows are open before, each a cascade step down
  } cases[] = {
      // The window kept the height it opened with and the page scrolled; the class page has rows of two
      // pairs where one left half the width empty, and fits below the main window.
      {1, "class-data", {"Address"}, {"Detail"}, "scbDetailView", true},
      // Sixty controls in rows down the page: the boxes of check boxes now stand in a column beside them.
      {2, "fact", {"Address", "AddressLine"}, {}, "scbDetailView", true},
      {7, "search", {"Public", "Customer", "CustomersActive"}, {"Attributes"}, "scbDetailView", true},
      // Opened below two other tool windows, the window stood two cascade steps down and its page scrolled.
      {7, "search", {"Public", "Customer", "CustomersActive"}, {"Attributes"}, "scbDetailView", true, {8, 31}},
      // The clauses of a search the walk never opened: the row scrolled sideways beside free screen.
      {7, "search", {"Public", "Customer", "CustomersActive"}, {"Search Definition"}, "FVisualEditor"},
      // Pages a few lines too tall: the calendar's categories list, the trigger's version on a row of its own.
      {9, "calendar", {"Clash"}, {"Detail"}, "scbDetailView", true},
      {25, "trigger", {"Billing Enquiry Watch"}, {"Detail"}, "scbDetailView", true},
      // Types one to a line, fields one to a row: the rules' pages scrolled by a hundred pixels.
      {21, "business-rule", {"Client", "CreditLimitPositive"}, {}, "scbDetailView", true},
      {22, "validation", {"Freight", "RouteCheck"}, {}, "scbDetailView", true},
      // A window a cascade step down below another has less height: it goes up where the first one stands.
      {22, "validation", {"Freight", "RouteCheck"}, {}, "scbDetailView", true, {8}},
      // Five groups one below the other: they stand in two columns now.
      {56, "user", {"Staff", "ANNA"}, {"Detail"}, "scbDetailView", true},
      {3, "interface-design", {"Views", "AuditGroupView"}, {"View"}, "scbViewDetails", true},
      {9, "calendar", {"Clash"}, {"Detail"}, "grdRoster"},
      {9, "calendar", {"Clash"}, {"Detail"}, "grdExp"},
      // A grid of many columns left a third of the window to the tree beside it.
      {28, "workflow", {"Action Groups", "Approval"}, {"Action Groups"}, "grdActionGroups"},
      {171, "auditing", {"Profiles", "Customer Audit"}, {"Detail", "Profile"}, "grdAuditGroups"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + c.Part + " after " + std::to_string(c.OpenFirst.size()));
    // Windows placed as on a first start: without the bounds an earlier close stored.
    const auto openPlaced = [&](int key) {
      TfrmBaseMaint* opened = Open(key);
      const QString name = opened->objectName();
      opened->Close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      VantorDeleteKey(QStringLiteral("Configuration Loomstead\\") + name);
      return Open(key);
    };
    std::vector<TfrmBaseMaint*> first;
    for (int key : c.OpenFirst) first.push_back(openPlaced(key));
    TfrmBaseMaint* tool = c.OpenFirst.empty() ? Open(c.Key) : openPlaced(c.Key);
    ASSERT_NE(tool, nullptr);
    // The object's page first (its tree may be on it), the object, then its page again.
    const auto choosePages = [&] {
      for (const QString& caption : c.Pages) {
        bool chosen = false;
        for (QTabWidget* pages : tool->findChildren<QTabWidget*>())
          for (int i = 0; i < pages->count() && !chosen; ++i)
            if (pages->isVisible() && pages->tabText(i).remove(QLatin1Char('&')) == caption) {
              Choose(pages, i);
              chosen = true;
            }
        if (!chosen) return caption;
      }
      return QString();
    };
    choosePages();
    TTreeView* tree = nullptr;
    for (TTreeView* t : tool->findChildren<TTreeView*>())
      if (!tree && t->isVisible() && t->objectName().startsWith(QLatin1String("tvCurrent"))) tree = t;
    if (!tree) tree = CurrentTree(tool);
    ASSERT_NE(tree, nullptr);
    TTreeNode* node = nullptr;
    for (const QString& text : c.Path) {
      TTreeNode* n = node ? node->GetFirstChild() : tree->Items().GetFirstNode();
      while (n && n->Text() != text) n = n->GetNextSibling();
      ASSERT_NE(n, nullptr) << text.toStdString();
      node = n;
      tree->SetSelected(node);
      QCoreApplication::processEvents();
      if (text != c.Path.last()) node->SetExpanded(true);
      QCoreApplication::processEvents();
    }
    const QString missing = choosePages();
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    const int room = RoomBelowMainWindow(tool);
    // A desktop's title bars are taller than this screen's: the main window's and the tool's own leave a
    // window some ten lines less there.
    if (const int desktopRoom = room - 12; c.NoScrollAtAll && tool->height() > desktopRoom) {
      tool->resize(tool->width(), desktopRoom);
      QCoreApplication::processEvents();
    }
    QStringList cut = CutControls(tool, room);
    tool->grab().save(ScreenshotPath(QStringLiteral("whole-%1-%2.png").arg(QLatin1String(c.Name), QLatin1String(c.Part))));
    auto* part = tool->findChild<QWidget*>(QLatin1String(c.Part));
    ASSERT_TRUE(part && part->isVisible());
    QRect shown = part->rect();
    for (const QWidget* p = part; p != tool; p = p->parentWidget()) {
      shown.translate(p->pos());
      shown &= p->parentWidget()->rect();
    }
    if (shown.size() != part->size())
      cut << QStringLiteral("clipped to %1x%2: %3").arg(shown.width()).arg(shown.height()).arg(Where(part));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(part)) {
      if (area->horizontalScrollBar()->isVisible()) cut << QStringLiteral("scrolls sideways: ") + Where(part);
      if (area->verticalScrollBar()->isVisible() && (tool->height() < room || c.NoScrollAtAll))
        cut << QStringLiteral("scrolls down: %1 with %2 px to spare").arg(Where(part)).arg(room - tool->height());
    }
    // What the part holds lies inside what it shows (a clause row cut at the right).
    for (QWidget* inner : part->findChildren<QWidget*>()) {
      if (!inner->isVisible() || inner->objectName().startsWith(QLatin1String("qt_")) || inner->objectName().isEmpty()) continue;
      QRect at(inner->mapTo(part, QPoint()), inner->size());
      if (auto* area = qobject_cast<QAbstractScrollArea*>(part); area && area->viewport()->isAncestorOf(inner))
        at = QRect(inner->mapTo(area->viewport(), QPoint()), inner->size()), shown = area->viewport()->rect();
      else
        shown = part->rect();
      // Downwards a page scrolls where the window is as tall as it may be.
      if (tool->height() >= room) at = QRect(at.x(), shown.top(), at.width(), 1);
      if (!shown.contains(at)) cut << QStringLiteral("%1 cut at %2,%3 %4x%5").arg(inner->objectName()).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Screen().contains(tool->frameGeometry()));
    EXPECT_GT(tool->frameGeometry().top(), Window->frameGeometry().bottom()) << "over the main window";
    tool->Close();
    for (TfrmBaseMaint* other : first) other->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A clause dropped on a search without clauses, shown after a search whose rows were wide: the row shows
// whole, the object tree giving back the width it took while the empty search showed. Slip: only free
// screen at the window's right is taken, and the window already reaches the screen's edge.
TEST_F(ToolPagesTest, AClauseAddedToASearchWithoutClausesShowsWhole) {
  auto* tool = dynamic_cast<TfrmSearch*>(Open(7));
  ASSERT_NE(tool, nullptr);
  // The window put against the screen's right edge: no free screen beside it.
  tool->move(Screen().right() - tool->frameGeometry().width() + 1, tool->y());
  QCoreApplication::processEvents();
  TTreeView* tree = CurrentTree(tool);
  ASSERT_NE(tree, nullptr);
  auto select = [&](const QStringList& path) {
    TTreeNode* node = nullptr;
    for (const QString& text : path) {
      TTreeNode* n = node ? node->GetFirstChild() : tree->Items().GetFirstNode();
      while (n && n->Text() != text) n = n->GetNextSibling();
      ASSERT_NE(n, nullptr) << text.toStdString();
      node = n;
      if (text != path.last()) node->SetExpanded(true);
    }
    tree->SetSelected(node);
    tool->pgcDetail->SetActivePage(tool->tsClauses);
    QCoreApplication::processEvents();
  };
  ASSERT_NO_FATAL_FAILURE(select({"Public", "Voyage", "VoyagesBetween"}));
  ASSERT_NO_FATAL_FAILURE(select({"Public", "Vessel", "SpareVessels"}));
  Window->btnLock->click();
  QApplication::setActiveWindow(tool);
  QCoreApplication::processEvents();
  TTreeNode* launched = tool->tvFacts->Items().GetFirstNode();
  while (launched && launched->Text() != QStringLiteral("Launched")) launched = launched->GetNextSibling();
  ASSERT_NE(launched, nullptr);
  TRASVSearch* editor = tool->VisualEditor();
  tool->tvFacts->scrollToItem(launched);
  QCoreApplication::processEvents();
  MouseDrag(tool->tvFacts->viewport(), tool->tvFacts->visualItemRect(launched).center(), editor->viewport(), editor->viewport()->rect().center());
  QCoreApplication::processEvents();
  tool->grab().save(ScreenshotPath(QStringLiteral("whole-search-clause-added.png")));
  ASSERT_EQ(editor->GroupCount(), 1) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(Screen().contains(tool->frameGeometry()));
  EXPECT_FALSE(editor->horizontalScrollBar()->isVisible());
  QWidget* row = editor->GroupPanel(0)->ClausePanel(0);
  const QRect at(row->mapTo(editor->viewport(), QPoint()), row->size());
  EXPECT_TRUE(editor->viewport()->rect().contains(at)) << at.x() << "+" << at.width() << " in " << editor->viewport()->width();
}

TEST_F(ToolPagesTest, TheLayoutBuilderShowsWholeOnTheScreen) {
  auto* idt = dynamic_cast<TfrmConfig*>(Open(TfrmConfig::ToolClass));
  ASSERT_NE(idt, nullptr);
  bool shown = false;
  OnBuilder = [&](QWidget* builder) {
    shown = true;
    builder->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Screen().contains(builder->frameGeometry()))
        << builder->frameGeometry().width() << "x" << builder->frameGeometry().height();
    const QStringList cut = CheckPages(builder, QStringLiteral("layout-builder"), builder->height());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
  };
  idt->BuildNewLayout(BuilderLayout, 0);
  EXPECT_TRUE(shown);
}

TEST_F(ToolPagesTest, F1InAToolOpensThatToolsPageAndInTheMainWindowTheGeneralOne) {
  QTest::keyClick(Window.get(), Qt::Key_F1);
  EXPECT_EQ(ShownHelpPage(), "main-window.htm");
  // Placed as the tools are: whole on the work area, below the main window.
  ASSERT_NE(QvafrmWebPage, nullptr);
  EXPECT_TRUE(Screen().contains(QvafrmWebPage->frameGeometry()));
  EXPECT_FALSE(QvafrmWebPage->frameGeometry().intersects(Window->frameGeometry()));
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.Name);
    TfrmBaseMaint* tool = Open(t.Key);
    ASSERT_NE(tool, nullptr);
    // On the window and on a control deep in each of its pages.
    delete QvafrmWebPage;
    QTest::keyClick(tool, Qt::Key_F1);
    EXPECT_EQ(ShownHelpPage(), t.HelpPage);
    WalkPages(tool, QString(), [&](const QString& page) {
      QWidget* deepest = Deepest(tool);
      delete QvafrmWebPage;
      QTest::keyClick(deepest, Qt::Key_F1);
      EXPECT_EQ(ShownHelpPage(), t.HelpPage) << page.toStdString() << " " << deepest->objectName().toStdString();
    });
  }
  // The main window keeps the general page with tools open.
  QTest::keyClick(Window.get(), Qt::Key_F1);
  EXPECT_EQ(ShownHelpPage(), "main-window.htm");

  // The layout builder has its own.
  auto* idt = dynamic_cast<TfrmConfig*>(Open(TfrmConfig::ToolClass));
  ASSERT_NE(idt, nullptr);
  std::vector<std::string> builderPages;
  OnBuilder = [&](QWidget* builder) {
    builder->show();
    delete QvafrmWebPage;
    QTest::keyClick(builder, Qt::Key_F1);
    builderPages.push_back(ShownHelpPage());
    WalkPages(builder, QString(), [&](const QString&) {
      delete QvafrmWebPage;
      QTest::keyClick(Deepest(builder), Qt::Key_F1);
      builderPages.push_back(ShownHelpPage());
    });
  };
  idt->BuildNewLayout(BuilderLayout, 0);
  ASSERT_GT(builderPages.size(), 1u);
  for (const std::string& page : builderPages) EXPECT_EQ(page, "layout-builder.htm");
}

// A tool window closed from its title bar opens again, from its menu item and
// from its button on the tool bar, as often as the user asks: every tool.
TEST_F(ToolPagesTest, EveryToolOpensAgainAfterItsWindowWasClosed) {
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.Name);
    QAction* item = nullptr;
    for (QAction* top : Window->Menus()->mnuMain->actions())
      if (top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->isVisible() && TdtmConfigMenus::TagOf(a) == t.Key) item = a;
    TSpeedButton* button = nullptr;
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == t.Key) button = b;
    ASSERT_TRUE(item && button);
    QString caption;
    for (const std::function<void()>& open : {std::function<void()>([&] { item->trigger(); }),
                                              std::function<void()>([&] { button->click(); }),
                                              std::function<void()>([&] { item->trigger(); })}) {
      open();
      QCoreApplication::processEvents();
      TfrmBaseMaint* tool = Window->ActiveConfigTool();
      ASSERT_NE(tool, nullptr);
      EXPECT_TRUE(tool->isVisible());
      if (caption.isEmpty()) caption = tool->Caption();
      EXPECT_EQ(tool->Caption(), caption);
      const QPointer<TfrmBaseMaint> closed(tool);
      tool->close();  // the close box of its title bar
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
      EXPECT_TRUE(closed.isNull() || !closed->isVisible());
    }
  }
}

// The starter data is consistent: every tool opens without a message, the
// layout builder finds a known type for every group of every starter layout
// (some layouts are kept broken in other ways, for the builder's own checks),
// and a Save after the Escalation Tool was opened shows no message either.
TEST_F(ToolPagesTest, TheStarterDataOpensEveryToolAndLayoutWithoutAMessage) {
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.Name);
    Shown.clear();
    ASSERT_NE(Open(t.Key), nullptr);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
  }
  auto* idt = dynamic_cast<TfrmConfig*>(Open(TfrmConfig::ToolClass));
  ASSERT_NE(idt, nullptr);
  TRDataMan* dm = GetDataMan();
  QList<int> layouts;
  int key = 0;
  dm->ObjIterInit(TfrmLayoutBuilder::LayoutClass, key);
  while (dm->ObjIterNext(TfrmLayoutBuilder::LayoutClass, key))
    if (!dm->IsObsolete(TfrmLayoutBuilder::LayoutClass, key)) layouts << key;
  ASSERT_GT(layouts.size(), 3);
  ASSERT_TRUE(layouts.contains(4)) << "the tab layout of the audit groups";
  for (int layout : layouts) {
    SCOPED_TRACE(layout);
    Shown.clear();
    idt->BuildNewLayout(layout, 0);
    const QStringList unknown = Shown.filter(QStringLiteral("unknown Group Type"));
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QStringLiteral(" | ")).toStdString();
  }

  TfrmBaseMaint* escalation = Open(65);
  ASSERT_NE(escalation, nullptr);
  Window->btnLock->click();
  Shown.clear();
  Window->btnCommit->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
}

// With the Escalation Tool open (its start-up once showed a message in the
// middle of every later Save), each tool locks a user object, takes a new
// name or description typed into its field, and saves through the main
// window without a message; another session reads the text back.
TEST_F(ToolPagesTest, EveryToolSavesAnEditWithoutAMessageAfterTheEscalationToolOpened) {
  ASSERT_NE(Open(65), nullptr);
  TRDataMan* dm = GetDataMan();
  // One tool; a fatal failure ends only its row.
  auto saveIn = [&](const Tool& t) {
    Shown.clear();
    TfrmBaseMaint* tool = Open(t.Key);
    ASSERT_NE(tool, nullptr);
    const std::pair<int, int> object = SelectUserObject(tool);
    const auto [cls, key] = object;
    ASSERT_GT(key, 0) << "no user object in the current tree";
    Window->btnLock->click();
    QApplication::setActiveWindow(tool);
    QCoreApplication::processEvents();
    ASSERT_EQ(SelectUserObject(tool, object), object) << "the object after the lock";
    if (auto* icons = dynamic_cast<TFrmIcon*>(tool)) {
      QImage picture(16, 16, QImage::Format_RGB32);
      picture.fill(Qt::darkCyan);
      const QString file = FDir.filePath(QStringLiteral("walked.bmp"));
      ASSERT_TRUE(picture.save(file));
      ASSERT_TRUE(icons->LoadIconFile(file));
    }
    TEdit* field = NameField(tool);
    ASSERT_NE(field, nullptr) << "no writable name or description";
    const QString text = QStringLiteral("Sv%1").arg(key);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    field->DoExit();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dm->IsModified(cls, key)) << field->objectName().toStdString();
    const int fact = FactHolding(cls, key, text);
    ASSERT_GT(fact, 0) << field->objectName().toStdString() << " wrote no fact of " << cls << "/" << key;
    Window->btnCommit->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(dm->IsClassLocked(cls));
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", cls, key, {fact});
    EXPECT_EQ(values.count(fact) ? values.at(fact) : std::string("none"), text.toStdString())
        << cls << "/" << key << " fact " << fact << (values.count(0) ? " " + values.at(0) : std::string());
  };
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.Name);
    saveIn(t);
    // Whatever a failed row left locked or changed goes, with the tool.
    dm->ReleaseAll(true);
    if (t.Key != 65)
      if (TfrmBaseMaint* tool = Window->ActiveConfigTool()) tool->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}


// The starter objects each tool shows: the current user objects of its
// current tree, three levels deep at most.
QList<std::pair<int, int>> StarterObjects(TfrmBaseMaint* tool) {
  QList<std::pair<int, int>> objects;
  TTreeView* tree = CurrentTree(tool);
  if (!tree) return objects;
  TRDataMan* dm = GetDataMan();
  const std::function<void(TTreeNode*, int)> walk = [&](TTreeNode* first, int depth) {
    for (TTreeNode* node = first; node; node = node->GetNextSibling()) {
      tree->SetSelected(node);
      QCoreApplication::processEvents();
      const auto object = ShownObject(tool);
      const auto [cls, key] = object;
      if (cls > 0 && key > 0 && !dm->IsSystemObject(cls, key, true) && !dm->IsObsolete(cls, key) &&
          !objects.contains(object))
        objects << object;
      if (depth == 3) continue;
      node->SetExpanded(true);
      QCoreApplication::processEvents();
      walk(node->GetFirstChild(), depth + 1);
    }
  };
  walk(tree->Items().GetFirstNode(), 1);
  return objects;
}

// The shown field that holds the object's description, once writable.
TEdit* DescriptionField(QWidget* tool) {
  for (TEdit* edit : tool->findChildren<TEdit*>(QRegularExpression(QStringLiteral("^edt.*(Desc|Description)$"))))
    if (edit->isVisible() && edit->isEnabled() && !edit->ReadOnly()) return edit;
  return nullptr;
}

// Every starter object: the user opens it in its tool, changes only its
// description and saves; no message, and another session reads the
// description back. A starter object that its own tool refuses as it stands
// fails here (such cases belong in that tool's tests' own data).
TEST_F(ToolPagesTest, EveryStarterObjectSavesAnEditOfItsDescription) {
  TRDataMan* dm = GetDataMan();
  // Every tool but those of the classes, facts and screens, whose starter objects run to hundreds.
  const QList<int> tools = {9, 10, 24, 28, 29, 31, 50, 56, 65, 66, 69, 70, 149, 153, 164, 171, 7, 8, 21, 22, 25};
  int saved = 0;
  for (const Tool& t : kTools) {
    if (!tools.contains(t.Key)) continue;
    SCOPED_TRACE(t.Name);
    TfrmBaseMaint* tool = Open(t.Key);
    ASSERT_NE(tool, nullptr);
    for (const auto& object : StarterObjects(tool)) {
      const auto [cls, key] = object;
      SCOPED_TRACE(QStringLiteral("%1/%2").arg(cls).arg(key).toStdString());
      Shown.clear();
      if (SelectUserObject(tool, object) != object) continue;
      Window->btnLock->click();
      QApplication::setActiveWindow(tool);
      QCoreApplication::processEvents();
      if (SelectUserObject(tool, object) != object) ADD_FAILURE() << "the object after the lock";
      TEdit* field = DescriptionField(tool);
      if (field) {
        const QString text = QStringLiteral("Starter %1").arg(key);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        field->DoExit();
        QCoreApplication::processEvents();
        const int fact = FactHolding(cls, key, text);
        Window->btnCommit->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
        if (fact > 0) {
          const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", cls, key, {fact});
          EXPECT_EQ(values.count(fact) ? values.at(fact) : std::string("none"), text.toStdString());
          ++saved;
        }
      }
      dm->ReleaseAll(true);
      QCoreApplication::processEvents();
    }
    tool->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_GT(saved, 20);
}

// Esc in a grid cell's editor, in every tool with a grid a user types into:
// the editor closes, the cell shows what it held and the object stays as it
// was. (Cells with editors of their own, lists and date-time fields, have
// their tools' tests.)
TEST_F(ToolPagesTest, EscInAGridCellEditorOfEveryToolKeepsTheCell) {
  TRDataMan* dm = GetDataMan();
  int edited = 0;
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.Name);
    TfrmBaseMaint* tool = Open(t.Key);
    ASSERT_NE(tool, nullptr);
    const std::pair<int, int> object = SelectUserObject(tool);
    if (object.second > 0) {
      Window->btnLock->click();
      QApplication::setActiveWindow(tool);
      QCoreApplication::processEvents();
      SelectUserObject(tool, object);
    }
    for (TStringGrid* grid : tool->findChildren<TStringGrid*>()) {
      if (!grid->isVisible() || !grid->Options().Contains(goEditing) || grid->RowCount() <= grid->FixedRows()) continue;
      // The first cell of the top row typed into as a text: in the column's own text control where it
      // has one, else in the grid's editor.
      const int row = grid->FixedRows();
      int col = grid->FixedCols();
      QLineEdit* editor = nullptr;
      for (; col < grid->ColCount() && !editor; ++col) {
        if (!grid->FocusCell(col, row)) continue;
        grid->setFocus();
        grid->SetEditorMode(true);
        QCoreApplication::processEvents();
        editor = grid->EditorMode() ? grid->InplaceEditor() : qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor && (!editor->isVisible() || editor->isReadOnly())) editor = nullptr;
        if (!editor) grid->setFocus();  // a list or a date: its tool's tests
      }
      if (!editor) continue;
      --col;
      const bool own = editor == grid->InplaceEditor();
      SCOPED_TRACE(grid->objectName().toStdString() + " column " + std::to_string(col));
      const QString was = grid->Cells(col, row);
      const bool modified = object.second > 0 && dm->IsModified(object.first, object.second);
      Shown.clear();
      QTest::keyClicks(editor, QStringLiteral("9"));
      QTest::keyClick(editor, Qt::Key_Escape);
      QCoreApplication::processEvents();
      if (own) EXPECT_FALSE(grid->EditorMode());
      else grid->setFocus();  // the cell is written as its control is left
      QCoreApplication::processEvents();
      EXPECT_EQ(grid->Cells(col, row), was);
      if (object.second > 0) {
        EXPECT_EQ(dm->IsModified(object.first, object.second), modified);
      }
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
      ++edited;
    }
    dm->ReleaseAll(true);
    tool->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_GT(edited, 0);
}

}  // namespace
namespace {

// The Interface Design Tool's configuration grid on a 1280 x 800 screen: the
// Description column is as wide as its longest text (slip: a fixed width that
// cut the texts where the grid met the screen's edge), and moving to it with
// the keys, or to the last column, brings the whole column into the grid's view.
TEST_F(ToolPagesTest, TheConfigurationGridShowsItsDescriptionsWholeAndScrollsToEveryColumn) {
  auto* tool = dynamic_cast<TfrmConfig*>(Open(TfrmConfig::ToolClass));
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgConfig);
  TDunmoreStringGrid* grid = tool->grdConfig;
  constexpr int Description = 4;
  ASSERT_EQ(grid->GetCellText(Description, 0), QStringLiteral("Description"));
  ASSERT_GT(grid->RowCount(), 2);
  int widest = 0;
  for (int row = 1; row < grid->RowCount(); ++row)
    widest = std::max(widest, grid->fontMetrics().horizontalAdvance(grid->GetCellText(Description, row)));
  EXPECT_GE(grid->GetColWidth(Description), widest + 4) << "the longest description is " << widest << " wide";

  const auto walk = [&] {
    const QRect view(grid->viewport()->geometry());
    ASSERT_TRUE(grid->FocusCell(1, 1));
    QApplication::setActiveWindow(tool);
    grid->setFocus();
    for (int col = 2; col < grid->ColCount(); ++col) {
      SCOPED_TRACE(grid->GetCellText(col, 0).toStdString());
      QTest::keyClick(grid, Qt::Key_Right);
      QCoreApplication::processEvents();
      ASSERT_EQ(grid->Col(), col);
      const QRect cell = grid->CellRect(col, 1);
      EXPECT_GE(cell.left(), view.left());
      EXPECT_LE(cell.right(), view.right()) << cell.right() << " beyond " << view.right();
    }
  };
  walk();
  // A description longer than the view: its column still comes whole into the view.
  grid->SetCellText(Description, 1, QString(200, QLatin1Char('w')));
  tool->FitConfigDescriptions();
  EXPECT_LE(grid->GetColWidth(Description), grid->viewport()->width());
  walk();
}

}  // namespace
